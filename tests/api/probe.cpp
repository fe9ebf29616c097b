// A minimal host for tests that need a process of their own: the library is
// loaded (and its start-up runs) in the probe's current directory.
//   orva_probe version
//   orva_probe command GROUP NAME DATA SIZE   -> "status=N" and "out=TEXT" lines
//   orva_probe command-exit GROUP NAME DATA   -> ends with _exit right after the
//                                                call, its status the exit code
#include "orva_pos_sdk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "version") == 0) {
        std::printf("%s\n", get_pos_sdk_version());
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "command") == 0) {
        std::vector<char> out(size_t(std::atoi(argv[5])) + 1, '\0');
        int status = get_command(argv[2], argv[4], int(std::strlen(argv[4])), argv[3], out.data(), std::atoi(argv[5]));
        std::printf("status=%d\nout=%s\n", status, out.data());
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "command-exit") == 0) {
        // No exit handler and no destructor runs: what the log holds now is all it keeps.
        std::vector<char> out(1 << 16, '\0');
        _exit(get_command(argv[2], argv[4], int(std::strlen(argv[4])), argv[3], out.data(), int(out.size())));
    }
    std::fprintf(stderr, "usage: orva_probe version | command GROUP NAME DATA SIZE | command-exit GROUP NAME DATA\n");
    return 2;
}
