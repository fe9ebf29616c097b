// One thing a rendering noticed about its template: the renderers' finding,
// handed to the host through the result's finding accessors.
#pragma once

#include "orva_pos.h"
#include "render/finding.h"

namespace orva::engine {

using Finding = orva::Finding;

static_assert(int(kFindingNote) == ORVA_POS_SEVERITY_INFO, "severities are the public ones");
static_assert(int(kFindingWarning) == ORVA_POS_SEVERITY_WARNING, "severities are the public ones");
static_assert(int(kFindingError) == ORVA_POS_SEVERITY_ERROR, "severities are the public ones");

}  // namespace orva::engine
