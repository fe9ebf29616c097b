#include "preview/esc_interpreter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "preview/printed_text.h"
#include "preview/symbol_drawer.h"

namespace orva::preview {

namespace {

constexpr uint8_t LF = 0x0A, CR = 0x0D, HT = 0x09, FF = 0x0C, CAN = 0x18;
constexpr uint8_t DLE = 0x10, ESC = 0x1B, FS = 0x1C, GS = 0x1D;

constexpr int kDefaultLineSpacing = 30;              // dots; ESC 2
constexpr int kDefaultBarHeight = 162;               // dots; GS h
constexpr int kDefaultModuleWidth = 3;               // dots; GS w
constexpr int kDefaultQrModule = 3;                  // dots; GS ( k function 167
constexpr int kTabStop = 8 * GlyphFont::kHalfWidth;  // a tab stop every 8 half-width columns
// Not 0, because commands such as ESC @ rightly take no parameter bytes.
constexpr size_t kCut = size_t(-1);                  // a handler's result: the bytes end inside the command

// The symbology of each GS k m: m 0..6 take NUL-terminated data, 65..73 a length byte.
struct BarcodeKind {
    int m;
    Symbology symbology;
    const char* name;
};
// Barcode searches this table by m, so the order of the rows is free; the names appear only in
// warnings.
const BarcodeKind kBarcodeKinds[] = {
    {0, Symbology::Upca, "UPC-A"},       {1, Symbology::Upce, "UPC-E"},       {2, Symbology::Ean13, "EAN13"},
    {3, Symbology::Ean8, "EAN8"},        {4, Symbology::Code39, "CODE39"},    {5, Symbology::Itf, "ITF"},
    {6, Symbology::Codabar, "CODABAR"},  {65, Symbology::Upca, "UPC-A"},      {66, Symbology::Upce, "UPC-E"},
    {67, Symbology::Ean13, "EAN13"},     {68, Symbology::Ean8, "EAN8"},       {69, Symbology::Code39, "CODE39"},
    {70, Symbology::Itf, "ITF"},         {71, Symbology::Codabar, "CODABAR"}, {72, Symbology::Code93, "CODE93"},
    {73, Symbology::Code128, "CODE128"},
};

// The text of GS k 73 data: "{A", "{B" and "{C" select a code set, "{{" is a
// '{' in sets A and B, and in set C each byte (0-99) stands for two digits.
// The data must start with a code set. Nullopt, with the reason in error,
// for data a printer refuses, and for the shift and function characters
// ("{S", "{1"-"{4"), which the preview does not draw.
std::optional<std::string> Code128Text(const std::string& data, std::string& error) {
    // Worked example: "{B" "A1" "{C" followed by the bytes 12 and 5 gives "A1", then "12", then
    // "05", so the result is "A11205".
    std::string text;
    // 0 means that no code set has been chosen yet; data bytes are refused until one is.
    char set = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const char byte = data[i];
        // The brace is looked at before the set: in set C its value 123 is above 99, so it can
        // never be mistaken for a pair of digits.
        if (byte == '{' && i + 1 < data.size()) {
            const char code = data[++i];
            if (code == 'A' || code == 'B' || code == 'C') {
                set = code;
            } else if (code == '{' && (set == 'A' || set == 'B')) {
                text += '{';
            } else {
                error = std::string("the code set character {") + code + " is not drawn";
                return std::nullopt;
            }
            continue;
        }
        if (set == 0) {
            error = "the data does not start with its code set ({A, {B or {C)";
            return std::nullopt;
        }
        if (set == 'C') {
            // Goes through unsigned char because char may be signed: the byte 200 would otherwise
            // turn negative and then into a huge number in the message.
            const unsigned value = static_cast<unsigned char>(byte);
            if (value > 99) {
                error = "the byte " + std::to_string(value) + " is no pair of digits of code set C";
                return std::nullopt;
            }
            // Both digits are written even for small values, since each byte stands for two: 7
            // becomes "07".
            text += char('0' + value / 10);
            text += char('0' + value % 10);
        } else {
            text += byte;
        }
    }
    if (text.empty()) {
        error = "no data after the code set";
        return std::nullopt;
    }
    return text;
}

// What a command does to the paper: drawn by a handler; silent (nothing to
// draw: cutting, the drawer, status); or not drawn by the preview although a
// printer would show it (named in the warnings).
enum class Effect { Drawn, Silent, NotDrawn };

// Declared ahead so that Handler, and through it the command table's row type, can name member
// functions before the class is defined.
class EscPrinter;
// Returns the bytes the command's parameters take, or kCut.
using Handler = size_t (EscPrinter::*)(const uint8_t* params, size_t left);

struct Command {
    uint8_t prefix;
    uint8_t code;
    const char* name;
    int params;  // fixed parameter bytes; -1: the handler measures them
    Effect effect;
    Handler run;
    // For a printer with character tables (a profile): the handler instead
    // of run, and the command is drawn; null: as without tables.
    Handler withTables = nullptr;
};

// One entry of the line buffer: a character cell or the gap of a tab. The ink is fixed when the
// piece is added, so a later ESC r does not recolour text that is already waiting.
struct Piece {
    cv::Mat1b mask;  // 255 = ink
    Ink ink;
};

class EscPrinter {
public:
    EscPrinter(const RollSettings& roll, const GlyphFont& font, const CodePageDecoder& decoder, Warnings& warnings,
               CharacterTables* tables)
        : roll_(roll),
          font_(font),
          decoder_(decoder),
          tables_(tables),
          warnings_(warnings),
          paper_(roll.widthDots, 0) {}

