#include "render/parse_esc.h"

namespace orva {

Bytes parseEsc(const std::string&, const std::string&, const std::string&, int, const RenderContext&) {
    // The receipt walk arrives with the receipt renderer; until then nothing is printed.
    return {};
}

}  // namespace orva
