// The table from library status to exit code, spelled out.
#include "orva-pos/exit_status.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolExitStatus, EveryStatusHasItsExitCode) {
    struct Case {
        int status;
        int exitCode;
    };
    const Case cases[] = {
        {0, 0},     {1, 1},     {2, 2},     {3, 3},     {4, 4},                  // as they stand
        {201, 21},  {401, 41},  {402, 42},  {404, 44},  {500, 50},               // the service's codes
        {999, 99},                                                               // unknown error
        {5, 70},    {-1, 70},   {200, 70},  {403, 70},  {1000, 70}, {99, 70},    // not statuses of the library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(orva::cli::ExitCodeFor(c.status), c.exitCode);
    }
}

TEST(ToolExitStatus, ToolFailuresLieOutsideTheStatusCodes) {
    for (int code : {orva::cli::kExitUsage, orva::cli::kExitNoInput, orva::cli::kExitInternal,
                     orva::cli::kExitCannotWrite}) {
        SCOPED_TRACE(code);
        for (int status : {0, 1, 2, 3, 4, 201, 401, 402, 404, 500, 999})
            EXPECT_NE(orva::cli::ExitCodeFor(status), code);
    }
}

}  // namespace
