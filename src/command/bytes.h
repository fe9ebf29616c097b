// Printer command bytes, as the builders produce and the renderers return them.
#pragma once

#include <cstdint>
#include <vector>

namespace orva {

using Bytes = std::vector<uint8_t>;

}  // namespace orva
