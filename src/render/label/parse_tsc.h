// The label renderer: a template plus business data into TSPL text.
#pragma once

#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "render/render_context.h"

namespace orva {

// The element types a label prints, in the walk's order: the source the
// designer's element list is checked against.
std::vector<const char*> LabelElementTypes();

// Renders a label of width x height mm from the parsed layout and style
// documents (null for a text that was not JSON: nothing is rendered) and the
// parsed business data (null likewise). The documents are only read.
Bytes parseTsc(const cJSON* layout, const cJSON* style, const cJSON* data, int width, int height,
               const RenderContext& context);

}  // namespace orva