    Paper Run(std::string_view bytes);

    // Handlers, named after their commands.
    size_t Initialise(const uint8_t*, size_t);
    size_t Bold(const uint8_t* p, size_t);
    size_t Align(const uint8_t* p, size_t);
    size_t Colour(const uint8_t* p, size_t);
    size_t LineSpacing(const uint8_t* p, size_t);
    size_t DefaultLineSpacing(const uint8_t*, size_t);
    size_t RightSpacing(const uint8_t* p, size_t);
    size_t PrintMode(const uint8_t* p, size_t);
    size_t FeedDots(const uint8_t* p, size_t);
    size_t FeedLines(const uint8_t* p, size_t);
    size_t CharSize(const uint8_t* p, size_t);
    size_t Reverse(const uint8_t* p, size_t);
    size_t HriPosition(const uint8_t* p, size_t);
    size_t BarHeight(const uint8_t* p, size_t);
    size_t ModuleWidth(const uint8_t* p, size_t);
    size_t Barcode(const uint8_t* p, size_t left);
    size_t Symbol2d(const uint8_t* p, size_t left);
    size_t Raster(const uint8_t* p, size_t left);
    size_t TwoColourRaster(const uint8_t* p, size_t left);
    size_t AnyRaster(const uint8_t* p, size_t left, bool twoColour);
    size_t Cut(const uint8_t* p, size_t left);
    size_t ColumnImage(const uint8_t* p, size_t left);
    size_t TabStops(const uint8_t* p, size_t left);
    size_t DefinedImage(const uint8_t* p, size_t left);
    size_t CodeTable(const uint8_t* p, size_t);
    size_t DoubleByteOn(const uint8_t*, size_t);
    size_t DoubleByteOff(const uint8_t*, size_t);
    size_t CodeSystem(const uint8_t* p, size_t);

private:
    const Command* Find(uint8_t prefix, uint8_t code) const;
    size_t RunCommand(const uint8_t* at, size_t left);
    void AddText(std::string_view run);
    void AddPiece(cv::Mat1b mask);
    void Tab();
    void PrintLine(int spacing);
    void PrintLine() { PrintLine(lineSpacing_); }
    bool Room(int rows);
    int AlignedX(int width) const;
    void PrintRaster(const uint8_t* data, size_t bytesPerRow, size_t rows, bool twoColour, int scaleX, int scaleY);
    void PrintHri(const std::string& text, int x, int barWidth);
    // The ink of text and symbols: red after ESC r 1 on a printer with red.
    Ink CurrentInk() const { return red_ && roll_.red ? Ink::Red : Ink::Black; }

    const RollSettings roll_;
    const GlyphFont& font_;
    const CodePageDecoder& decoder_;
    CharacterTables* const tables_;  // null: text in decoder_
    Warnings& warnings_;
    Paper paper_;
    // The first row below all that has been printed; handlers stamp here and then add the height
    // they used.
    int y_ = 0;
    // Set by Room when the height limit is reached and not cleared again; it ends the loop in Run.
    bool stopped_ = false;

    // Print modes, as ESC @ leaves them.
    bool bold_ = false, reverse_ = false, red_ = false;
    int align_ = 0;  // 0 left, 1 centre, 2 right
    int widthScale_ = 1, heightScale_ = 1;
    int lineSpacing_ = kDefaultLineSpacing;
    // Dots added to the right of each character, before multiplication by the width scale.
    int rightSpacing_ = 0;
    int hri_ = 0;  // 0 none, 1 above, 2 below, 3 both
    int barHeight_ = kDefaultBarHeight;
    int moduleWidth_ = kDefaultModuleWidth;
    int qrModule_ = kDefaultQrModule;
    QrLevel qrLevel_ = QrLevel::L;
    // Kept after printing, so a second print function without new data draws the same symbol
    // again.
    std::string qrData_;

