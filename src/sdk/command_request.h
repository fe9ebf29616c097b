// get_command's work: the parse log, the stored record, rendering, the output.
#pragma once

namespace orva::sdk {

// Renders the stored record "<group>#<name>" with data into out as
// hexadecimal text. Status 0, 2 (out too small), 3 (no such record, or a
// name that would leave the working directory) or 999 (bad arguments, data
// over 16 MiB, a record over 32 MiB or not JSON, rendering failed: commands
// over 16 MiB among the reasons). Pointers must not be null. Data over
// 16 MiB is refused before the parse log records the call.
int GetCommand(const char* group, const char* data, int dataLength, const char* name, char* out, int outSize);

}  // namespace orva::sdk
