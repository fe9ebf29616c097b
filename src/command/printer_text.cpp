/*
 * Decodes UTF-8 one character at a time and looks each one up in the profile's routes to measure,
 * cut, encode or list text. Measuring and encoding read the same routes, so the columns counted
 * match the kind of table a character prints from. While encoding, TableFor picks the table,
 * SwitchTo sends the commands that bring it into force, and the character's code follows. What is
 * in force lives in the caller's TextState: it begins as StartState and has to go through the
 * Encode calls in printing order, or a needed switch would be left out.
 */
#include "command/printer_text.h"

#include <algorithm>

namespace orva {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kFs = 0x1C;
constexpr uint8_t kGs = 0x1D;

bool IsAsciiOrControl(char32_t code) { return code < 0x80; }
bool IsControl(char32_t code) { return code < 0x20 || code == 0x7F; }


// A plain substring search is enough: in valid UTF-8 the bytes of one character cannot match
// inside another or across two.
void AddOnce(std::string& listed, char32_t code) {
    const std::string character = Utf8Of(code);
    if (listed.find(character) == std::string::npos) listed += character;
}

// The high byte goes first: 0xD6D0 of a double-byte table gives D6 D0, while 0x82 of a single-byte
// page gives 82 alone.
void AppendCharacter(const CharacterTable& table, uint16_t bytes, Bytes& out) {
    if (table.IsDoubleByte()) out.push_back(uint8_t(bytes >> 8));
    out.push_back(uint8_t(bytes & 0xFF));
}

}  // namespace

// Example: U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates and values past
// U+10FFFF are not checked for here.
std::string Utf8Of(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xF0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3F));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
    return text;
}

// An always-on encoding overrides the profile's startDoubleByte, since ESC @ does not leave it.
// The code system stays -1, so the first switch to a kCodeSystem table sends its FS C n.
TextState StartState(const PrinterProfile& profile) {
    TextState state;
    // A start index that is out of range or names a double-byte table becomes -1, so the first
    // character that needs a page selects one explicitly.
    const bool onAPage = profile.startTable >= 0 && size_t(profile.startTable) < profile.tables.size() &&
                         !profile.tables[size_t(profile.startTable)].IsDoubleByte();
    state.table = onAPage ? profile.startTable : -1;
    state.doubleByte = profile.startDoubleByte;
    for (size_t i = 0; i < profile.tables.size(); ++i)
        if (profile.tables[i].IsDoubleByte() && profile.tables[i].switching == DoubleByteSwitch::kAlwaysOn)
            state.doubleByte = int(i);
    return state;
}