    // The line buffer.
    std::vector<Piece> line_;
    int lineWidth_ = 0;
    int lineAlign_ = 0;
    // The dots of the text since the last line feed, wrapped lines included,
    // and how many lines wider than the roll had each width: rows of cells
    // laid out for wider paper all have the one width of that paper's line.
    int rowDots_ = 0;
    std::map<int, int> wideRows_;
    void EndRow();
};

// The commands a receipt printer knows, by prefix and code.
const Command kCommands[] = {
    {ESC, '@', "ESC @", 0, Effect::Drawn, &EscPrinter::Initialise},
    {ESC, 'E', "ESC E", 1, Effect::Drawn, &EscPrinter::Bold},
    {ESC, 'G', "ESC G", 1, Effect::Drawn, &EscPrinter::Bold},  // double strike prints like emphasis
    {ESC, 'a', "ESC a", 1, Effect::Drawn, &EscPrinter::Align},
    {ESC, 'r', "ESC r", 1, Effect::Drawn, &EscPrinter::Colour},
    {ESC, '3', "ESC 3", 1, Effect::Drawn, &EscPrinter::LineSpacing},
    {ESC, '2', "ESC 2", 0, Effect::Drawn, &EscPrinter::DefaultLineSpacing},
    {ESC, ' ', "ESC SP", 1, Effect::Drawn, &EscPrinter::RightSpacing},
    {ESC, '!', "ESC !", 1, Effect::Drawn, &EscPrinter::PrintMode},
    {ESC, 'J', "ESC J", 1, Effect::Drawn, &EscPrinter::FeedDots},
    {ESC, 'd', "ESC d", 1, Effect::Drawn, &EscPrinter::FeedLines},
    {ESC, '-', "ESC - (underline)", 1, Effect::NotDrawn, nullptr},
    {ESC, 'M', "ESC M (font)", 1, Effect::NotDrawn, nullptr},
    {ESC, 'R', "ESC R (character set)", 1, Effect::NotDrawn, nullptr},
    {ESC, 't', "ESC t (code table)", 1, Effect::NotDrawn, nullptr, &EscPrinter::CodeTable},
    {ESC, 'V', "ESC V (rotation)", 1, Effect::NotDrawn, nullptr},
    {ESC, '{', "ESC { (upside down)", 1, Effect::NotDrawn, nullptr},
    {ESC, '$', "ESC $ (absolute position)", 2, Effect::NotDrawn, nullptr},
    {ESC, '\\', "ESC \\ (relative position)", 2, Effect::NotDrawn, nullptr},
    {ESC, '*', "ESC * (bit image)", -1, Effect::NotDrawn, &EscPrinter::ColumnImage},
    {ESC, 'D', "ESC D (tab stops)", -1, Effect::NotDrawn, &EscPrinter::TabStops},
    {ESC, 'p', "ESC p", 3, Effect::Silent, nullptr},  // cash drawer pulse
    {ESC, 'c', "ESC c", 2, Effect::Silent, nullptr},  // panel and sensor settings
    {ESC, '=', "ESC =", 1, Effect::Silent, nullptr},
    {ESC, 'i', "ESC i", 0, Effect::Silent, nullptr},  // cut
    {ESC, 'm', "ESC m", 0, Effect::Silent, nullptr},
    {GS, '!', "GS !", 1, Effect::Drawn, &EscPrinter::CharSize},
    {GS, 'B', "GS B", 1, Effect::Drawn, &EscPrinter::Reverse},
    {GS, 'H', "GS H", 1, Effect::Drawn, &EscPrinter::HriPosition},
    {GS, 'h', "GS h", 1, Effect::Drawn, &EscPrinter::BarHeight},
    {GS, 'w', "GS w", 1, Effect::Drawn, &EscPrinter::ModuleWidth},
    {GS, 'k', "GS k", -1, Effect::Drawn, &EscPrinter::Barcode},
    {GS, '(', "GS (", -1, Effect::Drawn, &EscPrinter::Symbol2d},
    {GS, 'v', "GS v 0", -1, Effect::Drawn, &EscPrinter::Raster},
    {GS, 'u', "GS u 0", -1, Effect::Drawn, &EscPrinter::TwoColourRaster},
    {GS, 'V', "GS V", -1, Effect::Silent, &EscPrinter::Cut},
    {GS, 'f', "GS f (HRI font)", 1, Effect::NotDrawn, nullptr},
    {GS, 'L', "GS L (left margin)", 2, Effect::NotDrawn, nullptr},
    {GS, 'W', "GS W (print area width)", 2, Effect::NotDrawn, nullptr},
    {GS, 'b', "GS b (smoothing)", 1, Effect::Silent, nullptr},
    {GS, 'a', "GS a", 1, Effect::Silent, nullptr},  // status back
    {GS, 'r', "GS r", 1, Effect::Silent, nullptr},
    {GS, 'I', "GS I", 1, Effect::Silent, nullptr},
    {GS, 'P', "GS P", 2, Effect::Silent, nullptr},  // motion units
    {GS, '*', "GS * (defined image)", -1, Effect::NotDrawn, &EscPrinter::DefinedImage},
    {GS, '/', "GS / (defined image)", 1, Effect::NotDrawn, nullptr},
    // Without tables the double-byte characters are taken as always on.
    {FS, '&', "FS &", 0, Effect::Silent, nullptr, &EscPrinter::DoubleByteOn},
    {FS, '.', "FS . (double-byte characters off)", 0, Effect::NotDrawn, nullptr, &EscPrinter::DoubleByteOff},
    {FS, '!', "FS ! (double-byte modes)", 1, Effect::NotDrawn, nullptr},
    {FS, '-', "FS - (double-byte underline)", 1, Effect::NotDrawn, nullptr},
    {FS, 'W', "FS W (double-byte quadruple size)", 1, Effect::NotDrawn, nullptr},
    {FS, 'C', "FS C (code system)", 1, Effect::NotDrawn, nullptr, &EscPrinter::CodeSystem},
    {FS, 'p', "FS p (stored image)", 2, Effect::NotDrawn, nullptr},
    {DLE, 0x04, "DLE EOT", 1, Effect::Silent, nullptr},  // real-time status
    {DLE, 0x05, "DLE ENQ", 1, Effect::Silent, nullptr},
    {DLE, 0x14, "DLE DC4", 3, Effect::Silent, nullptr},
};

// Run passes on only ESC, GS, FS and DLE, so the default case can only be DLE.
std::string PrefixName(uint8_t prefix) {
    switch (prefix) {
        case ESC: return "ESC";
        case GS: return "GS";
        case FS: return "FS";
        default: return "DLE";
    }
}

}  // namespace

