/*
 * Runs a TSPL label program on a sheet of dots and returns the picture of the labels it prints.
 * Run cuts the bytes into commands: ordinary lines are split into parameters and passed to
 * Execute, while BITMAP reads its own binary data and reports how many bytes it took. The drawing
 * commands all work on one sheet that stays as it is until CLS, SIZE or further drawing changes
 * it. PRINT takes a snapshot of that sheet, and Run joins the snapshots at the end. Input that
 * cannot be used mostly ends in a warning and a skipped command, not an error.
 */
#include "preview/tsc_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "preview/paper.h"
#include "preview/printed_text.h"
#include "preview/symbol_drawer.h"

namespace orva::preview {

namespace {

constexpr double kDotsPerMm = 8.0;
// 203 dots per inch is 7.99 per millimetre, so both units give nearly the same scale.
constexpr double kDotsPerInch = 203.0;
constexpr int kDefaultLabelDots = 400;  // 50 mm, until SIZE says otherwise
constexpr int kMaxScale = 10;           // TEXT multipliers run 1..10
constexpr int kMaxModule = 10;          // narrow bar and cell widths run 1..10
constexpr int kMaxBarHeight = kMaxLabelDots;

// One parameter of a command line: text in double quotes (unquoted, TSPL's
// \["] turned back into a double quote) or a bare word.
struct Param {
    std::string text;
    bool quoted = false;
};

// Commas split only outside quotes: 10,20,"a,b" gives the three parameters 10, 20 and a,b. An
// empty line gives none, and a trailing comma adds an empty last one.
std::vector<Param> SplitParams(std::string_view line) {
    std::vector<Param> params;
    Param current;
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (line.compare(i, 4, "\\[\"]") == 0) {
                current.text += '"';
                // Skips three of the four bytes; the loop's own step takes the fourth.
                i += 3;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                current.text += c;
            }
        } else if (c == '"') {
            // Setting any here makes a lone pair of quotes count as one empty parameter instead of
            // none.
            inQuotes = current.quoted = any = true;
        } else if (c == ',') {
            params.push_back(current);
            current = Param();
        } else if (c != ' ' && c != '\t') {
            // Blanks outside quotes are dropped, so 60 mm arrives as "60mm", the form in which
            // LengthDots looks for its unit.
            current.text += c;
            any = true;
        }
    }
    if (any || !params.empty()) params.push_back(current);
    return params;
}

// Takes the whole text or nothing: "-12" is a number, "12a" and "" are not. Nine characters at
// most keep the value at or below 999999999, which fits an int without an overflow check.
std::optional<int> ToInt(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return int(value);
}

// A length of SIZE or GAP: "60 mm" in millimetres, a bare number in inches.
std::optional<int> LengthDots(const std::string& text) {
    std::string number = text;
    double perUnit = kDotsPerInch;
    // The text must be longer than the unit, so "mm" alone keeps its letters and is refused below
    // as no number.
    if (number.size() > 2 && number.compare(number.size() - 2, 2, "mm") == 0) {
        number.erase(number.size() - 2);
        perUnit = kDotsPerMm;
    }
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // Written as !(value >= 0) so that NaN, which strtod accepts, is refused along with negative
    // values. The upper bound keeps the result within an int: 10000 inches are 2030000 dots.
    if (end == number.c_str() || *end != '\0' || !(value >= 0) || value > 1e4) return std::nullopt;
    // "60mm" gives 60 * 8 = 480 dots and "2" gives 2 * 203 = 406.
    return int(std::lround(value * perUnit));
}

// The TEXT fonts: the size of one half-width character cell in dots.
struct TextFont {
    const char* name;
    int width, height;
};
// The first entry is also the one Text falls back to for an unknown name, so it has to stay first.
const TextFont kTextFonts[] = {
    {"TSS24.BF2", 12, 24}, {"TSS16.BF2", 8, 16}, {"1", 8, 12},  {"2", 12, 20}, {"3", 16, 24},
    {"4", 24, 32},         {"5", 32, 48},        {"6", 14, 19}, {"7", 21, 27}, {"8", 14, 25},
};

