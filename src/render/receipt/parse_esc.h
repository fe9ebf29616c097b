// The receipt renderer: a template plus business data into ESC/POS bytes.
#pragma once

#include <string>

#include <cjson/cJSON.h>

#include "render/render_context.h"

namespace orva {

// Renders a receipt on paper of width mm (80 or 58; any other width lays out like 80).
Bytes parseEsc(const std::string& layout, const std::string& style, const std::string& data, int width,
               const RenderContext& context);

// The same with the layout and style documents already parsed (null for a
// text that was not JSON); the documents are only read.
Bytes parseEsc(const cJSON* layout, const cJSON* style, const std::string& data, int width,
               const RenderContext& context);

}  // namespace orva
