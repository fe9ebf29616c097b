// The label renderer: a template plus business data into TSPL text.
#pragma once

#include <string>

#include <cjson/cJSON.h>

#include "render/render_context.h"

namespace orva {

// Renders a label of width x height mm.
Bytes parseTsc(const std::string& layout, const std::string& style, const std::string& data, int width, int height,
               const RenderContext& context);

// The same with the layout and style documents already parsed (null for a
// text that was not JSON); the documents are only read.
Bytes parseTsc(const cJSON* layout, const cJSON* style, const std::string& data, int width, int height,
               const RenderContext& context);

}  // namespace orva