struct BarcodeType {
    const char* name;
    Symbology symbology;
};
// Names are compared exactly. Several names may share a symbology: 128 and 128M are encoded alike,
// and so are 39 and 39S.
const BarcodeType kBarcodeTypes[] = {
    {"128", Symbology::Code128}, {"128M", Symbology::Code128}, {"39", Symbology::Code39}, {"39S", Symbology::Code39},
    {"93", Symbology::Code93},   {"EAN13", Symbology::Ean13},  {"EAN8", Symbology::Ean8}, {"UPCA", Symbology::Upca},
    {"UPCE", Symbology::Upce},   {"CODA", Symbology::Codabar}, {"25", Symbology::Itf},
};

// Commands that change nothing a picture shows (speed, darkness, sensors, cutting).
const char* const kSilentCommands[] = {"GAP",   "BLINE", "SPEED",    "DENSITY", "SET",   "CODEPAGE",  "OFFSET",
                                       "SHIFT", "HOME",  "FORMFEED", "CUT",     "SOUND", "LIMITFEED", "EOP"};

// The state of one label program while it runs. The font, decoder and warnings are held by
// reference and must outlive the object. The sheet, ink and gap carry over from command to
// command, so the order of lines in the program decides what is drawn; a new program needs a new
// object.
class TscPrinter {
public:
    TscPrinter(const GlyphFont& font, const CodePageDecoder& decoder, Warnings& warnings)
        : font_(font), decoder_(decoder), warnings_(warnings), paper_(kDefaultLabelDots, kDefaultLabelDots) {}

    cv::Mat3b Run(std::string_view bytes);

private:
    void Execute(const std::string& name, const std::vector<Param>& params);
    size_t Bitmap(std::string_view rest);
    void Size(const std::vector<Param>& params);
    void Text(const std::vector<Param>& params);
    void Bar(const std::vector<Param>& params, bool reverse);
    void Barcode(const std::vector<Param>& params);
    void Qr(const std::vector<Param>& params);
    void Print(const std::vector<Param>& params);
    void DrawText(const std::vector<PrintedChar>& chars, int x, int y, int cellWidth, int cellHeight, int scaleX,
                  int scaleY, int align);
    std::optional<int> Number(const std::vector<Param>& params, size_t index, const char* command);

    const GlyphFont& font_;
    const CodePageDecoder& decoder_;
    Warnings& warnings_;
    Paper paper_;
    // Used only to space the labels in the joined picture; 16 dots are 2 mm.
    int gapDots_ = 16;
    // The plane that later drawing goes to. COLOR changes it; CLS and SIZE leave it as it is.
    Ink ink_ = Ink::Black;
    // Snapshots in print order. Each is a picture of its own, so drawing after a PRINT does not
    // alter it.
    std::vector<cv::Mat3b> printed_;
};

