#include "sdk/startup.h"

#include <curl/curl.h>

#include "platform/work_dir.h"

namespace orva::sdk {

void StartUp() {
    // Its result is not looked at: a failure shows in every later transfer.
    // The matching global clean-up is never called, as hosts may unload us
    // while another library of theirs still uses libcurl.
    curl_global_init(CURL_GLOBAL_ALL);
    platform::CreateWorkDirectory();
}

}  // namespace orva::sdk
