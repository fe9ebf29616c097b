#pragma once

namespace orva::sdk {

// Load-time work, run once before any export can be called: libcurl's global
// initialisation and the working directory in the current directory.
void StartUp();

}  // namespace orva::sdk