// Each pass of the loop either skips one blank or takes one whole command, so at always moves
// forward. Command names are put in upper case before they are compared, which lets lower-case
// programs run too.
cv::Mat3b TscPrinter::Run(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // Blank lines and leading blanks carry nothing.
        const char first = bytes[at];
        if (first == '\r' || first == '\n' || first == ' ' || first == '\t') {
            ++at;
            continue;
        }
        size_t wordEnd = at;
        while (wordEnd < bytes.size() && bytes[wordEnd] != ' ' && bytes[wordEnd] != '\r' && bytes[wordEnd] != '\n')
            ++wordEnd;
        std::string name(bytes.substr(at, wordEnd - at));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return char(std::toupper((unsigned char)c)); });
        if (name == "BITMAP") {
            // Its data is binary and may hold line-end bytes: it is measured, not read to the line end.
            at = wordEnd + Bitmap(bytes.substr(wordEnd));
            continue;
        }
        size_t lineEnd = bytes.find('\n', wordEnd);
        const bool cut = lineEnd == std::string_view::npos;
        // With no line end left, the rest of the bytes is the command; at then becomes
        // bytes.size() + 1, which ends the loop.
        if (cut) lineEnd = bytes.size();
        std::string_view rest = bytes.substr(wordEnd, lineEnd - wordEnd);
        // Lines may end in CR LF: the search stops at the LF, so the CR before it is taken off
        // here.
        if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        // A printer waits for the line end before it runs a command; the preview runs it anyway.
        if (cut) warnings_.Add("the last line " + name + " has no line end");
        Execute(name, SplitParams(rest));
        at = lineEnd + 1;
    }
    if (printed_.empty()) {
        warnings_.Add("no PRINT: the picture shows the label as the image buffer holds it");
        printed_.push_back(paper_.ToImage());
    }
    // The common case needs no strip; returning the matrix shares its counted memory instead of
    // copying the dots.
    if (printed_.size() == 1) return printed_.front();
    // Labels one below the other, the backing paper of the gap between them in gray.
    int height = 0, width = 0;
    for (const cv::Mat3b& label : printed_) {
        height += label.rows;
        width = std::max(width, label.cols);
    }
    // There is one gap fewer than labels: three labels of 240 dots with gaps of 16 make 720 + 32 =
    // 752. The gap is the last one the program set, for the whole strip.
    height += gapDots_ * int(printed_.size() - 1);
    // Labels may differ in width when SIZE changes between prints; they stand at the left edge,
    // and the gray shows to the right of narrower ones.
    cv::Mat3b strip(height, width, cv::Vec3b(200, 200, 200));
    int y = 0;
    for (const cv::Mat3b& label : printed_) {
        label.copyTo(strip(cv::Rect(0, y, label.cols, label.rows)));
        y += label.rows + gapDots_;
    }
    return strip;
}

// Reads one whole-number parameter, or adds a warning and returns nothing. Callers must then give
// up the whole command, as the warning already says it was skipped.
std::optional<int> TscPrinter::Number(const std::vector<Param>& params, size_t index, const char* command) {
    if (index >= params.size()) {
        warnings_.Add(std::string(command) + " has too few parameters: skipped");
        return std::nullopt;
    }
    const std::optional<int> value = ToInt(params[index].text);
    if (!value) warnings_.Add(std::string(command) + " parameter \"" + params[index].text + "\" is no number: skipped");
    return value;
}

void TscPrinter::Execute(const std::string& name, const std::vector<Param>& params) {
    if (name == "SIZE") return Size(params);
    if (name == "CLS") return paper_.Clear();
    if (name == "COLOR") {
        const std::optional<int> colour = Number(params, 0, "COLOR");
        // Any number but 0 selects red. A parameter that cannot be read keeps the current ink.
        if (colour) ink_ = *colour != 0 ? Ink::Red : Ink::Black;
        return;
    }
    if (name == "TEXT") return Text(params);
    if (name == "BAR") return Bar(params, false);
    if (name == "REVERSE") return Bar(params, true);
    if (name == "BARCODE") return Barcode(params);
    if (name == "QRCODE") return Qr(params);
    if (name == "PRINT") return Print(params);
    // An unreadable gap leaves the previous one in force. GAP without parameters falls through to
    // the silent commands, which is why the name is in that list as well.
    if (name == "GAP" && !params.empty()) {
        if (const std::optional<int> gap = LengthDots(params[0].text)) gapDots_ = std::min(*gap, kMaxLabelDots);
        return;
    }
    if (name == "DIRECTION" || name == "REFERENCE") {
        for (const Param& param : params)
            if (param.text != "0") warnings_.Add(name + " other than 0 is not drawn");
        return;
    }
    for (const char* silent : kSilentCommands)
        if (name == silent) return;
    // Binary bytes read as a command can form a very long word, so the warning shows its first 40
    // bytes.
    warnings_.Add("unknown command " + (name.size() > 40 ? name.substr(0, 40) + "..." : name) + " skipped");
}

