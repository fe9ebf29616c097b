// The receipt renderer: a template plus business data into ESC/POS bytes.
#pragma once

#include <string>

#include "render/render_context.h"

namespace orva {

// Renders a receipt on paper of width mm (80 or 58; any other width lays out like 80).
Bytes parseEsc(const std::string& layout, const std::string& style, const std::string& data, int width,
               const RenderContext& context);

}  // namespace orva
