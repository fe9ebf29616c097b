/*
 * Formats an element's index as a path: 3 gives "innerJson[3]".
 */
#include "render/finding.h"

namespace orva {

std::string LayoutPlace(size_t index) { return "innerJson[" + std::to_string(index) + "]"; }

}  // namespace orva
