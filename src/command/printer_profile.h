// A printer model's facts as data: the paper it takes, its character tables
// and how they are switched, the picture commands it knows, what it has. The
// receipt builder reads them to speak to that model; nothing in the walk
// branches on a model. Made by the profile reader (render/printer_profiles.h)
// from the built-in table or a file, and never changed after it is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orva {

// One paper width the printer takes.
struct PaperSize {
    int widthMm = 0;       // the roll: 58, 80
    int dots = 0;          // printable dots per line (384, 512, 576)
    int columnsFontA = 0;  // half-width characters of font A (12 x 24 dots) per line
    int columnsFontB = 0;  // of font B; 0 when the model has none
};

// How a double-byte encoding is switched on and off.
enum class DoubleByteSwitch {
    kAlwaysOn,    // on from power-on and after ESC @; no command leaves it
    kKanjiMode,   // FS & on, FS . off
    kCodeSystem,  // FS C n selects the code system (once a receipt), then FS & on, FS . off
};

// One character table of the printer, with the characters it holds.
struct CharacterTable {
    enum class Kind { kSingleByte, kDoubleByte };
    Kind kind = Kind::kSingleByte;
    // ESC t n of a single-byte page (0-255); FS C n of a code system (kCodeSystem only).
    int number = 0;
    std::string name;      // as the profile names it: "CP858", "GBK", "Shift_JIS"
    std::string codePage;  // the converter that decodes it: "cp858", "windows-936-2000"
    DoubleByteSwitch switching = DoubleByteSwitch::kKanjiMode;  // double-byte tables only
    // Each character the table holds beyond ASCII, and its bytes: one byte
    // (0x80-0xFF) of a single-byte page, lead << 8 | trail of a double-byte
    // one. ASCII (0x20-0x7E) prints as itself in every table.
    std::unordered_map<char32_t, uint16_t> characters;

    bool IsDoubleByte() const { return kind == Kind::kDoubleByte; }
};

// Where a character prints from: the first single-byte page (in the order
// of preference) and the first double-byte table that hold it, as indexes of
// the profile's tables; -1 for none. A page that cannot be used (an encoding
// always on hides them) holds nothing here.
struct CharacterRoute {
    int16_t page = -1;
    int16_t doubleByte = -1;
};

// The route of each character of the Basic Multilingual Plane, by code point
// (no table holds one beyond it).
using CharacterRoutes = std::vector<CharacterRoute>;
constexpr size_t kRoutedCharacters = 0x10000;

// The picture commands of ESC/POS printers, and StarPRNT's.
enum class PictureCommand {
    kRaster,     // GS v 0: one colour, 8 dots a byte
    kColumn,     // ESC *: columns of 8 or 24 dots
    kGraphics,   // GS ( L: graphics data
    kTwoColour,  // GS u 0: two colours, 4 dots a byte
    kStarRaster, // ESC GS S 1: StarPRNT's raster, one colour, 8 dots a byte
};

// What a single-colour printer does with the red dots of a picture.
enum class RedDots { kBlack, kLeaveOut };

// The command language a printer speaks: the receipt printers' ESC/POS or
// Star's StarPRNT, the label printers' TSPL or ZPL II. A receipt record is
// rendered for a receipt language, a label record for a label one.
enum class PrinterLanguage { kEscPos, kStarPrnt, kTspl, kZpl };

// How the printer is sent text: as printer text in its tables (what they
// lack drawn as pictures), or every line drawn (a printer that prints
// nothing but pictures).
enum class TextOutput { kPrinter, kRaster };

// How a label printer finds the start of each label: the gap between die-cut
// labels, a black mark on the back of the liner, or none (continuous media,
// cut to the label's length).
enum class LabelMedia { kGap, kMark, kContinuous };

// What a label printer is set to where the template says nothing. Unset
// values (-1) send no command, so the printer keeps its own setting.
struct LabelSettings {
    int printWidth = 0;   // dots across the head; 0 for not known
    int darkness = -1;    // 0-30 (ZPL ~SD)
    int speed = -1;       // inches a second, 1-14 (ZPL ^PR)
    LabelMedia media = LabelMedia::kGap;
    // A font downloaded to the printer that prints every character the
    // template holds ("E:NOTOSANSCJK.TTF"), set as ZPL font 0 with ^CW; empty:
    // the resident font, and what it lacks is drawn.
    std::string downloadedFont;
};

