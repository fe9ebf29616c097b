#include "platform/code_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "platform/settings.h"

namespace orva::platform {

namespace {

// The conversion's buffers on the stack, in UTF-16 units and in bytes: a
// printed text of a receipt is a line at most, far below them.
constexpr size_t kStackUnits = 512;
constexpr size_t kStackBytes = 4 * kStackUnits + 8;

// Whether the first length bytes of text are all ASCII.
bool IsAscii(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Where the conversion running on this thread names the characters it
// replaces (null when it does not name them). The thread's converter carries
// its address as the context of its callback, set once when it is opened, so
// that a conversion only sets the pointer.
thread_local std::string* namingInto = nullptr;

// Writes one "?" per UTF-16 unit of a character the code page cannot take;
// with a context (the address of a namingInto) that points at a text, adds
// the character to that text in UTF-8, once.
void SubstitutePerUnit(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t length,
                       UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    std::string* replaced = context != nullptr ? *static_cast<std::string* const*>(context) : nullptr;
    if (replaced != nullptr) {
        char character[U8_MAX_LENGTH];
        int32_t size = 0;
        U8_APPEND_UNSAFE(character, size, codePoint);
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
    ucnv_setFromUCallBack(converter.get(), SubstitutePerUnit, &namingInto, nullptr, nullptr, &error);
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

bool KnowsCodePage(const std::string& codePage) { return OpenConverter(codePage) != nullptr; }

std::string PrinterCodePage() { return settings::CodePage(); }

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
    // The text ends at its first NUL; read in place, not copied.
    const size_t length = std::min(utf8.find('\0'), utf8.size());
    if (length == 0) return {};
    const Converter converter = ConverterFor(codePage);
    if (converter.handle == nullptr) return {};
    // Most printed text is ASCII, which such a code page leaves as it is.
    if (converter.keepsAscii && IsAscii(utf8.data(), length)) return utf8.substr(0, length);

    // UTF-8 to UTF-16; malformed input becomes U+FFFD, which no 8-bit code page has.
    // A text of a cell or a line fits the buffers on the stack; a longer one gets its own.
    const size_t unitRoom = length + 1;
    UChar unitsOnStack[kStackUnits];
    std::vector<UChar> unitsOnHeap(unitRoom > kStackUnits ? unitRoom : 0);
    UChar* units = unitRoom > kStackUnits ? unitsOnHeap.data() : unitsOnStack;
    int32_t unitCount = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units, int32_t(unitRoom), &unitCount, utf8.data(), int32_t(length), 0xFFFD, nullptr,
                         &error);
    if (U_FAILURE(error)) return {};

    ucnv_resetFromUnicode(converter.handle);
    // The converter is the thread's; it names the replaced characters for this call only.
    namingInto = replaced;
    // At most four bytes per UTF-16 unit in any code page ICU has.
    const size_t byteRoom = size_t(unitCount) * 4 + 8;
    char bytesOnStack[kStackBytes];
    std::vector<char> bytesOnHeap(byteRoom > kStackBytes ? byteRoom : 0);
    char* bytes = byteRoom > kStackBytes ? bytesOnHeap.data() : bytesOnStack;
    error = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(converter.handle, bytes, int32_t(byteRoom), units, unitCount, &error);
    namingInto = nullptr;
    if (U_FAILURE(error)) return {};
    // The converted text ends at its first NUL, as the text it came from.
    const char* const begin = bytes;
    return std::string(begin, std::find(begin, begin + written, '\0'));
}

}  // namespace orva::platform
