// Byte sequences of a code page decoded by ICU.
#include "platform/code_page_decoder.h"

#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

namespace orva::platform {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};

}  // namespace

SequenceDecoder OpenSequenceDecoder(const std::string& codePage) {
    UErrorCode error = U_ZERO_ERROR;
    std::shared_ptr<UConverter> converter(ucnv_open(codePage.c_str(), &error), ConverterCloser());
    if (U_FAILURE(error) || !converter) return nullptr;
    // A byte the code page does not map is an error, not a substitute character.
    error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error)) return nullptr;
    return [converter](const char* bytes, size_t length, char32_t& character) {
        UChar units[8];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        // Flushed: a lead byte alone is a truncated character, an error.
        const int32_t count = ucnv_toUChars(converter.get(), units, 8, bytes, int32_t(length), &status);
        if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || count <= 0) return false;
        UChar32 decoded = 0;
        int32_t at = 0;
        U16_NEXT(units, at, count, decoded);
        if (at != count) return false;  // more than one character
        character = char32_t(decoded);
        return true;
    };
}

}  // namespace orva::platform
