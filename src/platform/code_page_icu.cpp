#include "platform/code_page.h"

#include <memory>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include "platform/settings.h"

namespace orva::platform {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Writes one "?" per UTF-16 unit of a character the code page cannot take.
void SubstitutePerUnit(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t length, UChar32,
                       UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    *error = U_ZERO_ERROR;
    for (int32_t i = 0; i < length && U_SUCCESS(*error); ++i) ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

ConverterPtr OpenConverter(const std::string& name) {
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &error));
    if (U_FAILURE(error)) return nullptr;
    ucnv_setFallback(converter.get(), true);
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(), SubstitutePerUnit, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error)) return nullptr;
    return converter;
}

// Opening a converter costs a table lookup; each thread keeps the last one.
UConverter* ConverterFor(const std::string& name) {
    thread_local std::string cachedName;
    thread_local ConverterPtr cached;
    if (!cached || cachedName != name) {
        ConverterPtr opened = OpenConverter(name);
        if (!opened) opened = OpenConverter(settings::kDefaultCodePage);
        cached = std::move(opened);
        cachedName = name;
    }
    return cached.get();
}

}  // namespace

std::string Utf8ToAnsi(const std::string& utf8) { return Utf8ToAnsi(utf8, settings::CodePage()); }

std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage) {
    const std::string text = utf8.substr(0, utf8.find('\0'));
    if (text.empty()) return {};

    // UTF-8 to UTF-16; malformed input becomes U+FFFD, which no 8-bit code page has.
    std::vector<UChar> units(text.size() + 1);
    int32_t unitCount = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &unitCount, text.data(), int32_t(text.size()),
                         0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) return {};

    UConverter* converter = ConverterFor(codePage);
    if (converter == nullptr) return {};
    ucnv_resetFromUnicode(converter);
    // At most four bytes per UTF-16 unit in any code page ICU has.
    std::string out(size_t(unitCount) * 4 + 8, '\0');
    error = U_ZERO_ERROR;
    int32_t written = ucnv_fromUChars(converter, out.data(), int32_t(out.size()), units.data(), unitCount, &error);
    if (U_FAILURE(error)) return {};
    out.resize(size_t(written));
    return out.substr(0, out.find('\0'));
}

}  // namespace orva::platform
