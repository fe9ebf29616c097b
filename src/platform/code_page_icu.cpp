#include "platform/code_page.h"

#include <memory>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "platform/settings.h"

namespace orva::platform {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Writes one "?" per UTF-16 unit of a character the code page cannot take;
// with a context (a std::string), adds the character to it in UTF-8, once.
void SubstitutePerUnit(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t length,
                       UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    if (context != nullptr) {
        char character[U8_MAX_LENGTH];
        int32_t size = 0;
        U8_APPEND_UNSAFE(character, size, codePoint);
        auto* replaced = static_cast<std::string*>(const_cast<void*>(context));
        const std::string text(character, size_t(size));
        if (replaced->find(text) == std::string::npos) *replaced += text;
    }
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

// Whether the code page writes every ASCII character as its own byte, as
// GBK, Big5 and the other code pages of receipt printers do.
bool KeepsAscii(UConverter* converter) {
    UChar ascii[127];
    for (int i = 0; i < 127; ++i) ascii[i] = UChar(i + 1);
    char bytes[512];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    int32_t written = ucnv_fromUChars(converter, bytes, int32_t(sizeof bytes), ascii, 127, &error);
    if (U_FAILURE(error) || written != 127) return false;
    for (int i = 0; i < 127; ++i)
        if (static_cast<unsigned char>(bytes[i]) != i + 1) return false;
    return true;
}

struct Converter {
    UConverter* handle = nullptr;
    bool keepsAscii = false;
};

// Opening a converter costs a table lookup; each thread keeps the last one.
Converter ConverterFor(const std::string& name) {
    thread_local std::string cachedName;
    thread_local ConverterPtr cached;
    thread_local bool keepsAscii = false;
    if (!cached || cachedName != name) {
        ConverterPtr opened = OpenConverter(name);
        if (!opened) opened = OpenConverter(settings::kDefaultCodePage);
        cached = std::move(opened);
        cachedName = name;
        keepsAscii = cached && KeepsAscii(cached.get());
    }
    return Converter{cached.get(), keepsAscii};
}

}  // namespace

std::string Utf8ToAnsi(const std::string& utf8) { return Utf8ToAnsi(utf8, settings::CodePage()); }

std::function<std::string(const std::string&)> PrinterTextConverter() {
    return [codePage = settings::CodePage()](const std::string& text) { return Utf8ToAnsi(text, codePage); };
}

std::function<std::string(const std::string&, std::string&)> CheckedPrinterTextConverter() {
    return [codePage = settings::CodePage()](const std::string& text, std::string& replaced) {
        return Utf8ToAnsi(text, codePage, &replaced);
    };
}

std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage) {
    return Utf8ToAnsi(utf8, codePage, nullptr);
}

std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage, std::string* replaced) {
    const std::string text = utf8.substr(0, utf8.find('\0'));
    if (text.empty()) return {};
    const Converter converter = ConverterFor(codePage);
    if (converter.handle == nullptr) return {};
    // Most printed text is ASCII, which such a code page leaves as it is.
    if (converter.keepsAscii && IsAscii(text)) return text;

    // UTF-8 to UTF-16; malformed input becomes U+FFFD, which no 8-bit code page has.
    std::vector<UChar> units(text.size() + 1);
    int32_t unitCount = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &unitCount, text.data(), int32_t(text.size()),
                         0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) return {};

    ucnv_resetFromUnicode(converter.handle);
    // The converter is the thread's; it names the replaced characters for this call only.
    if (replaced != nullptr) {
        error = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.handle, SubstitutePerUnit, replaced, nullptr, nullptr, &error);
    }
    // At most four bytes per UTF-16 unit in any code page ICU has.
    std::string out(size_t(unitCount) * 4 + 8, '\0');
    error = U_ZERO_ERROR;
    int32_t written =
        ucnv_fromUChars(converter.handle, out.data(), int32_t(out.size()), units.data(), unitCount, &error);
    if (replaced != nullptr) {
        UErrorCode reset = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.handle, SubstitutePerUnit, nullptr, nullptr, nullptr, &reset);
    }
    if (U_FAILURE(error)) return {};
    out.resize(size_t(written));
    return out.substr(0, out.find('\0'));
}

}  // namespace orva::platform
