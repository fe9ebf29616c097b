// The dispatcher: a stored template record plus business data in, the
// printer command bytes out, by the record's command kind.
#pragma once

#include <string>

#include "render/record_cache.h"
#include "render/render_context.h"

namespace orva {

// Renders recordText (a stored template record) with data (the business data
// JSON text). Status: 0 with the bytes in result (empty for an unknown command
// kind), 3 for an empty record, 999 for a record that is not JSON or holds its
// documents in the wrong type, and 999 when a renderer fails (the failure is
// logged at level 2 and result stays empty).
int parse_template(const std::string& recordText, const std::string& data, const RenderContext& context,
                   Bytes& result);

// The same for a record parsed before (see RecordCache); an empty record text
// is the caller's to refuse with 3.
int parse_template(const ParsedRecord& record, const std::string& data, const RenderContext& context,
                   Bytes& result);

}  // namespace orva
