#include "sdk/command_request.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/easy_log.h"
#include "model/template_record.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/code_page_table.h"
#include "platform/file_io.h"
#include "platform/settings.h"
#include "platform/work_dir.h"
#include "render/code_page_finding.h"
#include "render/finding_bound.h"
#include "render/input_limits.h"
#include "platform/font_files.h"
#include "render/parse_template.h"
#include "render/printer_profiles.h"
#include "render/record_cache.h"
#include "render/text_painters.h"
#include "sdk/parse_log.h"

namespace orva::sdk {

namespace {

// The most findings of one rendering that the run-time log records.
constexpr size_t kMostLoggedFindings = 20;

// The printer profile of the ORVA_POS_PRINTER setting (a built-in id or a
// file's path), read at each call so that a changed setting applies at once;
// no profile (null, no error) when it is unset.
ProfileChoice SettingsPrinter() {
    const std::string idOrPath = settings::Printer();
    if (idOrPath.empty()) return {};
    return ChoosePrinter(
        idOrPath, [](const std::string& path) { return platform::ReadPresentFileUpTo(path, kMaxProfileFileBytes); },
        platform::CodePageCharacters);
}

// The code page and the settings of the side effects are read once per
// rendering: a changed setting applies from the next call on, and no text
// pays for reading it.
RenderContext LibraryContext(std::vector<Finding>& findings, FindingBound& bound, ProfilePtr printer) {
    RenderContext context;
    // The classic profile's bytes are the library's own: no profile at all.
    if (!IsClassic(printer.get())) {
        context.painter =
            PainterFor(*printer, FontSourceOf(settings::FontDir(), platform::FindFonts, platform::FontFor));
        context.printer = std::move(printer);
    }
    context.findings = [&findings, &bound](Finding finding) {
        if (finding.severity >= kFindingWarning) bound.Add(std::move(finding), findings);
    };
    context.utf8ToAnsi = platform::PrinterTextConverter();
    context.checkedUtf8ToAnsi = platform::CheckedPrinterTextConverter();
    const bool trace = settings::TraceOn();
    context.log = [trace](int level, const std::string& message) {
        if (level <= kLogDebug && !trace) return;
        EasyLog::GetInstance()->Log(LogLevel(level), "%s", message.c_str());
    };
    context.epochSeconds = [] { return int64_t(std::time(nullptr)); };
    context.utcOffsetSeconds = [](int64_t when) { return int64_t(platform::UtcOffsetSeconds(std::time_t(when))); };
    switch (settings::RuleOutputTarget()) {
    case settings::RuleOutput::kStdout: context.console = &std::cout; break;
    case settings::RuleOutput::kStderr: context.console = &std::cerr; break;
    case settings::RuleOutput::kOff: context.console = nullptr; break;
    }
    return context;
}

// The warnings and errors of one rendering as WARN lines of the run-time log:
// the first kMostLoggedFindings, then one line counting the rest, so that a
// table of many broken rows cannot flood the log.
void LogFindings(const std::string& group, const std::string& name, const std::vector<Finding>& findings) {
    const size_t logged = std::min(findings.size(), kMostLoggedFindings);
    for (size_t i = 0; i < logged; ++i) {
        const Finding& finding = findings[i];
        EasyLog::GetInstance()->Log(kLogWarn, "get_command %s#%s: %s %s%s%s at %s: %s", group.c_str(), name.c_str(),
                                    finding.severity >= kFindingError ? "error" : "warning", finding.code.c_str(),
                                    finding.key.empty() ? "" : " key ", finding.key.c_str(),
                                    finding.location.empty() ? "-" : finding.location.c_str(),
                                    finding.message.c_str());
    }
    if (findings.size() > logged)
        EasyLog::GetInstance()->Log(kLogWarn, "get_command %s#%s: %lu more findings not logged", group.c_str(),
                                    name.c_str(), static_cast<unsigned long>(findings.size() - logged));
}

}  // namespace

RenderedCommands RenderStoredRecord(const char* group, const char* data, int dataLength, const char* name) {
    if (dataLength < 0 || size_t(dataLength) > kMaxDataBytes) return {ORVA_STATUS_UNKNOWN_ERROR, {}};
    const std::string groupText(group);
    const std::string nameText(name);
    const std::string dataText(data, size_t(dataLength));

    // The current directory is asked once: both files of the call lie in it.
    const std::filesystem::path workDir = platform::WorkDirectory();
    if (settings::ParseLogOn()) AppendParseLog(workDir, nameText, dataText);

    // A printer that cannot be read gives no bytes, never the library's own in its stead.
    const ProfileChoice printer = SettingsPrinter();
    if (!printer.error.empty()) {
        EasyLog::GetInstance()->Log(kLogError, "get_command %s#%s: ORVA_POS_PRINTER: %s", groupText.c_str(),
                                    nameText.c_str(), printer.error.c_str());
        return {ORVA_STATUS_UNKNOWN_ERROR, {}};
    }

    if (!platform::IsSafeNamePart(groupText) || !platform::IsSafeNamePart(nameText))
        return {ORVA_STATUS_TEMPLATE_NOT_EXIST, {}};
    if (workDir.empty()) {
        const std::string refusal = platform::WorkDirectoryRefusal();
        if (!refusal.empty()) EasyLog::GetInstance()->Log(kLogError, "get_command: %s", refusal.c_str());
        return {ORVA_STATUS_TEMPLATE_NOT_EXIST, {}};
    }
    const std::filesystem::path recordFile = workDir / platform::FileNamePath(groupText + "#" + nameText);
    // A missing or empty record file, or one that is no regular file (a
    // symbolic link, a FIFO, a device), reads as an empty text, which
    // parse_template refuses as no such template.
    std::optional<std::string> recordText = platform::ReadWholeFileUpTo(recordFile, model::kMaxRecordBytes);
    if (!recordText) return {ORVA_STATUS_UNKNOWN_ERROR, {}};
    RenderedCommands rendered;
    std::vector<Finding> findings;
    const std::shared_ptr<const ParsedRecord> parsed = ProcessRecordCache().Get(std::move(*recordText));
    // An unknown code page keeps its fall-back to the default; the log says so.
    // A receipt for a printer profile takes the profile's tables and names none.
    const std::string codePage = platform::PrinterCodePage();
    if (!codePage.empty() && WritesInCodePage(parsed->record.command, printer.profile.get()) &&
        !platform::KnowsCodePage(codePage))
        findings.push_back(UnknownCodePageFinding(codePage, "ORVA_POS_CODEPAGE", settings::kDefaultCodePage));
    FindingBound bound;
    rendered.status =
        parse_template(*parsed, dataText, LibraryContext(findings, bound, printer.profile), rendered.commands);
    bound.AddOmitted(findings);
    LogFindings(groupText, nameText, findings);
    return rendered;
}

}  // namespace orva::sdk