// Every width other than 58 gets the 576 dots of the wide roll, unknown values included.
int RollWidthDots(int paperMm) { return paperMm == 58 ? 384 : 576; }

Paper EscPrinter::Run(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    size_t at = 0;
    while (at < size && !stopped_) {
        const uint8_t b = data[at];
        if (b >= 0x20) {
            size_t end = at;
            while (end < size && data[end] >= 0x20) ++end;
            AddText(std::string_view(bytes.data() + at, end - at));
            at = end;
            continue;
        }
        if (b == ESC || b == GS || b == FS || b == DLE) {
            const size_t taken = RunCommand(data + at, size - at);
            if (taken == kCut) {
                warnings_.Add("the bytes end in the middle of a command: " +
                              HexBytes(data + at, std::min<size_t>(size - at, 8)));
                break;
            }
            at += taken;
            continue;
        }
        switch (b) {
            case LF:
            case FF:
                PrintLine();
                EndRow();
                break;
            case CR: break;  // with automatic line feed off, CR feeds nothing
            case HT: Tab(); break;
            case CAN:  // cancels the line buffer
                line_.clear();
                lineWidth_ = 0;
                break;
            default: warnings_.Add("control byte " + HexBytes(&b, 1) + " skipped");
        }
        ++at;
    }
    if (!line_.empty() && !stopped_) {
        warnings_.Add("the last line has no line feed: a printer keeps it in its buffer; drawn anyway");
        PrintLine();
    }
    EndRow();
    // One long text wraps as the printer wraps it; two rows or more of one
    // width beyond the roll are a layout for wider paper.
    for (const auto& [dots, count] : wideRows_)
        if (count >= 2)
            warnings_.AddTooWide(std::to_string(count) + " lines are " + std::to_string(dots) +
                                 " dots wide, wider than the " + std::to_string(roll_.widthDots) +
                                 "-dot paper: the receipt is laid out for wider paper");
    return std::move(paper_);
}

void EscPrinter::EndRow() {
    // Full lines strung together (a table row's last line has no line feed of
    // its own) are as many lines of the paper's width.
    if (rowDots_ > roll_.widthDots && rowDots_ % roll_.widthDots != 0 && wideRows_.size() < 64) ++wideRows_[rowDots_];
    rowDots_ = 0;
}

const Command* EscPrinter::Find(uint8_t prefix, uint8_t code) const {
    for (const Command& command : kCommands)
        if (command.prefix == prefix && command.code == code) return &command;
    return nullptr;
}

size_t EscPrinter::RunCommand(const uint8_t* at, size_t left) {
    if (left < 2) return kCut;
    const Command* command = Find(at[0], at[1]);
    if (command == nullptr) {
        // A printer ignores a command it does not know; its parameters, if any, then print as text.
        const uint8_t code = at[1];
        warnings_.Add("unknown command " + PrefixName(at[0]) + " " +
                      (code >= 0x21 && code < 0x7F ? std::string(1, char(code)) + " " : std::string()) + "(" +
                      HexBytes(at, 2) + ") skipped");
        return 2;
    }
    const uint8_t* params = at + 2;
    const size_t rest = left - 2;
    const bool withTables = tables_ != nullptr && command->withTables != nullptr;
    const Handler run = withTables ? command->withTables : command->run;
    size_t taken = 0;
    if (command->params >= 0) {
        if (rest < size_t(command->params)) return kCut;
        taken = size_t(command->params);
        if (run != nullptr) (this->*run)(params, rest);
    } else {
        taken = (this->*run)(params, rest);
        if (taken == kCut) return kCut;
    }
    if (!withTables && command->effect == Effect::NotDrawn)
        warnings_.Add(std::string(command->name) + " is not drawn");
    return 2 + taken;
}

void EscPrinter::AddText(std::string_view run) {
    const std::vector<PrintedChar> chars =
        tables_ != nullptr ? tables_->Split(run, warnings_) : SplitText(run, decoder_, warnings_);
    for (const PrintedChar& c : chars) {
        cv::Mat1b cell = CharCell(font_, c, widthScale_, heightScale_, bold_);
        if (rightSpacing_ > 0) {
            cv::Mat1b spaced(cell.rows, cell.cols + rightSpacing_ * widthScale_, uint8_t(0));
            cell.copyTo(spaced.colRange(0, cell.cols));
            cell = spaced;
        }
        if (reverse_) cv::bitwise_not(cell, cell);  // white on black, the spacing included
        AddPiece(cell);
    }
}

