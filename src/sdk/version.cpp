#include "sdk/version.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace orva::sdk {

namespace {

const std::string& BuildVersionText() {
    static const std::string text = std::string("TarvexPosSdk V") + "1.4.0" +
                                    (sizeof(void*) == 4 ? " (32-bit)." : " (64-bit).") +
                                    "\r\nPrinting library for point-of-sale receipts and labels." +
                                    "\r\nBuilt by the orva_pos_sdk developers." +
                                    "\r\nLatest compiled date : " + __DATE__ + " " + __TIME__;
    return text;
}

char versionBuffer[200];
std::mutex versionMutex;

}  // namespace

const char* VersionText() {
    const std::string& text = BuildVersionText();
    std::lock_guard<std::mutex> lock(versionMutex);
    size_t length = std::min(text.size(), sizeof versionBuffer - 1);
    std::memcpy(versionBuffer, text.data(), length);
    versionBuffer[length] = '\0';
    return versionBuffer;
}

}  // namespace orva::sdk
