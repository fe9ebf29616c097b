// The DLL's entry point: when Windows loads the library into a process, the
// start-up step runs once and the per-thread notifications are switched off
// (the library keeps no per-thread state that would need them).
#include <windows.h>

#include <openssl/crypto.h>

#include "sdk/startup.h"

// The loader may call with a stack aligned to 4 bytes only: realigned here
// for the SSE code that the start-up step reaches.
extern "C" __attribute__((force_align_arg_pointer)) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason,
                                                                        LPVOID /*reserved*/) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    DisableThreadLibraryCalls(module);
    try {
        // Before libcurl or anything else touches OpenSSL: its clean-up must
        // not go into the process's exit table, or a host that unloads the
        // DLL and then exits would call into unmapped code.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        // libcurl is initialised by the first transfer: its initialisation
        // must not run under the loader lock that Windows holds here.
        orva::sdk::StartUp(/*initialiseHttp=*/false);
    } catch (...) {
        // Loading never fails; the library then works without its directory.
    }
    return TRUE;
}
