// A minimal host for tests that need a process of their own: the library is
// loaded (and its start-up runs) in the probe's current directory.
//   orva_probe version
//   orva_probe command GROUP NAME DATA SIZE   -> "status=N" and "out=TEXT" lines
#include "orva_pos_sdk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    std::fprintf(stderr, "usage: orva_probe version | command GROUP NAME DATA SIZE\n");
    return 2;
}
