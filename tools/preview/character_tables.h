// The character tables of a printer with a profile, and which of them are in
// force while a receipt prints.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "preview/code_page_decoder.h"
#include "preview/printed_text.h"
#include "preview/printer_profile.h"
#include "preview/warnings.h"

namespace orva::preview {

// The single-byte pages and double-byte encodings of one printer, each with
// its decoder, opened once for a preview, and the state the printer's table
// commands change. Outside the double-byte mode each byte is one half-width
// character of the page in force; in it a byte below 0x80 is one half-width
// character of that page and a byte from 0x80 up starts a full-width
// character of two bytes of the encoding in force.
class CharacterTables {
public:
    // The tables of a profile that is not the classic one, in force as after
    // ESC @. Throws std::invalid_argument naming a converter ICU does not know.
    explicit CharacterTables(const PrinterProfile& profile);

    // ESC @: the profile's start page; double-byte mode on with its
    // always-on encoding, else its start encoding, else off; no code system
    // chosen.
    void Reset();
    // ESC t n. A page the printer lacks adds a warning and changes nothing.
    void SelectPage(int n, Warnings& warnings);
    // FS C n: n 1 or 0x31 chooses the Shift_JIS code system (the profile's
    // "FS C" encoding of code system 1) for FS &, at once when the mode is on
    // in a code system; 0 or 0x30 (JIS) is not drawn and changes nothing;
    // each refusal adds a warning.
    void SelectCodeSystem(int n, Warnings& warnings);
    // FS &: on in the code system FS C chose, else in the profile's first
    // "FS &" or "FS C" encoding; a printer without one adds a warning.
    void EnterDoubleByte(Warnings& warnings);
    // FS .: back to the page; an always-on encoding stays on, with a warning.
    void LeaveDoubleByte(Warnings& warnings);

    // Printer text as characters in the tables in force. A byte no table in
    // force defines, a pair the encoding does not define and a lead byte cut
    // by the end of the text print as "?" and add a warning.
    std::vector<PrintedChar> Split(std::string_view bytes, Warnings& warnings) const;
    // The same one byte a character in the page in force, whatever the
    // mode: the human-readable text of barcodes.
    std::vector<PrintedChar> SplitSingleByte(std::string_view bytes, Warnings& warnings) const;

private:
    struct Table {
        std::string name;
        std::unique_ptr<CodePageDecoder> decoder;  // a pointer: decoders are neither copied nor moved
    };
    struct Encoding {
        Table table;
        DoubleByteSwitch switching;
        int codeSystem;
    };

    PrintedChar HalfWidth(const unsigned char* byte, Warnings& warnings) const;
    // The first encoding FS & turns on ("FS &" or "FS C"), -1 for none.
    int FirstSwitchable() const;

    std::map<int, Table> pages_;  // by ESC t number
    std::vector<Encoding> encodings_;
    int startPage_;
    int startEncoding_;  // -1 for none
    int alwaysOn_;       // the always-on encoding, -1 for none

    const Table* page_ = nullptr;  // in force; null for a printer without pages
    int on_ = -1;                  // the encoding in force, -1 outside the double-byte mode
    int chosen_ = -1;              // the code system's encoding FS C chose, -1 for none
};

}  // namespace orva::preview
