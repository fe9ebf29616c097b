// How library status codes and the tool's own failures become exit codes.
#pragma once

namespace orva::cli {

// Exit codes of the tool's own failures, outside the range that statuses map to.
inline constexpr int kExitUsage = 64;         // bad arguments (as sysexits' EX_USAGE)
inline constexpr int kExitFindings = 65;      // check or render --strict: the template or data has an error finding (EX_DATAERR)
inline constexpr int kExitNoInput = 66;       // an input file cannot be read (EX_NOINPUT)
inline constexpr int kExitInternal = 70;      // a status the tool does not know, or a failure of its own (EX_SOFTWARE)
inline constexpr int kExitCannotWrite = 73;   // an output file cannot be written (EX_CANTCREAT)

// The exit code for a library status: 0 to 4 stand as they are; the service's
// codes 201, 401, 402, 404 and 500 become 21, 41, 42, 44 and 50 (hundreds and
// units digit), 999 becomes 99; any other status gives kExitInternal.
int ExitCodeFor(int status);

}  // namespace orva::cli
