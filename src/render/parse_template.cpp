#include "render/parse_template.h"

#include <exception>

#include "orva_pos_sdk.h"

#include "log/log_level.h"
#include "log/source_location.h"
#include "render/receipt/parse_esc.h"
#include "render/label/parse_tsc.h"

namespace orva {

int parse_template(const ParsedRecord& parsed, const std::string& data, const RenderContext& context,
                   Bytes& result) {
    result.clear();
    if (parsed.status == model::RecordParse::kEmpty) return ORVA_STATUS_TEMPLATE_NOT_EXIST;
    if (parsed.status != model::RecordParse::kOk) return ORVA_STATUS_UNKNOWN_ERROR;
    const model::TemplateRecord& record = parsed.record;

    try {
        if (record.command == "ESC") {
            context.log(kLogDebug, SourceLocation("token", "parse_template", __LINE__));
            result = parseEsc(parsed.layout.get(), parsed.style.get(), data, record.width, context);
        } else if (record.command == "TSC") {
            result = parseTsc(parsed.layout.get(), parsed.style.get(), data, record.width, record.height, context);
        }
        // Any other kind (also a missing one or "esc") renders nothing.
    } catch (const std::exception& e) {
        // A failed rendering is reported, never handed out as an empty success.
        context.log(kLogInfo, e.what());
        result.clear();
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    return ORVA_STATUS_SUCCESS;
}

}  // namespace orva
