#include "engine/render_request.h"

#include <ctime>
#include <optional>
#include <utility>

#include "engine/line_sink_stream.h"
#include "engine/record_form.h"
#include "model/json.h"
#include "model/template_record.h"
#include "model/template_record_packing.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/font_files.h"
#include "platform/settings.h"
#include "render/code_page_finding.h"
#include "render/finding_bound.h"
#include "render/input_limits.h"
#include "render/parse_template.h"
#include "render/record_cache.h"
#include "render/text_painters.h"

namespace orva::engine {

namespace {

Rendering Failure(int status, std::string reason) {
    Rendering rendering;
    rendering.status = status;
    rendering.reason = std::move(reason);
    return rendering;
}

// The context of one rendering: nothing goes to a file, a log or the console.
// Its findings go to findings through bound.
RenderContext EngineContext(const RenderOptions& options, std::ostream* console, std::vector<Finding>& findings,
                            FindingBound& bound) {
    RenderContext context;
    context.findings = [&findings, &bound](Finding finding) { bound.Add(std::move(finding), findings); };
    if (options.codePage.empty()) {
        context.utf8ToAnsi = platform::PrinterTextConverter();
        context.checkedUtf8ToAnsi = platform::CheckedPrinterTextConverter();
    } else {
        context.utf8ToAnsi = [codePage = options.codePage](const std::string& text) {
            return platform::Utf8ToAnsi(text, codePage);
        };
        context.checkedUtf8ToAnsi = [codePage = options.codePage](const std::string& text, std::string& replaced) {
            return platform::Utf8ToAnsi(text, codePage, &replaced);
        };
    }
    context.log = [](int, const std::string&) {};
    if (options.clock) {
        context.epochSeconds = options.clock;
    } else {
        context.epochSeconds = [] { return int64_t(std::time(nullptr)); };
    }
    // A receipt's "Time" prints the host's local time of the clock's moment.
    context.utcOffsetSeconds = [](int64_t when) { return int64_t(platform::UtcOffsetSeconds(std::time_t(when))); };
    context.console = console;
    // The classic profile's bytes are the library's own: no profile at all.
    if (!IsClassic(options.printer.profile.get())) {
        context.printer = options.printer.profile;
        context.painter = PainterFor(*context.printer,
                                     FontSourceOf(settings::FontDir(), platform::FindFonts, platform::FontFor));
    }
    return context;
}

// Whether the record's command kind is one that reads its documents.
bool RendersDocuments(const ParsedRecord& parsed) {
    // Decides who checks the data: for these two kinds RenderFromMemory leaves that to
    // parse_template, for other kinds it parses the data itself.
    return parsed.record.command == "ESC" || parsed.record.command == "TSC";
}

// The reason of a JSON failure, by the finding that names the text.
std::string JsonReason(const std::vector<Finding>& findings) {
    // The first finding with one of the three codes decides, so json.style reported before
    // json.data names the style document. Findings with other codes are passed over.
    for (const Finding& finding : findings) {
        if (finding.code == "json.layout") return "the record's layout document is not JSON";
        if (finding.code == "json.style") return "the record's style document is not JSON";
        if (finding.code == "json.data") return "the data is not JSON";
    }
    return "a text is not JSON";
}

// The code page the rendering's printer text is written in, when the
// conversion does not know its name: the host's choice, else the setting. A
// receipt for a printer profile takes the profile's tables and names none.
std::optional<Finding> CodePageFinding(const RenderOptions& options, const ParsedRecord& parsed) {
    if (!WritesInCodePage(parsed.record.command, options.printer.profile.get())) return std::nullopt;
    const bool chosen = !options.codePage.empty();
    const std::string codePage = chosen ? options.codePage : platform::PrinterCodePage();
    if (codePage.empty() || platform::KnowsCodePage(codePage)) return std::nullopt;
    return UnknownCodePageFinding(codePage, chosen ? "code_page" : "ORVA_POS_CODEPAGE", settings::kDefaultCodePage);
}

}  // namespace

Rendering RenderFromMemory(const std::string& record, const std::string& data, const RenderOptions& options) {
    // A printer the host chose but that cannot be read: never other bytes in its stead.
    if (!options.printer.error.empty()) {
        Rendering failed = Failure(ORVA_STATUS_UNKNOWN_ERROR, options.printer.error);
        failed.findings.push_back(Finding{kFindingError, "printer.unknown", "", "printer", options.printer.error});
        return failed;
    }
    if (record.size() > model::kMaxRecordBytes) return Failure(ORVA_STATUS_UNKNOWN_ERROR, "the record is over 32 MiB");
    if (data.size() > kMaxDataBytes) return Failure(ORVA_STATUS_UNKNOWN_ERROR, "the data is over 16 MiB");

    std::shared_ptr<const ParsedRecord> parsed = ProcessRecordCache().Get(record);
    // A readable record (its documents as JSON, not texts of it) is rendered as
    // its stored form; the style members packing filled in are notes.
    std::vector<Finding> packingNotes;
    if (parsed->status == model::RecordParse::kBadMember) {
        const model::PackedRecord packed = model::PackRecord(record);
        if (packed.status == model::RecordParse::kOk) {
            parsed = ProcessRecordCache().Get(packed.text);
            packingNotes = FilledNotes(packed.filled);
        }
    }
    switch (parsed->status) {
    case model::RecordParse::kOk: break;
    case model::RecordParse::kEmpty: return Failure(ORVA_STATUS_TEMPLATE_NOT_EXIST, "the record is empty");
    case model::RecordParse::kNotJson: {
        Rendering failed = Failure(ORVA_STATUS_JSON_FORMAT_ERROR, "the record is not a JSON object");
        failed.findings.push_back(Finding{kFindingError, "json.record", "", "record",
                                          "the record is not a JSON object (" + parsed->notJsonPlace + ")"});
        return failed;
    }
    case model::RecordParse::kBadMember:
        return Failure(ORVA_STATUS_UNKNOWN_ERROR,
                       "the record's layout and style documents are neither texts nor JSON arrays or objects");
    }
    if (!RendersDocuments(*parsed) && !model::Parse(data)) {
        // A kind that renders nothing still reads data that is JSON.
        Rendering failed = Failure(ORVA_STATUS_JSON_FORMAT_ERROR, "the data is not JSON");
        failed.findings.push_back(Finding{kFindingError, "json.data", "", "data",
                                          "the data is not JSON (" + model::JsonErrorPlace(data) + ")"});
        return failed;
    }

    Rendering rendering;
    FindingBound bound;
    for (Finding& note : packingNotes) bound.Add(std::move(note), rendering.findings);
    // An unknown code page falls back to the default, as it always has; the finding says so.
    if (std::optional<Finding> codePage = CodePageFinding(options, *parsed))
        rendering.findings.push_back(std::move(*codePage));
    if (options.ruleLine) {
        LineSinkStream console(options.ruleLine);
        rendering.status = parse_template(*parsed, data, EngineContext(options, &console, rendering.findings, bound),
                                          rendering.commands);
        console.Finish();
    } else {
        rendering.status = parse_template(*parsed, data, EngineContext(options, nullptr, rendering.findings, bound),
                                          rendering.commands);
    }
    bound.AddOmitted(rendering.findings);
    if (rendering.status == ORVA_STATUS_JSON_FORMAT_ERROR) {
        rendering.commands.clear();
        rendering.reason = JsonReason(rendering.findings);
    } else if (rendering.status != ORVA_STATUS_SUCCESS) {
        rendering.commands.clear();
        rendering.reason = "the template could not be rendered with this data";
    }
    return rendering;
}

}  // namespace orva::engine
