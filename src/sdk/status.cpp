#include "sdk/status.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "cloud/service_status.h"

namespace orva::sdk {

namespace {

struct StatusText {
    int code;
    const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {0, "success!!!"},
    {1, "json format error."},
    {2, "memory not enough."},
    {3, "template not exist."},
    {4, "driver maybe not exist or other error..."},
    {999, "unknown error."},
};
constexpr const char* kUnknownCode = "unknown error No.";

// Codes whose message comes from the template service.
constexpr int kServiceCodes[] = {201, 401, 402, 404, 500};

// Holds the service message last taken over, at most 1023 bytes and a NUL.
char messageBuffer[1024];
std::mutex messageMutex;

}  // namespace

const char* ErrorMessage(int code) {
    for (const StatusText& entry : kStatusTexts)
        if (entry.code == code) return entry.text;

    for (int serviceCode : kServiceCodes) {
        if (serviceCode != code) continue;
        std::lock_guard<std::mutex> lock(messageMutex);
        if (auto message = cloud::ServiceStatus::Instance().Take(code)) {
            size_t length = std::min(message->size(), sizeof messageBuffer - 1);
            std::memcpy(messageBuffer, message->data(), length);
            messageBuffer[length] = '\0';
        }
        return messageBuffer;
    }
    return kUnknownCode;
}

}  // namespace orva::sdk
