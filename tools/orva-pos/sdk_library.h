// liborva_pos_sdk, the nine exports' library, loaded when a command first
// calls one of its exports rather than when the tool starts.
//
// The library makes pos_sdk_temp in the current directory as it is loaded
// (as the DLL it stands in for does), so a tool linked with it would make one
// wherever it ran, for --help too. Loaded on demand, it is there only for
// the commands that read or store records or talk to the template service;
// the others (help, the previews, printing, printers, status, the designer
// but for its Store) use the engine, liborva_pos, which makes nothing.
#pragma once

#include "orva_pos_sdk.h"

namespace orva::cli {

// The exports the tool calls, resolved from the loaded library.
struct SdkExports {
    decltype(&::get_pos_sdk_version) getPosSdkVersion;
    decltype(&::set_app_infos) setAppInfos;
    decltype(&::get_token) getToken;
    decltype(&::set_token) setToken;
    decltype(&::get_command) getCommand;
    decltype(&::get_template_type) getTemplateType;
    decltype(&::get_template_by_condition) getTemplateByCondition;
    decltype(&::get_error_msg) getErrorMsg;
};

// The exports, the library loaded on the first call (in the current
// directory, which then has its pos_sdk_temp) and kept for the process.
// Throws ToolError (kExitInternal) naming the library when it cannot be
// loaded or lacks an export.
const SdkExports& Sdk();

// The same for a command that touches no record (the version text): when the
// library is not loaded yet, it is loaded with a private temporary directory
// as the current one, so that the pos_sdk_temp it makes lands there and is
// removed with it; the current directory is then restored.
const SdkExports& SdkWithoutWorkDirectory();

}  // namespace orva::cli
