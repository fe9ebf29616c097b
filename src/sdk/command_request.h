// get_command's work: the parse log, the stored record, rendering.
#pragma once

#include "command/bytes.h"
#include "orva_pos_sdk.h"

namespace orva::sdk {

// The printer commands of one rendering, meaningful when status is a success.
struct RenderedCommands {
    int status = ORVA_STATUS_SUCCESS;
    Bytes commands;
};

// Renders the stored record "<group>#<name>" with data, for the printer
// profile of the ORVA_POS_PRINTER setting when it is set. Status 0, 3 (no such
// record, or a name that would leave the working directory) or 999 (bad
// arguments, data over 16 MiB, a record over 32 MiB or not JSON, rendering
// failed: commands over 16 MiB among the reasons; a printer profile that
// cannot be read, logged as an error). Pointers must not be null.
// Data over 16 MiB is refused before the parse log records the call.
RenderedCommands RenderStoredRecord(const char* group, const char* data, int dataLength, const char* name);

}  // namespace orva::sdk
