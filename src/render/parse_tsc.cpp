#include "render/parse_tsc.h"

namespace orva {

Bytes parseTsc(const std::string&, const std::string&, const std::string&, int, int, const RenderContext&) {
    // The label layout arrives with the label renderer; until then nothing is printed.
    return {};
}

}  // namespace orva
