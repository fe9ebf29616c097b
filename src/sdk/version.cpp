#include "sdk/version.h"

#include <string>

#ifndef ORVA_POS_VERSION
#error "ORVA_POS_VERSION (the project's version) is defined by the build"
#endif

namespace orva::sdk {

namespace {

// The version text fits a buffer of 200 bytes with its NUL.
constexpr size_t kMaxVersionText = 199;

// Built once, then only read: callers on any thread may hold the pointer.
const std::string& Text() {
    static const std::string text = (std::string("TarvexPosSdk V") + ORVA_POS_VERSION +
                                     (sizeof(void*) == 4 ? " (32-bit)." : " (64-bit).") +
                                     "\r\nPrinting library for point-of-sale receipts and labels." +
                                     "\r\nBuilt by the orva_pos_sdk developers." +
                                     "\r\nLatest compiled date : " + __DATE__ + " " + __TIME__)
                                        .substr(0, kMaxVersionText);
    return text;
}

}  // namespace

const char* VersionText() { return Text().c_str(); }

}  // namespace orva::sdk
