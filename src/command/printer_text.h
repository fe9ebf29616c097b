// Printer text under a printer profile: UTF-8 text split into runs that one
// of the profile's tables holds, each run's bytes preceded by the switch to
// its table only where another one is in force, and the columns it takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/bytes.h"
#include "command/printer_profile.h"

namespace orva {

// Which tables are in force on the printer: the single-byte page selected
// with ESC t, and the double-byte encoding switched on (-1: none). Both are
// indexes of the profile's tables.
struct TextState {
    int table = 0;
    int doubleByte = -1;
    int codeSystem = -1;  // the FS C n sent last; -1 before the first

    bool operator==(const TextState& other) const {
        return table == other.table && doubleByte == other.doubleByte && codeSystem == other.codeSystem;
    }
};

// The state after ESC @ on the profile's printer.
TextState StartState(const PrinterProfile& profile);

// One character of UTF-8 text: its code point (U+FFFD for a malformed
// sequence) and the bytes it takes in the text (at least 1).
struct Utf8Char {
    char32_t code = 0;
    size_t length = 1;
};
Utf8Char NextChar(std::string_view text, size_t at);
// The UTF-8 of one code point: NextChar's inverse, for naming a character.
std::string Utf8Of(char32_t code);

// UTF-8 text of templates and data as printer text under a profile: the text
// up to its first NUL. (Without a profile it is converted to the code page.)
std::string ProfileText(const std::string& utf8);

// Encodes UTF-8 printer text for the profile's printer. Pure and immutable:
// one encoder may serve several threads.
class TextEncoder {
public:
    // profile must outlive the encoder.
    explicit TextEncoder(const PrinterProfile& profile);

    // The columns text takes on paper: one for each character a single-byte
    // page holds (ASCII among them) and for each that no table holds (it
    // prints as the replacement), two for a double-byte one. Control bytes
    // take none.
    int Columns(std::string_view text) const;

    // The length in bytes of the head of text that fits in budget columns,
    // never inside a character.
    size_t FitBytes(std::string_view text, long long budget) const;

    // Appends the bytes of text to out, with the switches from state to the
    // tables its runs need (the fewest: a run stays in the table in force
    // while that holds it, else goes to the table that holds the longest run
    // from there), and leaves in state what is in force after it. A
    // character no table holds prints as the profile's replacement and is
    // added once, in UTF-8, to *unprintable (null allowed).
    void Encode(std::string_view text, TextState& state, Bytes& out, std::string* unprintable = nullptr) const;

    // The characters of text that no table holds, once each, in UTF-8.
    std::string Unprintable(std::string_view text) const;

    // text in the encoding of the profile's QR codes (UTF-8, or one of its
    // tables, characters it lacks as the replacement).
    std::string QrData(const std::string& text) const;

private:
    // Whether table prints code: ASCII and control bytes in every table; a
    // double-byte table only what no usable single-byte page holds, since
    // those print from the page.
    bool Prints(int table, char32_t code) const;
    // Whether some single-byte page that can be used prints code.
    bool OnAPage(char32_t code) const;
    // The columns of one character (not ASCII, not a control byte).
    int ColumnsOf(char32_t code) const;
    // The table the character at `at` prints from, given what is in force;
    // -1 when no table holds it.
    int TableFor(std::string_view text, size_t at, const TextState& state) const;
    // Among candidates, the one whose run from `at` is the longest (the first on a tie).
    int LongestRun(std::string_view text, size_t at, const std::vector<int>& candidates) const;
    void SwitchTo(int table, TextState& state, Bytes& out) const;

    CharacterRoute RouteOf(char32_t code) const {
        return code < kRoutedCharacters ? (*routes_)[code] : CharacterRoute{};
    }

    const PrinterProfile& profile_;
    // The profile's routes, or the encoder's own for a profile made without them.
    CharacterRoutes ownRoutes_;
    const CharacterRoutes* routes_ = nullptr;
    std::vector<int> pages_;        // the single-byte tables, in order of preference
    std::vector<int> doubleBytes_;  // the double-byte ones
    // A double-byte encoding that is always on hides the single-byte pages:
    // bytes from 0x80 up are its lead bytes.
    bool pagesUsable_ = true;
};

}  // namespace orva
