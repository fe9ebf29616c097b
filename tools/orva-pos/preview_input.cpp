#include "preview_input.h"

#include "hex.h"
#include "terminal_text.h"

namespace orva::cli {

namespace {

// The bytes that start ESC/POS commands: ESC, FS, GS and DLE.
bool IsEscPosCommandByte(char c) { return c == '\x1B' || c == '\x1C' || c == '\x1D' || c == '\x10'; }

bool IsHexOrBlank(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == ' ' || c == '\t' ||
           c == '\r' || c == '\n';
}

// Where the hexadecimal text at the end of bytes starts, at a line's start;
// npos when the end holds none.
size_t TrailingHexStart(std::string_view bytes) {
    size_t start = bytes.size();
    while (start > 0 && IsHexOrBlank(bytes[start - 1])) --start;
    // A line ending in digits ("= 128.500000") is not where the hexadecimal text begins.
    if (start > 0 && bytes[start - 1] != '\n') {
        const size_t lineEnd = bytes.find('\n', start);
        if (lineEnd == std::string_view::npos) return std::string_view::npos;
        start = lineEnd + 1;
    }
    return IsHexText(bytes.substr(start)) ? start : std::string_view::npos;
}

// A JSON object or array: its first character after blanks opens one, its
// last closes it.
bool LooksLikeJson(std::string_view bytes) {
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    const size_t last = bytes.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    return (bytes[first] == '{' && bytes[last] == '}') || (bytes[first] == '[' && bytes[last] == ']');
}

}  // namespace

std::optional<std::string> WhyNotPreviewInput(std::string_view bytes, bool forced) {
    if (IsHexText(bytes)) return std::nullopt;
    for (char c : bytes)
        if (IsEscPosCommandByte(c)) return std::nullopt;
    const size_t hexStart = TrailingHexStart(bytes);
    if (hexStart != std::string_view::npos && hexStart > 0) {
        const std::string_view before = bytes.substr(0, hexStart);
        size_t lines = 0;
        for (char c : before) lines += c == '\n' ? 1 : 0;
        const std::string_view first = before.substr(0, before.find('\n'));
        return "the input is hexadecimal text after " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
               " of other text (the first: \"" + TerminalText(std::string(first.substr(0, 60))) +
               "\"): give the hexadecimal text alone (orva-pos render writes no trace lines without --trace)";
    }
    // Plain text is a receipt that prints its lines; a JSON text is a record or
    // ticket data given in place of what render made of them.
    if (forced || !LooksLikeJson(bytes)) return std::nullopt;
    return std::string("the input is a JSON text, neither ESC/POS (it holds no ESC, FS, GS or DLE command), nor TSPL "
                       "(it does not start with a label command such as SIZE), nor hexadecimal text (\"1B 40 ...\"): "
                       "a template record or ticket data is drawn by orva-pos render RECORD DATA --preview PNG");
}

}  // namespace orva::cli
