/*
 * Copies a text byte by byte and spells out the control characters a terminal might act on.
 * TerminalText does this for plain text; JsonWithoutRawControls uses just the escapes JSON can
 * read back, so its result must not be passed through the first.
 */
#include "terminal_text.h"

#include <cstdio>

namespace orva::cli {

namespace {

constexpr unsigned char kDel = 0x7F;
constexpr unsigned char kC1Lead = 0xC2;  // UTF-8 lead byte of U+0080 to U+00BF

bool IsC1Trail(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

std::string Escape(const char* format, unsigned value) {
    char spelled[8];
    std::snprintf(spelled, sizeof spelled, format, value);
    return spelled;
}

}  // namespace

std::string TerminalText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == kDel) {
            shown += Escape("\\x%02x", byte);
        } else if (byte == kC1Lead && at + 1 < text.size() && IsC1Trail(static_cast<unsigned char>(text[at + 1]))) {
            shown += Escape("\\u%04x", static_cast<unsigned char>(text[++at]));
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

std::string JsonWithoutRawControls(std::string_view json) {
    std::string shown;
    shown.reserve(json.size());
    for (std::size_t at = 0; at < json.size(); ++at) {
        const auto byte = static_cast<unsigned char>(json[at]);
        if (byte == kDel) {
            // JSON has no \x escape, so DEL takes the four-digit form here.
            shown += "\\u007f";
        } else if (byte == kC1Lead && at + 1 < json.size() && IsC1Trail(static_cast<unsigned char>(json[at + 1]))) {
            shown += Escape("\\u%04x", static_cast<unsigned char>(json[++at]));
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

}  // namespace orva::cli
