#include "render/parse_template.h"

#include <exception>

#include "orva_pos_sdk.h"

#include "log/log_level.h"
#include "log/source_location.h"
#include "model/json.h"
#include "model/json_document.h"
#include "render/label/parse_tsc.h"
#include "render/quoted_input.h"
#include "render/receipt/parse_esc.h"

namespace orva {

namespace {

// Upper-case letters of text, ASCII only.
std::string UpperAscii(std::string text) {
    // Bytes outside a to z stay as they are, so the result does not depend on the locale and
    // multi-byte characters survive.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

void ReportUnknownCommand(const model::TemplateRecord& record, const RenderContext& context) {
    std::string message = record.command.empty()
                              ? "the record has no command kind, so nothing is rendered; give \"command\": \"ESC\" "
                                "(receipt) or \"TSC\" (label)"
                              : "the command kind " + Quoted(record.command) +
                                    " is neither \"ESC\" (receipt) nor \"TSC\" (label), so nothing is rendered";
    const std::string upper = UpperAscii(record.command);
    if (!record.command.empty() && (upper == "ESC" || upper == "TSC"))
        message += "; did you mean " + Quoted(upper) + "? (the kind is compared exactly)";
    context.Report(kFindingError, "record.unknown_command", "", "command", std::move(message));
}

// A receipt for paper the profile's printer does not take: laid out on the
// printer's usual paper, which a template made for wider paper overruns.
void ReportPaperMismatch(int widthMm, const PrinterProfile& printer, const RenderContext& context) {
    std::string takes;
    for (const PaperSize& paper : printer.papers)
        takes += (takes.empty() ? "" : " and ") + std::to_string(paper.widthMm) + " mm";
    const PaperSize& laid = printer.LayoutPaper(widthMm);
    context.Report(kFindingWarning, "paper.width_mismatch", "", "width",
                   "the receipt is made for " + std::to_string(widthMm) + " mm paper, but the printer profile \"" +
                       printer.id + "\" takes " + takes + ", so it is laid out on " + std::to_string(laid.widthMm) +
                       " mm paper (" + std::to_string(laid.columnsFontA) +
                       " columns); make the template for the printer's paper or choose its profile");
}

// A receipt for a label printer's profile, or a label for a receipt printer's.
void ReportProfileKind(const PrinterProfile& printer, bool label, const RenderContext& context) {
    context.Report(kFindingWarning, "printer.kind_mismatch", "", "command",
                   std::string("the record is a ") + (label ? "label" : "receipt") + ", but the printer profile \"" +
                       printer.id + "\" is for " + (label ? "receipt" : "label") +
                       " printers, so it is rendered as without a profile; choose a " +
                       (label ? "label" : "receipt") + " printer's profile");
}

// A label wider than the printer's head: what lies beyond it does not print.
void CheckPrintWidth(int widthMm, const PrinterProfile& printer, const RenderContext& context) {
    const int64_t dots = int64_t(widthMm) * LabelDotsPerMm(printer.dpi);
    if (printer.label.printWidth <= 0 || dots <= printer.label.printWidth) return;
    context.Report(kFindingWarning, "label.wider_than_head", "", "width",
                   "the label is " + std::to_string(widthMm) + " mm wide, " + std::to_string(dots) +
                       " dots at " + std::to_string(printer.dpi) + " dpi, but the printer profile \"" + printer.id +
                       "\" prints " + std::to_string(printer.label.printWidth) +
                       " dots across, so the label's right part does not print; make it narrower");
}

// Whether the record's documents and the data are JSON; reports the first that is not.
bool DocumentsAreJson(const ParsedRecord& parsed, const model::JsonDocument& data, const std::string& dataText,
                      const RenderContext& context) {
    if (!parsed.layout) {
        context.Report(kFindingError, "json.layout", "", "innerJson",
                       "the layout text is not JSON (" + parsed.notJsonPlace + "), so nothing is rendered");
        return false;
    }
    if (!parsed.style) {
        context.Report(kFindingError, "json.style", "", "innerStyleJson",
                       "the style text is not JSON (" + parsed.notJsonPlace + "), so nothing is rendered");
        return false;
    }
    if (!data) {
        context.Report(kFindingError, "json.data", "", "data",
                       "the data is not JSON (" + model::JsonErrorPlace(dataText) + "), so nothing is rendered");
        return false;
    }
    return true;
}

}  // namespace

int parse_template(const ParsedRecord& parsed, const std::string& data, const RenderContext& context,
                   Bytes& result) {
    result.clear();
    if (parsed.status == model::RecordParse::kEmpty) return ORVA_STATUS_TEMPLATE_NOT_EXIST;
    if (parsed.status == model::RecordParse::kNotJson)
        context.Report(kFindingError, "json.record", "", "record",
                       "the record is not a JSON object (" + parsed.notJsonPlace + ")");
    if (parsed.status == model::RecordParse::kBadMember)
        context.Report(kFindingError, "record.bad_member", "", "record",
                       "the record's \"innerJson\" and \"innerStyleJson\" must be texts holding JSON");
    if (parsed.status != model::RecordParse::kOk) return ORVA_STATUS_UNKNOWN_ERROR;
    const model::TemplateRecord& record = parsed.record;
    if (record.command != "ESC" && record.command != "TSC") {
        // Any other kind (also a missing one or "esc") renders nothing.
        ReportUnknownCommand(record, context);
        return ORVA_STATUS_SUCCESS;
    }
    // A document or data that is not JSON is a failure, never an empty success.
    // The data is parsed here once, for the check and the renderer alike.
    const model::JsonDocument dataDocument = model::JsonDocument::Read(data);
    if (!DocumentsAreJson(parsed, dataDocument, data, context)) return ORVA_STATUS_JSON_FORMAT_ERROR;

    // A receipt goes to a receipt printer and a label to a label printer; the
    // other kind's profile is reported and the record renders as without one.
    const bool label = record.command == "TSC";
    RenderContext matched;
    const RenderContext* rendering = &context;
    if (!IsClassic(context.printer.get()) && context.printer->PrintsLabels() != label) {
        ReportProfileKind(*context.printer, label, context);
        matched = context;
        matched.printer = nullptr;
        rendering = &matched;
    }
    const PrinterProfile* printer = rendering->printer.get();
    if (record.command == "ESC" && !IsClassic(printer)) {
        if (printer->PaperFor(record.width) == nullptr) ReportPaperMismatch(record.width, *printer, context);
    } else if (record.command == "ESC" && record.width != 58 && record.width != 80)
        context.Report(kFindingWarning, "record.width", "", "width",
                       "the paper width " + std::to_string(record.width) +
                           " is neither 58 nor 80 (millimetres), so the receipt is laid out for 80 mm paper");

    try {
        if (record.command == "ESC") {
            context.log(kLogDebug, SourceLocation("token", "parse_template", __LINE__));
            result = parseEsc(parsed.layout.get(), parsed.style.get(), dataDocument.get(), record.width, *rendering,
                              &parsed.rasters, parsed.receiptPlan.get(), &parsed.drawnLines);
        } else {
            result = parseTsc(parsed.layout.get(), parsed.style.get(), dataDocument.get(), record.width, record.height,
                              *rendering);
            if (printer != nullptr && printer->PrintsLabels())
                CheckPrintWidth(record.width, *printer, context);
        }
    } catch (const std::exception& e) {
        // A failed rendering is reported, never handed out as an empty success.
        context.log(kLogInfo, e.what());
        context.Report(kFindingError, "render.failed", "", "", e.what());
        result.clear();
        return ORVA_STATUS_UNKNOWN_ERROR;
    }
    return ORVA_STATUS_SUCCESS;
}

}  // namespace orva