void EscPrinter::AddPiece(cv::Mat1b mask) {
    if (mask.cols > roll_.widthDots) {
        warnings_.AddTooWide("a character wider than the paper is not printed");
        return;
    }
    // A full line prints and the character starts the next one.
    if (lineWidth_ + mask.cols > roll_.widthDots) PrintLine();
    if (line_.empty()) lineAlign_ = align_;
    lineWidth_ += mask.cols;
    rowDots_ += mask.cols;
    line_.push_back({std::move(mask), CurrentInk()});
}

void EscPrinter::Tab() {
    // Rounds up to the next stop strictly beyond the present width: from column 3 the tab goes to
    // column 8, and from column 8 on to column 16.
    const int next = (lineWidth_ / kTabStop + 1) * kTabStop;
    if (next > roll_.widthDots) return;  // past the last stop the printer ignores HT
    // The gap is an ordinary piece, so it counts towards the width and the alignment of the line.
    // It is one row high so that it does not make the line taller.
    AddPiece(cv::Mat1b(1, next - lineWidth_, uint8_t(0)));
}

// Makes sure that rows more rows exist below y_ without moving y_. Call it before stamping, with
// the full height of the item: one that does not fit is left out whole, and printing stops for
// good.
bool EscPrinter::Room(int rows) {
    if (stopped_) return false;
    if (y_ + rows > roll_.maxHeightDots) {
        warnings_.Add("the receipt is longer than " + std::to_string(roll_.maxHeightDots) + " dots: cut there");
        stopped_ = true;
        return false;
    }
    paper_.GrowTo(y_ + rows);
    return true;
}

// Left edge for a picture or barcode under the alignment now in force. With 384 dots of paper and
// a width of 100, 284 are free: centre gives 142, right gives 284. Text lines use lineAlign_
// instead.
int EscPrinter::AlignedX(int width) const {
    const int free = std::max(roll_.widthDots - width, 0);
    return align_ == 1 ? free / 2 : align_ == 2 ? free : 0;
}

// Prints the line buffer and empties it; with an empty buffer it only feeds. The buffer is emptied
// even when Room refuses, so no piece is printed twice.
void EscPrinter::PrintLine(int spacing) {
    int tallest = 0;
    for (const Piece& piece : line_) tallest = std::max(tallest, piece.mask.rows);
    // The spacing is a minimum: with 30 dots of spacing, a piece 48 rows high moves the paper by
    // 48, so lines never overlap.
    const int height = std::max(spacing, tallest);
    if (Room(height)) {
        const int free = std::max(roll_.widthDots - lineWidth_, 0);
        int x = lineAlign_ == 1 ? free / 2 : lineAlign_ == 2 ? free : 0;
        // Characters of different heights stand on one base line.
        for (const Piece& piece : line_) {
            // In a line with pieces of 24 and 48 rows, the smaller one starts 24 rows lower and
            // both end on the same row. Spacing beyond the tallest piece stays blank below them.
            paper_.Stamp(piece.mask, x, y_ + tallest - piece.mask.rows, piece.ink);
            x += piece.mask.cols;
        }
        y_ += height;
    }
    line_.clear();
    lineWidth_ = 0;
}

size_t EscPrinter::Initialise(const uint8_t*, size_t) {
    bold_ = reverse_ = red_ = false;
    align_ = 0;
    widthScale_ = heightScale_ = 1;
    lineSpacing_ = kDefaultLineSpacing;
    rightSpacing_ = 0;
    hri_ = 0;
    barHeight_ = kDefaultBarHeight;
    moduleWidth_ = kDefaultModuleWidth;
    line_.clear();
    lineWidth_ = 0;
    if (tables_ != nullptr) tables_->Reset();
    return 0;
}

// Switches take 0/1 or the ASCII digits "0"/"1": only the lowest bit counts.
size_t EscPrinter::Bold(const uint8_t* p, size_t) {
    bold_ = p[0] & 1;
    return 1;
}

size_t EscPrinter::Align(const uint8_t* p, size_t) {
    // Accepts the number or its ASCII digit: 1 and "1" (0x31) both centre. Other values leave the
    // alignment as it was.
    const int mode = p[0] >= '0' ? p[0] - '0' : p[0];
    if (mode >= 0 && mode <= 2) {
        align_ = mode;
    } else {
        warnings_.Add("ESC a " + HexBytes(p, 1) + ": no such alignment, ignored");
    }
    return 1;
}

size_t EscPrinter::Colour(const uint8_t* p, size_t) {
    red_ = p[0] & 1;
    return 1;
}

size_t EscPrinter::LineSpacing(const uint8_t* p, size_t) {
    lineSpacing_ = p[0];
    return 1;
}

size_t EscPrinter::DefaultLineSpacing(const uint8_t*, size_t) {
    lineSpacing_ = kDefaultLineSpacing;
    return 0;
}

size_t EscPrinter::RightSpacing(const uint8_t* p, size_t) {
    rightSpacing_ = p[0];
    return 1;
}

