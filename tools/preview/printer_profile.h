// A printer's profile as the preview reads it: the widths of paper it takes,
// its character tables and how they are switched, whether it prints red.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orva::preview {

// One width of roll the printer takes.
struct ProfilePaper {
    int widthMm = 0;  // 58, 80
    int dots = 0;     // printable dots per line (384, 512, 576)
};

// One character table: its name in the profile and the ICU converter that
// decodes its bytes.
struct ProfileTable {
    std::string name;       // "CP858", "Shift_JIS", "GBK"
    std::string converter;  // "cp858", "cp932", "windows-936-2000"
};

// How a double-byte encoding is turned on and off.
enum class DoubleByteSwitch {
    kAlways,      // on from power-on and after ESC @; FS . cannot leave it
    kKanjiMode,   // FS & on, FS . off
    kCodeSystem,  // chosen by FS C n, then FS & on, FS . off
};

struct DoubleByteTable {
    ProfileTable table;
    DoubleByteSwitch switching = DoubleByteSwitch::kKanjiMode;
    int codeSystem = -1;  // the n of FS C n (1: Shift_JIS); kCodeSystem only, -1 otherwise
};

// What a profile says of the printer that changes its printed paper. A
// classic profile prints as a preview without a profile does; nothing else
// of it is read.
struct PrinterProfile {
    bool classic = false;
    // A label printer's ("language" TSPL or ZPL): labels carry their own
    // sizes and encodings, so nothing below is read.
    bool label = false;
    std::vector<ProfilePaper> papers;   // at least one, the usual one first
    std::map<int, ProfileTable> pages;  // the single-byte pages by their ESC t number (0-255)
    int startPage = 0;                  // the ESC t number in force after ESC @; one of pages unless there are none
    std::vector<DoubleByteTable> doubleByte;  // in the profile's order
    int startDoubleByte = -1;                 // the index in doubleByte on after ESC @, -1 for none
    bool red = false;                         // prints a second colour; without, red dots print black
    bool starPrnt = false;                    // speaks StarPRNT ("language"), else ESC/POS

    // The printable dots of the roll of paperMm millimetres: that paper's,
    // else the usual paper's.
    int RollDots(int paperMm) const;
};

// Reads the JSON text of a profile (as orva_pos_printer_profile gives it):
// "classic", then "papers", "codePages", "startPage", "doubleByte",
// "startDoubleByte", "red", the "converters" of every table it names and,
// where it is there, "language".
// Throws std::invalid_argument, saying which member is missing or wrong,
// for text that is not JSON or not such a profile. Whether ICU knows the
// converters is not checked here.
PrinterProfile ReadPrinterProfile(std::string_view json);

}  // namespace orva::preview