void TscPrinter::Size(const std::vector<Param>& params) {
    if (params.size() < 2) {
        warnings_.Add("SIZE has too few parameters: skipped");
        return;
    }
    std::optional<int> width = LengthDots(params[0].text), height = LengthDots(params[1].text);
    // Zero is tested after rounding, so a tiny size such as 0.05 mm, which is 0.4 dots, is refused
    // as well.
    if (!width || !height || *width == 0 || *height == 0) {
        warnings_.Add("SIZE " + params[0].text + "," + params[1].text + " is no label size: skipped");
        return;
    }
    if (*width > kMaxLabelDots || *height > kMaxLabelDots) {
        warnings_.Add("SIZE larger than " + std::to_string(kMaxLabelDots) + " dots: cut to it");
        width = std::min(*width, kMaxLabelDots);
        height = std::min(*height, kMaxLabelDots);
    }
    // The new sheet is blank: what was drawn before SIZE is gone unless a PRINT has already taken
    // its snapshot.
    paper_ = Paper(*width, *height);
}

// Works in two passes, because the whole width must be known before a centred or right-aligned
// text can be placed. For a text 96 dots wide at x = 200, alignment 2 starts at 152, alignment 3
// at 104 and other values at 200. y is the top of the cells.
void TscPrinter::DrawText(const std::vector<PrintedChar>& chars, int x, int y, int cellWidth, int cellHeight,
                          int scaleX, int scaleY, int align) {
    std::vector<cv::Mat1b> cells;
    int width = 0;
    for (const PrintedChar& c : chars) {
        cv::Mat1b cell = CharCell(font_, c, 1, 1, false);
        // Font "3" with multipliers 2 and 1 gives half-width characters 16 * 2 = 32 by 24 dots and
        // full-width ones 64 by 24. Cells that already have the wanted size skip the resizing.
        const int w = (c.fullWidth ? 2 * cellWidth : cellWidth) * scaleX, h = cellHeight * scaleY;
        if (cell.cols != w || cell.rows != h) {
            cv::Mat1b sized;
            // Enlarging by a multiplier repeats dots and keeps edges sharp; without a multiplier
            // the area average is used, so that thin strokes are not lost by skipping rows or
            // columns when a cell shrinks.
            cv::resize(cell, sized, cv::Size(w, h), 0, 0,
                       scaleX > 1 || scaleY > 1 ? cv::INTER_NEAREST : cv::INTER_AREA);
            // Averaging leaves gray values, and Stamp would take any of them above zero as ink.
            // The threshold keeps only dots above 127.
            cv::threshold(sized, cell, 127, 255, cv::THRESH_BINARY);
        }
        width += cell.cols;
        cells.push_back(cell);
    }
    // Alignment 2 centres the text on x, 3 ends it there.
    int at = align == 2 ? x - width / 2 : align == 3 ? x - width : x;
    for (const cv::Mat1b& cell : cells) {
        paper_.Stamp(cell, at, y, ink_);
        at += cell.cols;
    }
}

