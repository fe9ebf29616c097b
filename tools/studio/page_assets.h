// The designer's page (HTML, CSS, JavaScript from tools/studio/page),
// embedded into the binary at build time: the tool serves them itself and
// needs no file beside it.
#pragma once

#include <cstddef>
#include <string>

namespace orva::studio {

struct PageAsset {
    const char* path;         // as requested: "/", "/studio.js"
    const char* contentType;  // with its charset
    const unsigned char* bytes;
    size_t size;
};

// The asset served at path; null for none.
const PageAsset* FindPageAsset(const std::string& path);

}  // namespace orva::studio
