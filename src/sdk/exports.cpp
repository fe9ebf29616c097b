// The nine exports: check the arguments, call the work, catch everything,
// return a status. A result for the host's buffer goes there through
// CopyOut, under the room rule of the export. The run-time log lines of a
// call are gathered while it runs and written with one write as it returns.
#include "orva_pos_sdk.h"

#include <string>
#include <utility>

#include "cloud/host_token.h"
#include "cloud/service_status.h"
#include "cloud/template_retrieval.h"
#include "cloud/template_types.h"
#include "cloud/token_manager.h"
#include "log/call_lines.h"
#include "log/easy_log.h"
#include "sdk/command_request.h"
#include "sdk/copy_out.h"
#include "sdk/print_request.h"
#include "frame/guard.h"
#include "sdk/status.h"
#include "sdk/version.h"

using orva::sdk::BufferRoom;
namespace sdk = orva::sdk;
namespace cloud = orva::cloud;

namespace {

// Logs, as an ERROR line, what an export's work threw: the export gave its
// failure status, and the line says why.
void LogThrown(const char* name, const std::string& reason) noexcept {
    try {
        orva::EasyLog::GetInstance()->Log(orva::kLogError, "%s: failed: %s", name,
                                          reason.empty() ? orva::kUnknownThrow : reason.c_str());
    } catch (...) {
    }
}

// The frame of every export's work: Guarded, with the call's log lines
// gathered and written when it returns (see CallLines), whatever it returns,
// and what the work threw logged with the export's name.
template <class Result, class Work>
Result Exported(const char* name, Result failure, Work&& work) noexcept {
    const orva::CallLines lines;
    std::string reason;
    bool threw = true;
    const Result result = orva::Guarded<Result>(
        failure,
        [&] {
            Result done = work();
            threw = false;
            return done;
        },
        &reason);
    if (threw) LogThrown(name, reason);
    return result;
}

// Status of a token request that failed: the service's own code, or 999 when
// the service gave no usable reply at all.
int FailedTokenStatus() {
    // Read right after the failed request. A code of 0 would reach the host as success, so it is
    // turned into 999.
    int code = cloud::ServiceStatus::Instance().LastCode();
    return code != 0 ? code : ORVA_STATUS_UNKNOWN_ERROR;
}

}  // namespace

extern "C" {

ORVA_API const char* get_pos_sdk_version(void) {
    return Exported<const char*>("get_pos_sdk_version", "", [] { return sdk::VersionText(); });
}

ORVA_API int ORVA_CALL set_app_infos(const char* app_id, const char* app_secret, const char* grad_type) {
    if (app_id == nullptr || app_secret == nullptr || grad_type == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("set_app_infos", ORVA_STATUS_UNKNOWN_ERROR, [&]() -> int {
        cloud::HostToken::Instance().Clear();
        return cloud::setAppInfos(app_id, app_secret, grad_type) ? ORVA_STATUS_SUCCESS : FailedTokenStatus();
    });
}

ORVA_API int ORVA_CALL get_token(char* buffer, int size) {
    if (buffer == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("get_token", ORVA_STATUS_UNKNOWN_ERROR, [&]() -> int {
        std::optional<std::string> token = cloud::HostToken::Instance().Get();
        if (!token) token = cloud::ensureToken();
        if (!token) return FailedTokenStatus();
        return sdk::CopyOut({ORVA_STATUS_SUCCESS, std::move(token)}, buffer, size, BufferRoom::kTextNulAndSpareByte);
    });
}

ORVA_API int ORVA_CALL set_token(const char* token) {
    if (token == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("set_token", ORVA_STATUS_UNKNOWN_ERROR, [&]() -> int {
        cloud::HostToken::Instance().Set(token);
        return ORVA_STATUS_SUCCESS;
    });
}

ORVA_API int ORVA_CALL get_command(const char* group, const char* data, int data_length, const char* name,
                                   char* out, int out_size) {
    if (group == nullptr || data == nullptr || name == nullptr || out == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("get_command", ORVA_STATUS_UNKNOWN_ERROR, [&] {
        const sdk::RenderedCommands rendered = sdk::RenderStoredRecord(group, data, data_length, name);
        return sdk::CopyOutHex(rendered.status, rendered.commands, out, out_size);
    });
}

ORVA_API int ORVA_CALL get_template_type(char* buffer, int size) {
    if (buffer == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("get_template_type", ORVA_STATUS_UNKNOWN_ERROR, [&] {
        return sdk::CopyOut(cloud::getTemplateType(), buffer, size, BufferRoom::kTextNulAndSpareByte);
    });
}

ORVA_API int ORVA_CALL get_template_by_condition(const char* template_types, const char* template_codes,
                                                 char* buffer, int size) {
    if (buffer == nullptr) return ORVA_STATUS_UNKNOWN_ERROR;
    return Exported<int>("get_template_by_condition", ORVA_STATUS_UNKNOWN_ERROR, [&] {
        return sdk::CopyOut(cloud::getTemplateByCondition(template_types, template_codes), buffer, size,
                            BufferRoom::kTextAndNul);
    });
}

ORVA_API const char* ORVA_CALL get_error_msg(int code) {
    return Exported<const char*>("get_error_msg", "unknown error.", [&] { return sdk::ErrorMessage(code); });
}

ORVA_API int ORVA_CALL print_to_driver(const char* printer_name, const char* command_hex) {
    if (printer_name == nullptr || command_hex == nullptr) return ORVA_STATUS_DRIVER_ERROR;
    return Exported<int>("print_to_driver", ORVA_STATUS_DRIVER_ERROR, [&] { return sdk::PrintHexCommands(printer_name, command_hex); });
}

}  // extern "C"
