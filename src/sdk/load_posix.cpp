// The library's load-time hook on ELF systems: the start-up step runs once,
// when the shared object is loaded, before any export can be called.
#include "sdk/startup.h"

__attribute__((constructor)) static void OrvaPosSdkLoad() {
    try {
        orva::sdk::StartUp();
    } catch (...) {
        // Loading never fails; the library then works without its directory.
    }
}
