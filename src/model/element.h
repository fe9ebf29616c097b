// A layout element that passed a renderer's checks, with its style entry.
#pragma once

#include <cjson/cJSON.h>

namespace orva::model {

// Both point into the rendering's documents, which outlive the element.
struct Element {
    const cJSON* node;   // the element in the layout document
    const cJSON* style;  // its entry in the style document
};

}  // namespace orva::model
