#include "sdk/status.h"

#include <cstring>
#include <mutex>
#include <string>

#include "cloud/service_status.h"
#include "orva_pos_sdk.h"

namespace orva::sdk {

namespace {

struct StatusText {
    int code;
    const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {ORVA_STATUS_SUCCESS, "success!!!"},
    {ORVA_STATUS_JSON_FORMAT_ERROR, "json format error."},
    {ORVA_STATUS_MEMORY_NOT_ENOUGH, "memory not enough."},
    {ORVA_STATUS_TEMPLATE_NOT_EXIST, "template not exist."},
    {ORVA_STATUS_DRIVER_ERROR, "driver maybe not exist or other error..."},
    {ORVA_STATUS_UNKNOWN_ERROR, "unknown error."},
};
constexpr const char* kUnknownCode = "unknown error No.";

// Codes whose message comes from the template service.
constexpr int kServiceCodes[] = {ORVA_STATUS_SERVICE_201, ORVA_STATUS_SERVICE_401, ORVA_STATUS_SERVICE_402,
                                 ORVA_STATUS_SERVICE_404, ORVA_STATUS_SERVICE_500};

// Longest service message handed out; the rest is cut.
constexpr size_t kMaxMessage = 1023;

// The service message taken over last, shared by every thread.
struct LastMessage {
    std::mutex mutex;
    std::string text;
};

LastMessage& Last() {
    static LastMessage last;
    return last;
}

}  // namespace

const char* ErrorMessage(int code) {
    for (const StatusText& entry : kStatusTexts)
        if (entry.code == code) return entry.text;

    for (int serviceCode : kServiceCodes) {
        if (serviceCode != code) continue;
        // Each thread reads its own copy: a text handed out is never
        // rewritten while its caller may still be reading it.
        thread_local char copy[kMaxMessage + 1];
        LastMessage& last = Last();
        std::lock_guard<std::mutex> lock(last.mutex);
        if (auto message = cloud::ServiceStatus::Instance().Take(code))
            last.text = message->substr(0, kMaxMessage);
        std::memcpy(copy, last.text.c_str(), last.text.size() + 1);
        return copy;
    }
    return kUnknownCode;
}

}  // namespace orva::sdk