// TEXT x,y,"font",rotation,x-multiplier,y-multiplier[,alignment],"content"
void TscPrinter::Text(const std::vector<Param>& params) {
    // Seven parameters are the form without alignment. The content is always read as the last
    // parameter, so the optional one before it does not shift it.
    if (params.size() < 7) {
        warnings_.Add("TEXT has too few parameters: skipped");
        return;
    }
    const auto x = Number(params, 0, "TEXT"), y = Number(params, 1, "TEXT");
    const auto rotation = Number(params, 3, "TEXT");
    const auto scaleX = Number(params, 4, "TEXT"), scaleY = Number(params, 5, "TEXT");
    // Checked only after all five were read, so one line with several bad numbers reports each of
    // them.
    if (!x || !y || !rotation || !scaleX || !scaleY) return;
    const int align = params.size() >= 8 ? ToInt(params[6].text).value_or(1) : 1;
    const TextFont* font = nullptr;
    for (const TextFont& f : kTextFonts)
        if (params[2].text == f.name) font = &f;
    if (font == nullptr) {
        warnings_.Add("TEXT font \"" + params[2].text + "\" is drawn as TSS24.BF2");
        font = &kTextFonts[0];
    }
    if (*rotation != 0) warnings_.Add("TEXT rotation " + std::to_string(*rotation) + " is drawn unrotated");
    // Multipliers outside the range are drawn at its nearest end: 0 as 1 and 12 as 10.
    DrawText(SplitText(params.back().text, decoder_, warnings_), *x, *y, font->width, font->height,
             std::clamp(*scaleX, 1, kMaxScale), std::clamp(*scaleY, 1, kMaxScale), align);
}

// BAR x,y,width,height inks the area; REVERSE x,y,width,height turns it over.
void TscPrinter::Bar(const std::vector<Param>& params, bool reverse) {
    const char* name = reverse ? "REVERSE" : "BAR";
    const auto x = Number(params, 0, name), y = Number(params, 1, name);
    const auto w = Number(params, 2, name), h = Number(params, 3, name);
    if (!x || !y || !w || !h) return;
    // A negative width or height becomes 0 and draws nothing. Parts beyond the sheet are cut off
    // by Paper.
    const cv::Rect area(*x, *y, std::clamp(*w, 0, kMaxLabelDots), std::clamp(*h, 0, kMaxLabelDots));
    if (reverse) {
        // Only the plane of the current ink is turned over, so red dots under a black REVERSE stay
        // as they are.
        paper_.Invert(area, ink_);
    } else {
        paper_.Fill(area, ink_);
    }
}

// BARCODE x,y,"type",height,readable,rotation,narrow,wide[,alignment],"content"
void TscPrinter::Barcode(const std::vector<Param>& params) {
    // Nine parameters are the form without alignment; the content is again the last one.
    if (params.size() < 9) {
        warnings_.Add("BARCODE has too few parameters: skipped");
        return;
    }
    const auto x = Number(params, 0, "BARCODE"), y = Number(params, 1, "BARCODE");
    const auto height = Number(params, 3, "BARCODE"), readable = Number(params, 4, "BARCODE");
    const auto rotation = Number(params, 5, "BARCODE"), narrow = Number(params, 6, "BARCODE");
    if (!x || !y || !height || !readable || !rotation || !narrow) return;
    const BarcodeType* type = nullptr;
    for (const BarcodeType& t : kBarcodeTypes)
        if (params[2].text == t.name) type = &t;
    const std::string& content = params.back().text;
    if (type == nullptr) {
        warnings_.Add("BARCODE type \"" + params[2].text + "\" is not drawn");
        return;
    }
    if (*rotation != 0) warnings_.Add("BARCODE rotation " + std::to_string(*rotation) + " is drawn unrotated");
    const Symbol symbol = EncodeSymbol(type->symbology, content);
    // Content the encoder refuses leaves the sheet untouched, and the readable line is left out
    // with the bars.
    if (!symbol.ok()) {
        warnings_.Add("BARCODE \"" + content + "\" not printed: " + symbol.error);
        return;
    }
    // A linear symbol has a single row of modules, so the module height is the height of the bars:
    // 95 modules at narrow 2 and height 80 become 190 x 80 dots.
    const cv::Mat1b bars =
        ScaleModules(symbol.modules, std::clamp(*narrow, 1, kMaxModule), std::clamp(*height, 1, kMaxBarHeight));
    paper_.Stamp(bars, *x, *y, ink_);
    // The human-readable line: 1 under the left end, 2 centred, 3 under the right end.
    if (*readable >= 1 && *readable <= 3) {
        Warnings ignored;  // bad bytes were reported with the barcode, if at all
        const std::vector<PrintedChar> chars = SplitText(content, decoder_, ignored);
        // For bars 190 dots wide at x = 100 the anchor is 100, 195 or 290.
        const int anchor = *readable == 1 ? *x : *readable == 2 ? *x + bars.cols / 2 : *x + bars.cols;
        // The values 2 and 3 of readable match DrawText's alignments for centred and right-aligned
        // text, so they are passed on unchanged. The line starts two dots below the bars in
        // unscaled 12 x 24 cells.
        DrawText(chars, anchor, *y + bars.rows + 2, 12, 24, 1, 1, *readable == 1 ? 1 : *readable);
    }
}

