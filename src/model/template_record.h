// A stored template record: the JSON file that template retrieval writes and
// get_command renders. Its format is written and read here only.
#pragma once

#include <cstdint>
#include <string>

#include "model/json_document.h"

namespace orva::model {

// The largest stored record: 32 MiB, pictures included. get_command reads no
// larger one, and template retrieval takes no document beyond it, so a
// service cannot fill the disk or the till's memory.
inline constexpr std::uintmax_t kMaxRecordBytes = std::uintmax_t(32) << 20;

struct TemplateRecord {
    std::string command;  // "ESC" (receipt) or "TSC" (label), compared exactly
    int width = 80;       // paper width in millimetres
    int height = 30;      // label height in millimetres
    std::string layout;   // "innerJson": the layout document's text
    std::string style;    // "innerStyleJson": the style document's text
};

enum class RecordParse { kOk, kEmpty, kNotJson, kBadMember };

// Reads a record text; an empty text is no record at all (kEmpty). "width" and "height" are decimal texts read by their
// numeric prefix (defaults 80 and 30 when absent or not strings). The layout
// and style documents are taken only as a pair; present but not strings,
// they make the record unusable (kBadMember).
RecordParse ParseTemplateRecord(const std::string& text, TemplateRecord& record);

// A record read in place: its members, and the texts of its two documents
// left in the record's tree (null unless the status is kOk and the record
// holds both). record.layout and record.style stay empty.
struct RecordInPlace {
    RecordParse status = RecordParse::kNotJson;
    TemplateRecord record;
    JsonDocument root;
    const char* layout = nullptr;
    const char* style = nullptr;
};
RecordInPlace ReadTemplateRecord(const std::string& text);

// The text of a record as it is stored: formatted JSON (one member per line,
// tabs) with "innerJson", "innerStyleJson" and "outerJson" as strings of the
// three documents, then "command", "width" and "height" as strings, or JSON
// null for a null text. Throws std::bad_alloc when the tree cannot be built.
std::string RecordText(const std::string& layout, const std::string& style, const std::string& outer,
                       const char* command, const char* width, const char* height);

}  // namespace orva::model
