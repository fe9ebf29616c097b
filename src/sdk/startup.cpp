/*
 * Readies HTTP, where the caller allows it, before creating the working directory.
 */
#include "sdk/startup.h"

#include "cloud/transport.h"
#include "platform/work_dir.h"

namespace orva::sdk {

void StartUp(bool initialiseHttp) {
    if (initialiseHttp) cloud::InitialiseHttp();
    platform::CreateWorkDirectory();
}

}  // namespace orva::sdk
