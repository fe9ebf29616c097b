// The receipt renderer: a template plus business data into ESC/POS bytes.
#pragma once

#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "command/drawn_lines.h"
#include "render/picture_rasters.h"
#include "render/receipt/receipt_plan.h"
#include "render/render_context.h"

namespace orva {

// The element types a receipt prints, in the walk's order: the source the
// designer's element list (tools/studio/page/elements.js) is checked against.
std::vector<const char*> ReceiptElementTypes();

// Renders a receipt on paper of width mm (80 or 58; any other width lays out
// like 80) from the parsed layout and style documents (null for a text that
// was not JSON: nothing is rendered) and the parsed business data (null
// likewise). The documents are only read. rasters, when given, keeps the
// finished pictures of these documents for later renderings and gives back
// those made before; plan, when given, is the plan made of them before
// (otherwise one is made for this rendering); both must belong to these very
// documents. drawnLines, when given, keeps the lines of drawn text the same way.
Bytes parseEsc(const cJSON* layout, const cJSON* style, const cJSON* data, int width, const RenderContext& context,
               PictureRasters* rasters = nullptr, const receipt::ReceiptPlan* plan = nullptr,
               DrawnLines* drawnLines = nullptr);

}  // namespace orva
