// Printer text bytes back to Unicode characters, one character at a time.
#pragma once

#include <memory>
#include <string>

struct UConverter;

namespace orva::preview {

// One character read from printer text.
struct DecodedChar {
    char32_t code = U'?';  // the character; U+FFFD when the bytes are not one of the code page
    int length = 1;        // bytes taken, at least 1
    bool valid = true;     // false: an illegal or cut byte sequence
};

// Decodes the bytes of a printer code page (an ICU converter name: "GBK" for
// code page 936, the library's default) character by character. A character
// of one byte prints half-width, one of several bytes full-width.
class CodePageDecoder {
public:
    // Throws std::invalid_argument when ICU knows no such code page.
    explicit CodePageDecoder(const std::string& codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Reads the character at the start of bytes (length > 0). A sequence cut
    // by the end of the range, or one the code page does not define, gives
    // valid = false and takes the bytes ICU consumed (at least one).
    DecodedChar Next(const unsigned char* bytes, size_t length) const;

private:
    struct Closer {
        void operator()(UConverter* converter) const noexcept;
    };
    std::unique_ptr<UConverter, Closer> converter_;
};

}  // namespace orva::preview
