// The failure of a picture of a template.
#pragma once

#include <stdexcept>

namespace orva {

// A picture that cannot be printed: it does not decode, or its printed size
// is empty or larger than a printer command takes. The rendering that meets
// one fails as a whole.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orva
