// The dispatcher: a stored template record plus business data in, the
// printer command bytes out, by the record's command kind.
#pragma once

#include <string>

#include "render/record_cache.h"
#include "render/render_context.h"

namespace orva {

// Renders a stored template record, parsed by ParseRecord or a RecordCache,
// with data (the business data JSON text). Status: ORVA_STATUS_SUCCESS with
// the bytes in result (empty for an unknown command kind),
// ORVA_STATUS_JSON_FORMAT_ERROR for a receipt or label whose layout, style or
// data text is not JSON, ORVA_STATUS_TEMPLATE_NOT_EXIST for an empty record text,
// ORVA_STATUS_UNKNOWN_ERROR for a record that is not JSON or holds its
// documents in the wrong type, and ORVA_STATUS_UNKNOWN_ERROR when a renderer
// fails (the failure is logged at level 2 and result stays empty). What it
// notices about the template and data goes to the context's findings.
int parse_template(const ParsedRecord& record, const std::string& data, const RenderContext& context,
                   Bytes& result);

}  // namespace orva
