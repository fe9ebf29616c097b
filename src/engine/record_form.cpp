/*
 * Turns a template record into its stored or its readable form and reports the outcome as a
 * Rendering, so the C functions can hand it out like a rendered one. ConvertRecord checks the
 * size, converts, and maps each parse status to a public status and a reason; only a record that
 * was read gets as far as the commands. FilledNotes also serves RenderFromMemory, which packs
 * readable records itself.
 */
#include "engine/record_form.h"

#include "model/json.h"
#include "render/finding_bound.h"

namespace orva::engine {

Rendering ConvertRecord(const std::string& record, bool readable) {
    Rendering converted;
    // Checked before any parsing; a record of exactly the limit still passes.
    if (record.size() > model::kMaxRecordBytes) {
        converted.status = ORVA_STATUS_UNKNOWN_ERROR;
        converted.reason = "the record is over 32 MiB";
        return converted;
    }
    const model::PackedRecord made = readable ? model::UnpackRecord(record) : model::PackRecord(record);
    switch (made.status) {
    case model::RecordParse::kOk: break;
    case model::RecordParse::kEmpty:
        converted.status = ORVA_STATUS_TEMPLATE_NOT_EXIST;
        converted.reason = "the record is empty";
        return converted;
    case model::RecordParse::kNotJson: {
        converted.status = ORVA_STATUS_JSON_FORMAT_ERROR;
        converted.reason = "the record is not a JSON object";
        // JSON of another kind (an array, a number) has no place where it stops being JSON.
        const std::string place = model::Parse(record) ? std::string() : " (" + model::JsonErrorPlace(record) + ")";
        converted.findings.push_back(Finding{kFindingError, "json.record", "", "record", converted.reason + place});
        return converted;
    }
    case model::RecordParse::kBadMember:
        converted.status = ORVA_STATUS_UNKNOWN_ERROR;
        converted.reason = "the record's layout and style documents are neither texts nor JSON arrays or objects";
        return converted;
    }
    // The converted text travels as the result's bytes, without a NUL, so its length comes from
    // orva_pos_result_bytes.
    converted.commands.assign(made.text.begin(), made.text.end());
    converted.findings = FilledNotes(made.filled);
    return converted;
}

std::vector<Finding> FilledNotes(const std::vector<model::FilledStyle>& filled) {
    std::vector<Finding> notes;
    FindingBound bound;
    for (const model::FilledStyle& entry : filled)
        bound.Add(Finding{kFindingNote, "style.filled", entry.key, "innerStyleJson." + entry.key,
                          model::FilledStyleMessage(entry)},
                  notes);
    // Has to follow the last Add, since it reports what the bound left out.
    bound.AddOmitted(notes);
    return notes;
}

}  // namespace orva::engine
