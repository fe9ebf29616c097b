#pragma once

namespace orva::sdk {

// The version text, copied into a static buffer on every call; the pointer
// stays valid while the library is loaded.
const char* VersionText();

}  // namespace orva::sdk