// ESC ! n: bit 3 emphasis, bit 4 double height, bit 5 double width.
size_t EscPrinter::PrintMode(const uint8_t* p, size_t) {
    // One byte sets all three modes at once, replacing what ESC E and GS ! chose: 0x38 is emphasis
    // at double height and width, and 0 turns them all off.
    bold_ = p[0] & 0x08;
    heightScale_ = p[0] & 0x10 ? 2 : 1;
    widthScale_ = p[0] & 0x20 ? 2 : 1;
    if (p[0] & 0x80) warnings_.Add("ESC ! underline is not drawn");
    return 1;
}

size_t EscPrinter::FeedDots(const uint8_t* p, size_t) {
    // n takes the place of the line spacing for this line alone; lineSpacing_ keeps its value.
    PrintLine(p[0]);
    return 1;
}

size_t EscPrinter::FeedLines(const uint8_t* p, size_t) {
    // The first call prints the waiting line, the loop feeds the rest as empty lines: with n = 3
    // and 30 dots of spacing, a line no taller than that moves the paper by 90 dots.
    PrintLine();
    for (int i = 1; i < p[0] && !stopped_; ++i) PrintLine();
    return 1;
}

// GS ! n: width multiplier in the high nibble, height in the low, each 1..8.
size_t EscPrinter::CharSize(const uint8_t* p, size_t) {
    // 0x21 gives three times the width and twice the height. A nibble can hold up to 15, hence the
    // check; a bad one leaves both scales unchanged.
    const int width = (p[0] >> 4) + 1, height = (p[0] & 0x0F) + 1;
    if (width > 8 || height > 8) {
        warnings_.Add("GS ! " + HexBytes(p, 1) + ": sizes above 8 ignored");
        return 1;
    }
    widthScale_ = width;
    heightScale_ = height;
    return 1;
}

size_t EscPrinter::Reverse(const uint8_t* p, size_t) {
    reverse_ = p[0] & 1;
    return 1;
}

size_t EscPrinter::HriPosition(const uint8_t* p, size_t) {
    // The digit form is turned into a number first; the mask then leaves bit 0 for text above and
    // bit 1 for text below, as Barcode tests them.
    hri_ = (p[0] >= '0' ? p[0] - '0' : p[0]) & 3;
    return 1;
}

size_t EscPrinter::BarHeight(const uint8_t* p, size_t) {
    // A height of 0 would leave no bars, so the former value stays.
    if (p[0] > 0) barHeight_ = p[0];
    return 1;
}

size_t EscPrinter::ModuleWidth(const uint8_t* p, size_t) {
    if (p[0] >= 1 && p[0] <= 6) moduleWidth_ = p[0];
    return 1;
}

void EscPrinter::PrintHri(const std::string& text, int x, int barWidth) {
    Warnings ignored;  // the barcode's own warning covers bad bytes
    std::vector<cv::Mat1b> cells;
    int width = 0;
    const std::vector<PrintedChar> chars =
        tables_ != nullptr ? tables_->SplitSingleByte(text, ignored) : SplitText(text, decoder_, ignored);
    for (const PrintedChar& c : chars) {
        cells.push_back(CharCell(font_, c, 1, 1, false));
        width += cells.back().cols;
    }
    int at = x + (barWidth - width) / 2;
    for (const cv::Mat1b& cell : cells) {
        paper_.Stamp(cell, at, y_, CurrentInk());
        at += cell.cols;
    }
}

size_t EscPrinter::Barcode(const uint8_t* p, size_t left) {
    if (left < 1) return kCut;
    const int m = p[0];
    size_t taken;
    std::string data;
    if (m <= 6) {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p + 1, 0, left - 1));
        if (end == nullptr) return kCut;
        data.assign(reinterpret_cast<const char*>(p + 1), size_t(end - (p + 1)));
        taken = size_t(end - p) + 1;
    } else {
        if (left < 2 || left - 2 < p[1]) return kCut;
        data.assign(reinterpret_cast<const char*>(p + 2), p[1]);
        taken = 2 + size_t(p[1]);
    }
    const BarcodeKind* kind = nullptr;
    for (const BarcodeKind& k : kBarcodeKinds)
        if (k.m == m) kind = &k;
    if (kind == nullptr) {
        warnings_.Add("GS k " + std::to_string(m) + ": no such barcode system, skipped");
        return taken;
    }
    // CODE128 data names its code sets; the encoder chooses the sets itself from the text.
    if (kind->symbology == Symbology::Code128) {
        std::string error;
        const std::optional<std::string> text = Code128Text(data, error);
        if (!text) {
            warnings_.Add("CODE128 barcode not printed: " + error);
            return taken;
        }
        data = *text;
    }
    const std::string& encoded = data;
    if (!line_.empty()) PrintLine();
    const Symbol symbol = EncodeSymbol(kind->symbology, encoded);
    if (!symbol.ok()) {
        warnings_.Add(std::string(kind->name) + " barcode \"" + data + "\" not printed: " + symbol.error);
        return taken;
    }
    const cv::Mat1b bars = ScaleModules(symbol.modules, moduleWidth_, barHeight_);
    if (bars.cols > roll_.widthDots) {
        warnings_.AddTooWide(std::string(kind->name) + " barcode \"" + data + "\" is wider than the paper: not printed");
        return taken;
    }
    const int textHeight = GlyphFont::kCellHeight;
    const int height = (hri_ & 1 ? textHeight : 0) + bars.rows + (hri_ & 2 ? textHeight : 0);
    if (!Room(height)) return taken;
    const int x = AlignedX(bars.cols);
    if (hri_ & 1) {
        PrintHri(data, x, bars.cols);
        y_ += textHeight;
    }
    paper_.Stamp(bars, x, y_, CurrentInk());
    y_ += bars.rows;
    if (hri_ & 2) {
        PrintHri(data, x, bars.cols);
        y_ += textHeight;
    }
    return taken;
}

