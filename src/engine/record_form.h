// The engine's packing and unpacking of records (orva_pos_pack_record,
// orva_pos_unpack_record): a record's stored and readable forms, in memory.
#pragma once

#include <string>
#include <vector>

#include "engine/render_request.h"
#include "model/template_record_packing.h"

namespace orva::engine {

// The record's stored form (model::PackRecord) as the rendering's commands,
// the style members filled in as notes "style.filled"; or, for readable, its
// readable form (model::UnpackRecord). Status and reason as orva_pos_render
// gives them for a record that cannot be read.
Rendering ConvertRecord(const std::string& record, bool readable);

// The notes of the style members packing filled in: one "style.filled" a
// style entry, at "innerStyleJson.KEY", bounded as a rendering's findings are
// (FindingBound: the first ones, then one that counts the rest).
std::vector<Finding> FilledNotes(const std::vector<model::FilledStyle>& filled);

}  // namespace orva::engine
