#pragma once

namespace orva::sdk {

// The version text (at most 199 bytes), built once and never changed; the
// pointer stays valid while the library is loaded.
const char* VersionText();

}  // namespace orva::sdk
