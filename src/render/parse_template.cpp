#include "render/parse_template.h"

#include <exception>

#include "log/log_level.h"
#include "log/source_location.h"
#include "render/receipt/parse_esc.h"
#include "render/label/parse_tsc.h"

namespace orva {

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusTemplateNotExist = 3;
constexpr int kStatusUnknownError = 999;


}  // namespace

int parse_template(const ParsedRecord& parsed, const std::string& data, const RenderContext& context,
                   Bytes& result) {
    result.clear();
    if (parsed.status == model::RecordParse::kEmpty) return kStatusTemplateNotExist;
    if (parsed.status != model::RecordParse::kOk) return kStatusUnknownError;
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
        return kStatusUnknownError;
    }
    return kStatusOk;
}

}  // namespace orva