// GS ( cn pL pH ...: the length-prefixed commands; GS ( k cn 49 is the QR code.
size_t EscPrinter::Symbol2d(const uint8_t* p, size_t left) {
    if (left < 3) return kCut;
    const size_t length = size_t(p[1]) + 256 * size_t(p[2]);
    if (left - 3 < length) return kCut;
    const size_t taken = 3 + length;
    const std::string name = std::string("GS ( ") + char(p[0]);
    if (p[0] != 'k') {
        warnings_.Add(name + " (" + HexBytes(p - 2, 3) + ") skipped");
        return taken;
    }
    const uint8_t* body = p + 3;
    if (length < 2 || body[0] != 0x31) {
        warnings_.Add("GS ( k: two-dimensional symbols other than QR are not drawn");
        return taken;
    }
    const uint8_t fn = body[1];
    switch (fn) {
        case 0x41:  // model
            if (length >= 3 && body[2] != 0x32) warnings_.Add("GS ( k: QR model 1 drawn as model 2");
            break;
        case 0x43:  // module size in dots
            if (length >= 3) qrModule_ = std::clamp<int>(body[2], 1, 16);
            break;
        case 0x45:  // error correction: 48 L, 49 M, 50 Q, 51 H
            if (length >= 3 && body[2] >= 0x30 && body[2] <= 0x33) qrLevel_ = QrLevel(body[2] - 0x30 + 1);
            break;
        case 0x50:  // store the data
            qrData_.assign(reinterpret_cast<const char*>(body + std::min<size_t>(3, length)),
                           length - std::min<size_t>(3, length));
            break;
        case 0x51: {  // print the stored symbol
            if (!line_.empty()) PrintLine();
            const Symbol symbol = EncodeSymbol(Symbology::Qr, qrData_, qrLevel_);
            if (!symbol.ok()) {
                warnings_.Add("QR code not printed: " + symbol.error);
                break;
            }
            const cv::Mat1b dots = ScaleModules(symbol.modules, qrModule_, qrModule_);
            if (dots.cols > roll_.widthDots) {
                warnings_.AddTooWide("QR code wider than the paper: not printed");
                break;
            }
            if (!Room(dots.rows)) break;
            paper_.Stamp(dots, AlignedX(dots.cols), y_, CurrentInk());
            y_ += dots.rows;
            break;
        }
        case 0x52:  // size information goes back to the host
            break;
        default: warnings_.Add("GS ( k QR function " + HexBytes(&fn, 1) + " skipped");
    }
    return taken;
}

// Draws a raster of rows x bytesPerRow bytes: 8 dots per byte, 1 = black
// (GS v 0), or 4 dots per byte of two bits each, 10 black, 11 red (GS u 0).
void EscPrinter::PrintRaster(const uint8_t* data, size_t bytesPerRow, size_t rows, bool twoColour, int scaleX,
                             int scaleY) {
    if (!line_.empty()) PrintLine();
    const size_t dotsPerByte = twoColour ? 4 : 8;
    const size_t fullWidth = bytesPerRow * dotsPerByte * size_t(scaleX);
    if (fullWidth > size_t(roll_.widthDots))
        warnings_.AddTooWide("a raster picture wider than the paper is cut at its edge");
    const int width = int(std::min(fullWidth, size_t(roll_.widthDots)));
    const int height = int(rows) * scaleY;
    if (width == 0 || height == 0 || !Room(height)) return;
    cv::Mat1b black(height, width, uint8_t(0)), red(height, width, uint8_t(0));
    const int columns = width / scaleX;
    for (size_t row = 0; row < rows; ++row) {
        const uint8_t* line = data + row * bytesPerRow;
        for (int dot = 0; dot < columns; ++dot) {
            int code;
            if (twoColour) {
                code = (line[dot / 4] >> (6 - 2 * (dot % 4))) & 3;
            } else {
                code = (line[dot / 8] >> (7 - dot % 8)) & 1 ? 2 : 0;
            }
            if (code == 0) continue;
            // 01 prints black, like 10; 11 red on a printer with red.
            cv::Mat1b& plane = code == 3 && roll_.red ? red : black;
            plane(cv::Rect(dot * scaleX, int(row) * scaleY, scaleX, scaleY)).setTo(255);
        }
    }
    const int x = AlignedX(width);
    paper_.Stamp(black, x, y_, Ink::Black);
    paper_.Stamp(red, x, y_, Ink::Red);
    y_ += height;
}