// `at` must lie inside text. A malformed sequence consumes one byte, so decoding resumes at the
// very next byte and a valid character after a stray lead byte is kept.
Utf8Char NextChar(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;  // the smallest code point of the length: shorter is an overlong form
    // C0 and C1 are left out because they could begin nothing but overlong forms of ASCII; F5 and
    // up would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    // A sequence cut off by the end of text gives one U+FFFD for each byte left.
    if (at + length > text.size()) return {0xFFFD, 1};
    for (size_t i = 1; i < length; ++i) {
        const unsigned char trail = byte(at + i);
        if ((trail & 0xC0) != 0x80) return {0xFFFD, 1};
        code = (code << 6) | (trail & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the least 0x800,
    // and ED A0 80 to the surrogate U+D800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0xFFFD, 1};
    return {code, length};
}

// Without a NUL, find returns npos and substr keeps the whole text.
std::string ProfileText(const std::string& utf8) { return utf8.substr(0, utf8.find('\0')); }

TextEncoder::TextEncoder(const PrinterProfile& profile) : profile_(profile) {
    if (profile.routes.size() == kRoutedCharacters) {
        routes_ = &profile.routes;
    } else {
        ownRoutes_ = RoutesOf(profile);
        routes_ = &ownRoutes_;
    }
    for (size_t i = 0; i < profile.tables.size(); ++i) {
        const CharacterTable& table = profile.tables[i];
        if (table.IsDoubleByte()) {
            doubleBytes_.push_back(int(i));
            if (table.switching == DoubleByteSwitch::kAlwaysOn) pagesUsable_ = false;
        } else {
            pages_.push_back(int(i));
        }
    }
    // Done after the loop because the always-on table may come after pages already listed.
    if (!pagesUsable_) pages_.clear();
}

bool TextEncoder::OnAPage(char32_t code) const { return RouteOf(code).page >= 0; }

// Refusing a character that a page holds is what ends a double-byte run and sends the text back to
// the page.
bool TextEncoder::Prints(int table, char32_t code) const {
    if (IsAsciiOrControl(code)) return true;
    const CharacterTable& held = profile_.tables[size_t(table)];
    if (!held.IsDoubleByte()) return held.characters.count(code) != 0;
    const CharacterRoute route = RouteOf(code);
    if (route.page >= 0 || route.doubleByte < 0) return false;
    // The route names the first double-byte table that holds the character, so a later table has
    // to be looked up itself.
    return route.doubleByte == table || held.characters.count(code) != 0;
}

int TextEncoder::ColumnsOf(char32_t code) const {
    const CharacterRoute route = RouteOf(code);
    if (route.page >= 0) return 1;
    return route.doubleByte >= 0 ? 2 : 1;  // 1: the replacement
}

int TextEncoder::Columns(std::string_view text) const {
    int columns = 0;
    for (size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            columns += IsControl(byte) ? 0 : 1;
            ++at;
            continue;
        }
        const Utf8Char c = NextChar(text, at);
        columns += ColumnsOf(c.code);
        at += c.length;
    }
    return columns;
}

// Example: with a budget of 3 and two double-byte characters of three bytes each, the first leaves
// 1 column, the second needs 2, and the result is 3 bytes. Control bytes cost nothing, so they
// still fit at budget 0; a negative budget gives 0.
size_t TextEncoder::FitBytes(std::string_view text, long long budget) const {
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        Utf8Char c{byte, 1};
        int columns = IsControl(byte) ? 0 : 1;
        if (byte >= 0x80) {
            c = NextChar(text, at);
            columns = ColumnsOf(c.code);
        }
        if (budget < columns) break;
        budget -= columns;
        at += c.length;
    }
    return at;
}

// ASCII counts towards every candidate's run, so a space or digit between two foreign words does
// not end it. The strict comparison below keeps the earlier candidate on a tie, which preserves
// the order of preference.
int TextEncoder::LongestRun(std::string_view text, size_t at, const std::vector<int>& candidates) const {
    int best = -1;
    size_t bestEnd = 0;
    for (int table : candidates) {
        size_t end = at;
        while (end < text.size()) {
            const Utf8Char c = NextChar(text, end);
            if (!Prints(table, c.code)) break;
            end += c.length;
        }
        if (end > bestEnd) {
            best = table;
            bestEnd = end;
        }
    }
    return best;
}

// Tries what is in force first, then the pages, then the double-byte tables. LongestRun is reached
// when a switch is needed anyway, so its look ahead picks the table that postpones the next one.
int TextEncoder::TableFor(std::string_view text, size_t at, const TextState& state) const {
    const char32_t code = NextChar(text, at).code;
    // Most characters are held by what is in force.
    if (state.doubleByte >= 0) {
        if (Prints(state.doubleByte, code)) return state.doubleByte;
    } else if (pagesUsable_ && state.table >= 0 && profile_.tables[size_t(state.table)].characters.count(code) != 0) {
        return state.table;
    }
    const CharacterRoute route = RouteOf(code);
    if (route.page < 0 && route.doubleByte < 0) return -1;
    std::vector<int> holding;
    if (route.page >= 0)
        for (int page : pages_)
            if (profile_.tables[size_t(page)].characters.count(code) != 0) holding.push_back(page);
    if (!holding.empty()) {
        // The page in force serves for nothing but FS . when a double-byte mode hides it.
        if (std::find(holding.begin(), holding.end(), state.table) != holding.end()) return state.table;
        return LongestRun(text, at, holding);
    }
    for (int table : doubleBytes_)
        if (profile_.tables[size_t(table)].characters.count(code) != 0) holding.push_back(table);
    if (holding.empty()) return -1;
    if (std::find(holding.begin(), holding.end(), state.doubleByte) != holding.end()) return state.doubleByte;
    return LongestRun(text, at, holding);
}