// QRCODE x,y,level,cell width,mode,rotation[,model,mask],"content"
void TscPrinter::Qr(const std::vector<Param>& params) {
    // The shortest form has six settings and the content; model and mask may stand between them
    // and are not read.
    if (params.size() < 7) {
        warnings_.Add("QRCODE has too few parameters: skipped");
        return;
    }
    const auto x = Number(params, 0, "QRCODE"), y = Number(params, 1, "QRCODE");
    const auto cell = Number(params, 3, "QRCODE"), rotation = Number(params, 5, "QRCODE");
    if (!x || !y || !cell || !rotation) return;
    struct Level {
        const char* name;
        QrLevel level;
    };
    static const Level kLevels[] = {{"L", QrLevel::L}, {"M", QrLevel::M}, {"Q", QrLevel::Q}, {"H", QrLevel::H}};
    // M stays in force when the name matches none of the four, which are compared in upper case
    // only.
    QrLevel level = QrLevel::M;
    bool known = false;
    for (const Level& l : kLevels)
        if (params[2].text == l.name) level = l.level, known = true;
    if (!known) warnings_.Add("QRCODE error level \"" + params[2].text + "\" is drawn as M");
    if (*rotation != 0) warnings_.Add("QRCODE rotation " + std::to_string(*rotation) + " is drawn unrotated");
    const Symbol symbol = EncodeSymbol(Symbology::Qr, params.back().text, level);
    if (!symbol.ok()) {
        warnings_.Add("QRCODE not printed: " + symbol.error);
        return;
    }
    // Cells are square, so one clamped value serves both directions: a symbol of 21 modules at
    // cell width 4 covers 84 x 84 dots.
    const int module = std::clamp(*cell, 1, kMaxModule);
    paper_.Stamp(ScaleModules(symbol.modules, module, module), *x, *y, ink_);
}

