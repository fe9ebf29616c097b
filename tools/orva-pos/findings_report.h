// The findings of a rendering as the tool shows them: read through the
// engine's result accessors (include/orva_pos.h), one line each for people or
// one JSON array for tools.
#pragma once

#include <string>
#include <vector>

namespace orva::cli {

struct ToolFinding {
    int severity;  // an orva_pos_severity
    std::string code;
    std::string key;
    std::string location;
    std::string message;
};

// The engine's rendering of a record text with data, with its findings.
struct CheckedRendering {
    int status = 0;
    std::string reason;
    std::string bytes;
    std::vector<ToolFinding> findings;
};
// The rules' diagnostic lines go to standard error when ruleLines is true,
// nowhere otherwise. printer is the printer profile the bytes are for (a
// built-in id or a profile file, as orva_pos_options_set_printer takes it);
// empty for none, the library's own bytes. A printer the engine cannot read
// gives its status 999 and its reason naming the printer, no bytes.
CheckedRendering RenderChecked(const std::string& record, const std::string& data, bool ruleLines = true,
                               const std::string& printer = std::string());

// The engine's stored form of a record (orva_pos_pack_record) as the bytes,
// with its notes of the style members filled in; for readable, its readable
// form (orva_pos_unpack_record). A record that cannot be read gives the
// engine's status and reason, no bytes.
CheckedRendering ConvertRecordForm(const std::string& record, bool readable);

// "error", "warning" or "note".
const char* SeverityName(int severity);

// "SEVERITY CODE KEY at PLACE: MESSAGE" ("-" for an empty key or place),
// control characters from the template spelled out (TerminalText).
std::string FindingLine(const ToolFinding& finding);

// The findings as a JSON array of objects with "severity", "code", "key",
// "location" and "message"; every control character is a JSON escape.
std::string FindingsJson(const std::vector<ToolFinding>& findings);

// Whether any finding is an error.
bool HasError(const std::vector<ToolFinding>& findings);

}  // namespace orva::cli