// The resolutions a label printer has: 8, 12 or 24 dots a millimetre.
constexpr int kLabelDpis[] = {203, 300, 600};
// Dots a millimetre at one of kLabelDpis (8 for any other).
constexpr int LabelDotsPerMm(int dpi) { return dpi == 600 ? 24 : dpi == 300 ? 12 : 8; }

struct PrinterProfile {
    std::string id;      // "epson", "tm-t88v"
    std::string vendor;  // "Epson"
    std::string model;   // "TM-T88V"
    // The library's own bytes, as every receipt is printed without a
    // profile: the facts below are not used.
    bool classic = false;
    PrinterLanguage language = PrinterLanguage::kEscPos;

    std::vector<PaperSize> papers;  // the widths it takes, the usual one first
    int dpi = 203;

    // The tables, single-byte pages first in order of preference (the ESC t
    // number's order unless the profile says otherwise), then the
    // double-byte encodings. A character is printed from a single-byte page
    // where one holds it, so that Latin and Cyrillic letters never print
    // full-width; from a double-byte one only where no page holds it.
    std::vector<CharacterTable> tables;
    // The page in force after ESC @ (an index of tables); -1 when the profile
    // has no single-byte page (a printer always in a double-byte encoding).
    int startTable = 0;
    int startDoubleByte = -1;  // the double-byte table on after ESC @, -1 for none

    std::vector<PictureCommand> pictures;  // the ones it takes, the preferred first
    RedDots redDots = RedDots::kBlack;     // without red
    bool red = false;                      // prints a second colour (ESC r, GS u 0)
    bool cut = true;
    bool drawer = true;
    bool qr = true;
    bool pdf417 = true;
    bool moduleWidth = true;  // takes GS w, so a barcode can be narrowed to fit
    // How QR data is encoded for the scanners: "UTF-8", or the name of a
    // table of the profile ("GBK").
    std::string qrEncoding = "UTF-8";
    char replacement = '?';  // what prints for a character no table holds
    TextOutput text = TextOutput::kPrinter;
    // The fonts drawn text prefers, before the library's own choice: family
    // names as the system knows them, or paths of font files.
    std::vector<std::string> fonts;
    LabelSettings label;  // label printers only

    // Set once by the reader: tells this profile's results from another's in caches.
    uint64_t serial = 0;
    // Made from the tables by IndexCharacters (the reader does it once per
    // profile); empty until then, and printer text then makes its own.
    CharacterRoutes routes;

    bool PrintsLabels() const { return language == PrinterLanguage::kTspl || language == PrinterLanguage::kZpl; }
    // The paper of widthMm millimetres, or null when the printer takes no such width.
    const PaperSize* PaperFor(int widthMm) const;
    // The paper a receipt of widthMm is laid out on: that width's, else the usual one.
    const PaperSize& LayoutPaper(int widthMm) const;
    bool Takes(PictureCommand command) const;
    // Whether it takes the raster drawn lines go out as: GS v 0, or ESC GS S on a StarPRNT printer.
    bool TakesLineRaster() const {
        return Takes(language == PrinterLanguage::kStarPrnt ? PictureCommand::kStarRaster : PictureCommand::kRaster);
    }
    // The index of the table named name (compared without regard to case), or -1.
    int TableNamed(const std::string& name) const;
};

using ProfilePtr = std::shared_ptr<const PrinterProfile>;

// The routes of the profile's tables as they stand.
CharacterRoutes RoutesOf(const PrinterProfile& profile);
// Sets profile.routes from its tables, once they are filled.
inline void IndexCharacters(PrinterProfile& profile) { profile.routes = RoutesOf(profile); }

// Whether bytes come out as the library's own: no profile, or the classic one.
inline bool IsClassic(const PrinterProfile* profile) { return profile == nullptr || profile->classic; }

}  // namespace orva