// BITMAP x,y,width in bytes,height,mode,data: 8 dots a byte, leftmost in the
// highest bit, 1 blank and 0 ink; mode 0 overwrites, 1 ORs, 2 XORs. Returns
// the bytes taken after the word BITMAP.
size_t TscPrinter::Bitmap(std::string_view rest) {
    // Five numbers, each ended by a comma, before the data.
    std::vector<int> numbers;
    // Counts from the end of the word BITMAP, as do the values returned below.
    size_t at = 0;
    while (numbers.size() < 5) {
        const size_t comma = rest.find(',', at);
        const size_t lineEnd = rest.find('\n', at);
        // A comma beyond the line end belongs to a later command, so a short header must not reach
        // for it.
        if (comma == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < comma)) {
            warnings_.Add("BITMAP without its parameters: skipped");
            return lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        }
        std::string text(rest.substr(at, comma - at));
        // Blanks go first because ToInt refuses a number followed by one.
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        const std::optional<int> value = ToInt(text);
        // x and y may be negative; the width and the height may not.
        if (!value || (numbers.size() >= 2 && *value < 0)) {
            warnings_.Add("BITMAP parameter \"" + text + "\" is no number: skipped");
            // Without a usable header the length of the data is unknown, so reading resumes after
            // the next line feed.
            return lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        }
        numbers.push_back(*value);
        at = comma + 1;
    }
    const int x = numbers[0], y = numbers[1], widthBytes = numbers[2], rows = numbers[3], mode = numbers[4];
    // Multiplied as size_t, because two numbers of nine digits would overflow an int.
    const size_t length = size_t(widthBytes) * size_t(rows);
    const size_t available = rest.size() - at;
    // Counts the complete rows present. With 10 bytes a row, 50 rows announced and 325 bytes left,
    // 32 rows are drawn and the last 5 bytes are not. The test for 0 avoids a division by zero.
    const size_t whole = widthBytes == 0 ? 0 : std::min<size_t>(size_t(rows), available / size_t(widthBytes));
    if (whole < size_t(rows))
        warnings_.Add("a BITMAP is cut short: " + std::to_string(whole) + " of " + std::to_string(rows) +
                      " rows are in the bytes");
    // Width and height are cut to the largest label before the mask is made, so the numbers in a
    // header cannot ask for a huge matrix.
    const int width = int(std::min<size_t>(size_t(widthBytes) * 8, size_t(kMaxLabelDots)));
    const int height = int(std::min<size_t>(whole, size_t(kMaxLabelDots)));
    if (width > 0 && height > 0) {
        const auto* data = reinterpret_cast<const unsigned char*>(rest.data() + at);
        cv::Mat1b ink(height, width, uint8_t(0));
        // Rows are found by the full widthBytes even when the drawn width was cut. A clear bit is
        // ink, so the byte 0x7F inks only the leftmost of its eight dots.
        for (int row = 0; row < height; ++row)
            for (int dot = 0; dot < width; ++dot)
                if (!((data[size_t(row) * size_t(widthBytes) + size_t(dot / 8)] >> (7 - dot % 8)) & 1))
                    ink(row, dot) = 255;
        if (mode == 2) {
            // XOR: every ink dot turns its paper dot over.
            for (int row = 0; row < height; ++row)
                for (int dot = 0; dot < width; ++dot)
                    if (ink(row, dot)) paper_.Invert(cv::Rect(x + dot, y + row, 1, 1), ink_);
        } else {
            // Mode 0 also clears the paper where the bitmap is blank; other values but 2 only add
            // ink.
            paper_.Stamp(ink, x, y, ink_, mode == 0);
        }
    }
    // Uses the announced length, not the part drawn, so the next command is found behind the data
    // even when the picture was cut to size. Data that ends early is taken up to the last byte.
    size_t end = at + std::min(length, available);
    // The line end after the data.
    if (end < rest.size() && rest[end] == '\r') ++end;
    if (end < rest.size() && rest[end] == '\n') ++end;
    return end;
}

// PRINT sets, copies: the label as it is now comes out of the printer.
void TscPrinter::Print(const std::vector<Param>& params) {
    // PRINT alone means one label, but a first parameter that is no number or is below 1 prints
    // nothing.
    const std::optional<int> sets = params.empty() ? std::optional<int>(1) : ToInt(params[0].text);
    if (!sets || *sets < 1) {
        warnings_.Add("PRINT without a number of labels: skipped");
        return;
    }
    // An unreadable second parameter counts as one copy.
    const int copies = params.size() > 1 ? ToInt(params[1].text).value_or(1) : 1;
    if (*sets > 1 || copies > 1) warnings_.Add("PRINT of several copies: one is shown");
    // Each label of the program is shown, up to a bounded strip.
    if (printed_.size() < 20) {
        // The sheet is not cleared, so the next label starts from this one's dots until the
        // program sends CLS or SIZE.
        printed_.push_back(paper_.ToImage());
    } else {
        warnings_.Add("more than 20 labels: the rest are not shown");
    }
}

}  // namespace

// A fresh TscPrinter for each call, so no size, ink or drawing carries over from one program to
// the next.
cv::Mat3b InterpretTsc(std::string_view bytes, const GlyphFont& font, const CodePageDecoder& decoder,
                       Warnings& warnings) {
    return TscPrinter(font, decoder, warnings).Run(bytes);
}

}  // namespace orva::preview
