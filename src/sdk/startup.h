#pragma once

namespace orva::sdk {

// Load-time work, run once before any export can be called: libcurl's global
// initialisation and the working directory in the current directory. A load
// hook that runs under a loader lock, where libcurl must not be initialised
// (Windows), passes initialiseHttp false: the first transfer initialises it.
void StartUp(bool initialiseHttp = true);

}  // namespace orva::sdk
