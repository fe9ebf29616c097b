/*
 * Turns printer text into characters as a profile's tables define them. The constructor opens a
 * decoder for each table; the table commands then change just three pieces of state: the page, the
 * encoding in force and the encoding FS C chose. Split reads that state without changing it, so
 * text must be split before a later command is carried out.
 */
#include "preview/character_tables.h"

#include <stdexcept>

namespace orva::preview {

namespace {

// The decoder of a table, or the refusal naming the table.
std::unique_ptr<CodePageDecoder> OpenDecoder(const ProfileTable& table) {
    try {
        return std::make_unique<CodePageDecoder>(table.converter);
    } catch (const std::invalid_argument& error) {
        // The decoder knows just the converter's name, so the table's name is added here to show
        // which profile entry is wrong.
        throw std::invalid_argument("printer profile: the table " + table.name + ": " + error.what());
    }
}

// The bytes of FS C n for each code system: 0 or "0" JIS, 1 or "1" Shift_JIS.
struct CodeSystemByte {
    int n;
    int codeSystem;
};
const CodeSystemByte kCodeSystemBytes[] = {{0, 0}, {'0', 0}, {1, 1}, {'1', 1}};
constexpr int kJis = 0;

}  // namespace

CharacterTables::CharacterTables(const PrinterProfile& profile)
    : startPage_(profile.startPage), startEncoding_(profile.startDoubleByte), alwaysOn_(-1) {
    for (const auto& [number, page] : profile.pages)
        pages_[number] = {page.name, OpenDecoder(page)};
    for (const DoubleByteTable& encoding : profile.doubleByte) {
        // The size before the push is the index this encoding is about to get; the first always-on
        // one wins. The profile's order must be kept, as startEncoding_ is an index into the same
        // list.
        if (encoding.switching == DoubleByteSwitch::kAlways && alwaysOn_ < 0) alwaysOn_ = int(encodings_.size());
        encodings_.push_back({{encoding.table.name, OpenDecoder(encoding.table)}, encoding.switching,
                              encoding.codeSystem});
    }
    // Must come last: it looks up the start page in pages_ and keeps a pointer to it.
    Reset();
}

void CharacterTables::Reset() {
    const auto page = pages_.find(startPage_);
    page_ = page == pages_.end() ? nullptr : &page->second;
    // An always-on encoding takes precedence over the profile's start encoding.
    on_ = alwaysOn_ >= 0 ? alwaysOn_ : startEncoding_;
    chosen_ = -1;
}

int CharacterTables::FirstSwitchable() const {
    for (size_t i = 0; i < encodings_.size(); ++i)
        if (encodings_[i].switching != DoubleByteSwitch::kAlways) return int(i);
    return -1;
}

void CharacterTables::SelectPage(int n, Warnings& warnings) {
    const auto page = pages_.find(n);
    if (page == pages_.end()) {
        warnings.Add("ESC t " + std::to_string(n) + ": the printer has no such table");
        return;
    }
    page_ = &page->second;
}

void CharacterTables::SelectCodeSystem(int n, Warnings& warnings) {
    const std::string command = "FS C " + std::to_string(n);
    int codeSystem = -1;
    // Both forms match: 1 and '1' (49) give code system 1, while 2 matches nothing and leaves -1.
    for (const CodeSystemByte& known : kCodeSystemBytes)
        if (known.n == n) codeSystem = known.codeSystem;
    if (codeSystem < 0) {
        warnings.Add(command + ": no such code system, ignored");
        return;
    }
    int chosen = -1;
    for (size_t i = 0; i < encodings_.size() && chosen < 0; ++i)
        if (encodings_[i].switching == DoubleByteSwitch::kCodeSystem && encodings_[i].codeSystem == codeSystem)
            chosen = int(i);
    if (chosen < 0) {
        warnings.Add(command + (codeSystem == kJis ? ": the JIS code system is not drawn"
                                                   : ": the printer has no such code system"));
        return;
    }
    chosen_ = chosen;
    // Outside the double-byte mode the choice is just remembered for the next FS &. An encoding of
    // another kind in force also stays until then.
    if (on_ >= 0 && encodings_[size_t(on_)].switching == DoubleByteSwitch::kCodeSystem) on_ = chosen_;
}

void CharacterTables::EnterDoubleByte(Warnings& warnings) {
    const int encoding = chosen_ >= 0 ? chosen_ : FirstSwitchable();
    if (encoding >= 0) {
        on_ = encoding;
    } else if (alwaysOn_ < 0) {
        warnings.Add("FS &: the printer has no double-byte characters");
    }
}

void CharacterTables::LeaveDoubleByte(Warnings& warnings) {
    if (alwaysOn_ >= 0) {
        warnings.Add("FS .: the printer's " + encodings_[size_t(alwaysOn_)].table.name + " characters are always on");
        // Also undoes an FS & that had put a switchable encoding in force.
        on_ = alwaysOn_;
        return;
    }
    on_ = -1;
}

PrintedChar CharacterTables::HalfWidth(const unsigned char* byte, Warnings& warnings) const {
    if (page_ == nullptr) {
        // Without a page, ASCII stands for itself; with one, even bytes below 0x80 go through its
        // decoder, since a page may define them differently.
        if (*byte < 0x80) return {char32_t(*byte), false};
        warnings.Add("byte " + HexBytes(byte, 1) + ": the printer has no single-byte code page: printed as ?");
        return {U'?', false};
    }
    const DecodedChar c = page_->decoder->Next(byte, 1);
    if (c.valid) return {c.code, false};
    warnings.Add("byte " + HexBytes(byte, 1) + " is no character of " + page_->name + ": printed as ?");
    return {U'?', false};
}

std::vector<PrintedChar> CharacterTables::Split(std::string_view bytes, Warnings& warnings) const {
    if (on_ < 0) return SplitSingleByte(bytes, warnings);
    const Table& encoding = encodings_[size_t(on_)].table;
    std::vector<PrintedChar> chars;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    // Bytes 41 C4 E3 C4 give a half-width character, one pair, and a half-width ? for the last
    // byte, which has no partner. The second byte of a pair is not tested against 0x80, because
    // encodings such as GBK use lower values there.
    while (at < bytes.size()) {
        if (data[at] < 0x80) {
            chars.push_back(HalfWidth(data + at, warnings));
            ++at;
        } else if (at + 1 == bytes.size()) {
            warnings.Add("bytes " + HexBytes(data + at, 1) + " cut at the end of a text of " + encoding.name +
                         ": printed as ?");
            chars.push_back({U'?', false});
            ++at;
        } else {
            // The printer takes the pair as one character, whatever the encoding makes of it.
            const DecodedChar c = encoding.decoder->Next(data + at, 2);
            // A valid result of length 1 is refused too: in Shift_JIS, B1 is a character by
            // itself, but the pair B1 41 prints as one full-width ?.
            if (c.valid && c.length == 2) {
                chars.push_back({c.code, true});
            } else {
                warnings.Add("bytes " + HexBytes(data + at, 2) + " are no character of " + encoding.name +
                             ": printed as ?");
                chars.push_back({U'?', true});
            }
            at += 2;
        }
    }
    return chars;
}

std::vector<PrintedChar> CharacterTables::SplitSingleByte(std::string_view bytes, Warnings& warnings) const {
    std::vector<PrintedChar> chars;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Passing one byte at a time keeps a lead byte from taking its neighbour, so the result has as
    // many characters as the text has bytes.
    for (size_t at = 0; at < bytes.size(); ++at) chars.push_back(HalfWidth(data + at, warnings));
    return chars;
}

}  // namespace orva::preview
