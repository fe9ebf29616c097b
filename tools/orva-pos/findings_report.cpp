/*
 * Runs the engine's render, pack and unpack calls and turns their C results into plain C++ values,
 * then formats the findings for people or tools. RenderChecked and ConvertRecordForm follow one
 * path: call the engine, take ownership of the result it made, and let ReadResult copy everything
 * out before it is freed. The copies mean callers never hold engine memory. FindingLine,
 * FindingsJson and HasError work on those copied findings alone and need no engine result.
 */
#include "findings_report.h"

#include <cjson/cJSON.h>

#include <iostream>
#include <memory>

#include "orva_pos.h"

#include "json_tree.h"
#include "terminal_text.h"

namespace orva::cli {

namespace {

struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};

// Only an empty text becomes the dash; anything else passes through TerminalText, so that template
// text cannot send control characters to the terminal.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : TerminalText(text); }

// The reason, bytes and findings of result into checked.
void ReadResult(const orva_pos_result* result, CheckedRendering& checked) {
    // Every value goes into a std::string, because the pointers belong to the result, which the
    // caller frees soon after.
    checked.reason = orva_pos_result_reason(result);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result, &length);
    // The explicit length keeps zero bytes, which printer commands may contain.
    checked.bytes.assign(reinterpret_cast<const char*>(bytes), length);
    // The braces fill ToolFinding by position, so these accessors must stay in the order of its
    // fields.
    for (size_t i = 0; i < orva_pos_result_finding_count(result); ++i)
        checked.findings.push_back({orva_pos_result_finding_severity(result, i),
                                    orva_pos_result_finding_code(result, i),
                                    orva_pos_result_finding_key(result, i),
                                    orva_pos_result_finding_location(result, i),
                                    orva_pos_result_finding_message(result, i)});
}

}  // namespace

CheckedRendering ConvertRecordForm(const std::string& record, bool readable) {
    CheckedRendering checked;
    orva_pos_result* made = nullptr;
    // Both calls have the same shape, so one flag picks the direction: unpack gives the readable
    // form, pack the stored one.
    checked.status = readable ? orva_pos_unpack_record(record.data(), record.size(), &made)
                              : orva_pos_pack_record(record.data(), record.size(), &made);
    // Owning the result from here on frees it on every return, and also if copying a string
    // throws. A null result holds nothing to read, so only the status and a fixed reason go back.
    const std::unique_ptr<orva_pos_result, ResultFree> result(made);
    if (!result) {
        checked.reason = "no memory";
        return checked;
    }
    ReadResult(result.get(), checked);
    return checked;
}

CheckedRendering RenderChecked(const std::string& record, const std::string& data, bool ruleLines,
                               const std::string& printer) {
    CheckedRendering checked;
    struct OptionsFree {
        void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
    };
    // The rules' diagnostic lines go to standard error, as render's do.
    const std::unique_ptr<orva_pos_options, OptionsFree> options(orva_pos_options_new());
    // If the options could not be made and no printer was asked for, the rendering still goes
    // ahead with null options, just without the rule lines.
    if (options && ruleLines)
        orva_pos_options_set_rule_output(
            options.get(),
            [](void*, const char* line, size_t length) { std::cerr.write(line, std::streamsize(length)) << '\n'; },
            nullptr);
    // An empty printer sets no profile at all, which leaves the library's own bytes.
    if (!printer.empty()) {
        // Without options the rendering would be the library's own bytes, not the printer's.
        if (!options) {
            checked.status = ORVA_STATUS_UNKNOWN_ERROR;
            checked.reason = "no memory";
            return checked;
        }
        // A printer it cannot read fails the rendering below, which says why.
        orva_pos_options_set_printer(options.get(), printer.c_str());
    }
    orva_pos_result* made = nullptr;
    checked.status = orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &made);
    // Declared after options, so the result is released first and the options outlive the render
    // call that uses them.
    const std::unique_ptr<orva_pos_result, ResultFree> result(made);
    if (!result) {
        checked.reason = "no memory";
        return checked;
    }
    ReadResult(result.get(), checked);
    return checked;
}

// Any value other than error or warning reads as "note", so an unexpected severity still gets a
// name.
const char* SeverityName(int severity) {
    switch (severity) {
    case ORVA_POS_SEVERITY_ERROR: return "error";
    case ORVA_POS_SEVERITY_WARNING: return "warning";
    default: return "note";
    }
}

std::string FindingLine(const ToolFinding& finding) {
    return std::string(SeverityName(finding.severity)) + " " + TerminalText(finding.code) + " " + OrDash(finding.key) + " at " +
           OrDash(finding.location) + ": " + TerminalText(finding.message);
}

std::string FindingsJson(const std::vector<ToolFinding>& findings) {
    const JsonTree array(cJSON_CreateArray());
    if (!array) return "[]";
    for (const ToolFinding& finding : findings) {
        cJSON* item = cJSON_CreateObject();
        if (item == nullptr) return "[]";
        // The array owns the item as soon as it is added, so JsonTree frees it with the rest on
        // any later return.
        cJSON_AddItemToArray(array.get(), item);
        cJSON_AddStringToObject(item, "severity", SeverityName(finding.severity));
        cJSON_AddStringToObject(item, "code", finding.code.c_str());
        cJSON_AddStringToObject(item, "key", finding.key.c_str());
        cJSON_AddStringToObject(item, "location", finding.location.c_str());
        cJSON_AddStringToObject(item, "message", finding.message.c_str());
    }
    char* printed = cJSON_PrintUnformatted(array.get());
    if (printed == nullptr) return "[]";
    std::string text = JsonWithoutRawControls(printed);
    // The printed buffer is cJSON's own allocation and is not part of the tree, so it needs its
    // own release once text holds a copy.
    cJSON_free(printed);
    return text;
}

// The comparison is ">=", so a severity numbered above error would count as an error too, although
// SeverityName would call it a note.
bool HasError(const std::vector<ToolFinding>& findings) {
    for (const ToolFinding& finding : findings)
        if (finding.severity >= ORVA_POS_SEVERITY_ERROR) return true;
    return false;
}

}  // namespace orva::cli
