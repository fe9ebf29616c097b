// One thing a rendering noticed about its template or data: an element left
// out, a data member that is no text, barcode data the symbology refuses.
// Findings never change the bytes; they tell the template's author what to fix.
#pragma once

#include <string>

namespace orva {

// How sure a finding is that the output differs from what was meant. The
// values are those of the public enum orva_pos_severity.
enum FindingSeverity : int {
    kFindingNote = 0,     // worth knowing
    kFindingWarning = 1,  // probably unintended
    kFindingError = 2,    // the output differs from what the template evidently wants
};

struct Finding {
    int severity = kFindingNote;  // a FindingSeverity
    std::string code;             // stable, for programs: "element.missing_member"
    std::string key;              // the element's key in the layout ("" when it has none)
    std::string location;         // where: a path in the template ("innerJson[3].cells[1]")
    std::string message;          // in plain words, with the fix where there is one
};

// "innerJson[index]": the place of a top-level element of the layout.
std::string LayoutPlace(size_t index);

}  // namespace orva
