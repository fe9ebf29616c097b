/*
 * Wraps an ICU converter to turn printer bytes into Unicode one character at a time. The
 * constructor opens the converter and makes it stop at bad bytes, which Next then reports as
 * U+FFFD. Next starts afresh on each call, so the caller has to advance by the returned length.
 */
#include "preview/code_page_decoder.h"

#include <stdexcept>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace orva::preview {

void CodePageDecoder::Closer::operator()(UConverter* converter) const noexcept { ucnv_close(converter); }

CodePageDecoder::CodePageDecoder(const std::string& codePage) {
    UErrorCode error = U_ZERO_ERROR;
    converter_.reset(ucnv_open(codePage.c_str(), &error));
    if (U_FAILURE(error) || !converter_) throw std::invalid_argument("unknown code page " + codePage);
    // Illegal bytes stop the conversion, so that they are reported rather than replaced silently.
    error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error)) throw std::invalid_argument("cannot use code page " + codePage);
}

CodePageDecoder::~CodePageDecoder() = default;

DecodedChar CodePageDecoder::Next(const unsigned char* bytes, size_t length) const {
    DecodedChar result;
    if (length == 0) return result;
    // Next is const but changes the converter's state; the reset keeps a character cut in one call
    // from leaking into the next.
    ucnv_resetToUnicode(converter_.get());
    const char* source = reinterpret_cast<const char*>(bytes);
    // A character takes at most 4 bytes in the code pages of printers.
    const char* limit = source + (length < 4 ? length : 4);
    UErrorCode error = U_ZERO_ERROR;
    const UChar32 code = ucnv_getNextUChar(converter_.get(), &source, limit, &error);
    const int taken = int(source - reinterpret_cast<const char*>(bytes));
    // At least one byte counts as taken even after a failure, so that a caller's loop moves on.
    result.length = taken > 0 ? taken : 1;
    if (U_FAILURE(error) || code < 0) {
        result.code = U'\uFFFD';
        result.valid = false;
    } else {
        result.code = char32_t(code);
    }
    return result;
}

}  // namespace orva::preview
