// One thing a rendering noticed about its template: a picture too wide for
// the paper, a binding to a field the data lacks. Findings never change the
// bytes; they tell the host what to fix.
#pragma once

#include <string>

namespace orva::engine {

struct Finding {
    int severity = 0;       // an orva_pos_severity
    std::string code;       // stable, for programs: "image.too_wide"
    std::string key;        // the element's key in the layout
    std::string location;   // where in the template: a path in the layout
    std::string message;    // in plain words, for people
};

}  // namespace orva::engine
