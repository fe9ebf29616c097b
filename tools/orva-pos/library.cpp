#include "library.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <iostream>
#include <vector>

#include "exit_status.h"
#include "orva_pos_sdk.h"

namespace orva::cli {

namespace {

// First buffer sizes: a receipt with pictures stays well within 1 MiB of text;
// a template list holds every template's outer document. A call that finds
// its buffer too small (status 2) is repeated with four times the size.
constexpr int kCommandBuffer = 1 << 20;
constexpr int kTemplateListBuffer = 16 << 20;
constexpr int kSmallBuffer = 64 << 10;

void FlushBoth() {
    std::cout.flush();
    std::fflush(stdout);
}

// The result of call(), made with standard output sent to standard error.
template <class Call>
auto Quietly(Call&& call) {
    StdoutToStderr quiet;
    return call();
}

// call(buffer, size) -> status; repeated with a bigger buffer while it gives
// status 2, up to the largest size an int can express.
TextResult WithGrowingBuffer(int size, const std::function<int(char*, int)>& call) {
    for (;;) {
        std::vector<char> buffer(size_t(size), '\0');  // a call that writes nothing leaves empty text
        const int status = Quietly([&] { return call(buffer.data(), size); });
        if (status == ORVA_STATUS_SUCCESS) return {status, std::string(buffer.data())};
        if (status != ORVA_STATUS_MEMORY_NOT_ENOUGH || size == INT_MAX) return {status, std::string()};
        size = size > INT_MAX / 4 ? INT_MAX : size * 4;
    }
}

}  // namespace

StdoutToStderr::StdoutToStderr() {
    FlushBoth();
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
}

StdoutToStderr::~StdoutToStderr() {
    FlushBoth();
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

TextResult RenderStoredRecordHex(const std::string& group, const std::string& name, const std::string& data) {
    if (data.size() > size_t(INT_MAX)) return {ORVA_STATUS_UNKNOWN_ERROR, std::string()};
    return WithGrowingBuffer(kCommandBuffer, [&](char* out, int size) {
        return get_command(group.c_str(), data.data(), int(data.size()), name.c_str(), out, size);
    });
}

int PrintToDriver(const std::string& queue, const std::string& hex) {
    return Quietly([&] { return print_to_driver(queue.c_str(), hex.c_str()); });
}

TextResult GetTemplateTypes() {
    return WithGrowingBuffer(kSmallBuffer, [](char* buffer, int size) { return get_template_type(buffer, size); });
}

TextResult GetTemplatesByCondition(const std::optional<std::string>& types, const std::optional<std::string>& codes) {
    return WithGrowingBuffer(kTemplateListBuffer, [&](char* buffer, int size) {
        return get_template_by_condition(types ? types->c_str() : nullptr, codes ? codes->c_str() : nullptr, buffer,
                                         size);
    });
}

int SetAppInfos(const std::string& appId, const std::string& appSecret, const std::string& grantType) {
    return Quietly([&] { return set_app_infos(appId.c_str(), appSecret.c_str(), grantType.c_str()); });
}

int SetToken(const std::string& token) {
    return Quietly([&] { return set_token(token.c_str()); });
}

TextResult GetToken() {
    return WithGrowingBuffer(kSmallBuffer, [](char* buffer, int size) { return get_token(buffer, size); });
}

std::string VersionText() {
    return Quietly([] { return std::string(get_pos_sdk_version()); });
}

int ReportFailure(const char* function, int status) {
    const std::string message = Quietly([&] { return std::string(get_error_msg(status)); });
    std::cerr << "orva-pos: " << function << ": status " << status << ": " << message << std::endl;
    return ExitCodeFor(status);
}

}  // namespace orva::cli
