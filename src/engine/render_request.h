// The engine's rendering: a record and data held in memory, no file, no log,
// no console.
#pragma once

#include <string>
#include <vector>

#include "command/bytes.h"
#include "engine/finding.h"
#include "engine/render_options.h"
#include "orva_pos_sdk.h"

namespace orva::engine {

// What one rendering gives: the status, the bytes when it succeeded, the
// reason in plain words when it did not, and the findings.
struct Rendering {
    int status = ORVA_STATUS_SUCCESS;
    Bytes commands;
    std::string reason;
    std::vector<Finding> findings;
};

// Renders the record text (as get_command reads it from its file, or its
// readable form: model::PackRecord) with the data text; the bytes are those
// get_command gives for the same record (packed) and data. A readable record's
// filled style members are notes "style.filled", first among the findings. Status: 0; ORVA_STATUS_JSON_FORMAT_ERROR for a record, or data, or
// one of the documents of a receipt or label record, that is not JSON;
// ORVA_STATUS_TEMPLATE_NOT_EXIST for an empty record; ORVA_STATUS_UNKNOWN_ERROR
// for a record over model::kMaxRecordBytes or data over kMaxDataBytes, a record whose
// documents are neither texts nor JSON arrays or objects, a rendering that failed, or a printer profile the
// options hold an error for (the reason is the error, with the finding
// "printer.unknown" at "printer").
Rendering RenderFromMemory(const std::string& record, const std::string& data, const RenderOptions& options);

}  // namespace orva::engine
