#include "exit_status.h"

namespace orva::cli {

namespace {

struct StatusExit {
    int status;
    int exitCode;
};

// An exit code is one byte: the three-digit statuses are folded to two digits
// that still read as the status.
constexpr StatusExit kStatusExits[] = {
    {0, 0},    {1, 1},    {2, 2},    {3, 3},    {4, 4},     // success, json, memory, template, driver
    {201, 21}, {401, 41}, {402, 42}, {404, 44}, {500, 50},  // the template service's own codes
    {999, 99},                                              // unknown error
};

}  // namespace

int ExitCodeFor(int status) {
    for (const StatusExit& entry : kStatusExits)
        if (entry.status == status) return entry.exitCode;
    return kExitInternal;
}

}  // namespace orva::cli