// Each command sent is recorded in state at once; the two must change together, as later calls
// leave out whatever state says is in force.
void TextEncoder::SwitchTo(int table, TextState& state, Bytes& out) const {
    const CharacterTable& target = profile_.tables[size_t(table)];
    if (!target.IsDoubleByte()) {
        // state.table survives double-byte mode, so going back to the same page costs FS . and no
        // new ESC t.
        if (state.doubleByte >= 0) {
            out.insert(out.end(), {kFs, '.'});  // FS .: double-byte mode off
            state.doubleByte = -1;
        }
        if (state.table != table) {
            if (profile_.language == PrinterLanguage::kStarPrnt)
                out.insert(out.end(), {kEsc, kGs, 't', uint8_t(target.number)});  // ESC GS t n: Star's code page
            else
                out.insert(out.end(), {kEsc, 't', uint8_t(target.number)});  // ESC t n: code table
            state.table = table;
        }
        return;
    }
    if (state.doubleByte == table) return;
    if (state.doubleByte >= 0) out.insert(out.end(), {kFs, '.'});  // leave the other encoding first
    // The code system is remembered past FS ., so entering the same encoding again sends just FS
    // &.
    if (target.switching == DoubleByteSwitch::kCodeSystem && state.codeSystem != target.number) {
        out.insert(out.end(), {kFs, 'C', uint8_t(target.number)});  // FS C n: Kanji code system
        state.codeSystem = target.number;
    }
    if (target.switching != DoubleByteSwitch::kAlwaysOn) out.insert(out.end(), {kFs, '&'});  // FS &: on
    state.doubleByte = table;
}

void TextEncoder::Encode(std::string_view text, TextState& state, Bytes& out, std::string* unprintable) const {
    for (size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {  // ASCII prints alike in every table and mode
            out.push_back(byte);
            ++at;
            continue;
        }
        const Utf8Char c = NextChar(text, at);
        const int table = TableFor(text, at, state);
        if (table < 0) {
            // The replacement goes out without a switch and leaves state alone; it counts as one
            // column in ColumnsOf too.
            out.push_back(uint8_t(profile_.replacement));
            if (unprintable != nullptr) AddOnce(*unprintable, c.code);
        } else {
            SwitchTo(table, state, out);
            const CharacterTable& held = profile_.tables[size_t(table)];
            // at() finds the character because TableFor returns a table that holds it, provided
            // the routes were made from the tables as they are now.
            AppendCharacter(held, held.characters.at(c.code), out);
        }
        at += c.length;
    }
}

// Needs no TextState: whether some table holds a character does not depend on what is in force.
std::string TextEncoder::Unprintable(std::string_view text) const {
    std::string listed;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        const CharacterRoute route = RouteOf(c.code);
        if (!IsAsciiOrControl(c.code) && route.page < 0 && route.doubleByte < 0) AddOnce(listed, c.code);
        at += c.length;
    }
    return listed;
}

// Looks in the one named table and not in the routes, since a QR code's data carries no table
// switches. A letter that printed text takes from a page is therefore written here in its
// double-byte form when the table is a double-byte one.
std::string TextEncoder::QrData(const std::string& text) const {
    const int table = profile_.TableNamed(profile_.qrEncoding);
    if (table < 0) return text;  // UTF-8: what the scanners of most printers' QR codes read
    const CharacterTable& encoding = profile_.tables[size_t(table)];
    Bytes bytes;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        const auto found = encoding.characters.find(c.code);
        if (IsAsciiOrControl(c.code)) {
            bytes.push_back(uint8_t(c.code));
        } else if (found != encoding.characters.end()) {
            AppendCharacter(encoding, found->second, bytes);
        } else {
            bytes.push_back(uint8_t(profile_.replacement));
        }
        at += c.length;
    }
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace orva