// GS v 0 m xL xH yL yH data: m 1 doubles the width, 2 the height, 3 both.
size_t EscPrinter::Raster(const uint8_t* p, size_t left) { return AnyRaster(p, left, false); }

// GS u 0 m xL xH yL yH data: the two-colour raster, 2 bits per dot.
size_t EscPrinter::TwoColourRaster(const uint8_t* p, size_t left) { return AnyRaster(p, left, true); }

// Reads the header shared by both rasters: "0", m, then bytes per row and rows, each low byte
// first. Unlike other commands, a picture cut by the end of the bytes is not kCut: the complete
// rows are drawn.
size_t EscPrinter::AnyRaster(const uint8_t* p, size_t left, bool twoColour) {
    if (left < 6) return kCut;
    if (p[0] != '0') {
        warnings_.Add((twoColour ? "GS u " : "GS v ") + HexBytes(p, 1) + " skipped");
        // Only the byte after the code is taken, since the layout of other forms is not known
        // here; what follows is read as ordinary input.
        return 1;
    }
    const size_t bytesPerRow = p[2] + 256 * size_t(p[3]), rows = p[4] + 256 * size_t(p[5]);
    const size_t available = left - 6;
    // The test for 0 avoids a division by zero. With 48 bytes per row and 100 rows announced but
    // 2404 bytes present, 50 whole rows are drawn.
    const size_t whole = bytesPerRow == 0 ? 0 : std::min(rows, available / bytesPerRow);
    if (whole < rows)
        warnings_.Add(std::string(twoColour ? "a two-colour" : "a") + " raster picture is cut short: " +
                      std::to_string(whole) + " of " + std::to_string(rows) + " rows are in the bytes");
    // The two-colour form ignores m and is drawn at single size.
    const int m = twoColour ? 0 : p[1] & 3;
    PrintRaster(p + 6, bytesPerRow, whole, twoColour, m & 1 ? 2 : 1, m & 2 ? 2 : 1);
    // The bytes of an incomplete last row are taken too, so they do not print as text; the limit
    // keeps the result within the input.
    return std::min(6 + bytesPerRow * rows, left);
}

// GS V m, or GS V m n for the forms that feed before cutting.
size_t EscPrinter::Cut(const uint8_t* p, size_t left) {
    if (left < 1) return kCut;
    // These values carry a second byte n, which has to be taken with the command or it would be
    // read as the next input.
    const bool feeds = p[0] == 65 || p[0] == 66 || p[0] == 97 || p[0] == 98 || p[0] == 103 || p[0] == 104;
    if (feeds && left < 2) return kCut;
    return feeds ? 2 : 1;
}

// ESC t n: the single-byte page n.
size_t EscPrinter::CodeTable(const uint8_t* p, size_t) {
    tables_->SelectPage(p[0], warnings_);
    return 1;
}

// FS &: double-byte characters on.
size_t EscPrinter::DoubleByteOn(const uint8_t*, size_t) {
    tables_->EnterDoubleByte(warnings_);
    return 0;
}

// FS .: double-byte characters off.
size_t EscPrinter::DoubleByteOff(const uint8_t*, size_t) {
    tables_->LeaveDoubleByte(warnings_);
    return 0;
}

// FS C n: the Kanji code system.
size_t EscPrinter::CodeSystem(const uint8_t* p, size_t) {
    tables_->SelectCodeSystem(p[0], warnings_);
    return 1;
}

// ESC * m nL nH data: nL + 256 nH columns of 1 byte (m 0, 1) or 3 bytes (m 32, 33).
size_t EscPrinter::ColumnImage(const uint8_t* p, size_t left) {
    if (left < 3) return kCut;
    const size_t columns = p[1] + 256 * size_t(p[2]);
    // Only measures, so that the image data can be skipped: m 33 with 300 columns takes 3 + 900 =
    // 903 bytes.
    const size_t length = 3 + columns * (p[0] >= 32 ? 3 : 1);
    return length <= left ? length : kCut;
}

// ESC D n1 ... nk NUL.
size_t EscPrinter::TabStops(const uint8_t* p, size_t left) {
    const void* end = std::memchr(p, 0, left);
    // The NUL is counted as well: the stops 8 and 16 take 3 bytes.
    return end == nullptr ? kCut : size_t(static_cast<const uint8_t*>(end) - p) + 1;
}

// GS * x y data: x * y * 8 bytes.
size_t EscPrinter::DefinedImage(const uint8_t* p, size_t left) {
    if (left < 2) return kCut;
    // The widening to size_t comes first, so the product is not computed in int. For x = 2 and y =
    // 3 the length is 2 + 48 = 50 bytes.
    const size_t length = 2 + size_t(p[0]) * p[1] * 8;
    return length <= left ? length : kCut;
}

Paper InterpretEsc(std::string_view bytes, const RollSettings& roll, const GlyphFont& font,
                   const CodePageDecoder& decoder, Warnings& warnings, CharacterTables* tables) {
    return EscPrinter(roll, font, decoder, warnings, tables).Run(bytes);
}

}  // namespace orva::preview
