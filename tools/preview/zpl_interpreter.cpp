/*
 * Turns the bytes of a ZPL job into one picture. Run cuts them into commands at each ^ or ~ and
 * hands these to Execute, which for the parts of a field only stores position, font, kind and
 * data. At ^FS EndField picks the drawing method for the stored kind, which puts black ink on the
 * current paper, and then clears the field. ^XZ adds that paper's image to the printed labels, and
 * Run stacks them in one strip at the end. InterpretZpl turns an exception from any of this into a
 * warning and a blank label.
 */
#include "preview/zpl_interpreter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "preview/code_page_decoder.h"
#include "preview/paper.h"
#include "preview/printed_text.h"
#include "preview/symbol_drawer.h"

namespace orva::preview {

namespace {

constexpr int kDefaultLabelDots = 800;
// The text height while no ^A has set one.
constexpr int kFontCellHeight = 24;  // the glyph font's cell
constexpr int kMostModule = 16;
// Cuts both the height given with ^BY and the one in a barcode command's own parameters.
constexpr int kMostBarHeight = 2400;
// The labels drawn of one job: a picture of more would be too large to look at (and to hold).
constexpr size_t kMostLabels = 16;

// The barcode commands and what they draw.
struct BarcodeCommand {
    const char* name;
    Symbology symbology;
    // An index into the list from Split: ^BCN,100 gives {"N", "100"}, so the height is at 1. The
    // parameter after it switches the readable line.
    int heightParameter;  // which parameter holds the bars' height
};
constexpr BarcodeCommand kBarcodeCommands[] = {
    {"BC", Symbology::Code128, 1}, {"B3", Symbology::Code39, 2}, {"B2", Symbology::Itf, 1},
    {"BK", Symbology::Codabar, 2}, {"BE", Symbology::Ean13, 1},  {"B8", Symbology::Ean8, 1},
    {"BU", Symbology::Upca, 1},
};

// Commands that change nothing a picture shows.
const char* const kSilentCommands[] = {"CI", "MN", "PR", "SD", "CW", "LH", "PQ", "MD", "MM", "LR", "PO", "JR"};

// Takes an optional minus and digits only; anything else, such as "", "+5" or "1.5", gives nullopt
// and so the caller's fallback. The limit of nine characters keeps std::stoi within an int.
std::optional<int> ToInt(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return std::stoi(text);
}

// Keeps empty parts, so that each parameter stays at its index: "10,,5" gives "10", "", "5". An
// empty text gives one empty part, never an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ^FH data: _ and two hexadecimal digits stand for that byte.
std::string Unescaped(const std::string& data) {
    std::string bytes;
    for (size_t i = 0; i < data.size(); ++i) {
        // An underscore without two hexadecimal digits after it stays as it is: "_41" becomes "A",
        // while "_4" at the end is kept. The replaced bytes are not scanned again, so "_5F" gives
        // a plain underscore.
        if (data[i] == '_' && i + 2 < data.size() && Hex(data[i + 1]) >= 0 && Hex(data[i + 2]) >= 0) {
            bytes += char(Hex(data[i + 1]) * 16 + Hex(data[i + 2]));
            i += 2;
        } else {
            bytes += data[i];
        }
    }
    return bytes;
}

// Holds the state of one job. Position, font size, ^BY values and label size last until a command
// changes them, across fields and formats; the kind, its parameters, the data and the ^FH and ^FR
// flags end with their field.
class ZplPrinter {
public:
    ZplPrinter(const GlyphFont& font, Warnings& warnings)
        : font_(font), decoder_("UTF-8"), warnings_(warnings), paper_(kDefaultLabelDots, kDefaultLabelDots) {}

    cv::Mat3b Run(std::string_view bytes);

private:
    void Execute(const std::string& name, const std::string& parameters);
    void EndField();
    void DrawText(const std::string& data);
    void DrawBox(const std::vector<std::string>& parameters);
    void DrawGraphic(const std::vector<std::string>& parameters);
    void DrawBarcode(const std::string& data);
    void DrawQr(const std::string& data);
    // A missing, empty or non-numeric parameter gives the fallback. The number itself is not
    // limited here; callers clamp it where a range matters.
    int Number(const std::vector<std::string>& parameters, size_t index, int fallback) const {
        if (index >= parameters.size()) return fallback;
        return ToInt(parameters[index]).value_or(fallback);
    }

    const GlyphFont& font_;
    CodePageDecoder decoder_;
    Warnings& warnings_;
    Paper paper_;
    int width_ = kDefaultLabelDots;
    int length_ = kDefaultLabelDots;
    bool inFormat_ = false;
    bool warnedOfMore_ = false;
    std::vector<cv::Mat3b> printed_;

    // The field being built, up to its ^FS.
    int x_ = 0, y_ = 0;
    // 0 until the first ^A; DrawText then uses the glyph cell's height.
    int fontHeight_ = 0, fontWidth_ = 0;
    // reverse_ is read by DrawText and DrawBox.
    bool hex_ = false, reverse_ = false;
    std::string kind_;  // "A0", "GB", "GF", a barcode's command, "BQ"; empty: none yet
    std::vector<std::string> kindParameters_;
    // Empty optional: no ^FD yet. This differs from a ^FD without text, because data alone,
    // without a kind, makes a field a text field.
    std::optional<std::string> data_;
    int moduleWidth_ = 2, barHeight_ = 10;
};

cv::Mat3b ZplPrinter::Run(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const char mark = bytes[at];
        if (mark != '^' && mark != '~') {
            ++at;
            continue;
        }
        // A command needs its mark and two more characters; a ^XZ that ends the bytes exactly
        // still passes.
        if (at + 3 > bytes.size()) {
            warnings_.Add("ZPL cut in the middle of a command");
            break;
        }
        std::string name(bytes.substr(at + 1, 2));
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        // The parameters run to the next mark, whatever they hold. A ^ or ~ wanted in field data
        // must therefore come as _5E or _7E with ^FH, which is decoded only at ^FS, after this
        // split.
        size_t end = at + 3;
        while (end < bytes.size() && bytes[end] != '^' && bytes[end] != '~') ++end;
        std::string parameters(bytes.substr(at + 3, end - at - 3));
        // Line ends between commands are no part of them.
        while (!parameters.empty() && (parameters.back() == '\n' || parameters.back() == '\r')) parameters.pop_back();
        // ^Af: a font command, f the font's name (0, the scalable one).
        if (name[0] == 'A' && name != "A@") name = "A";
        Execute(name, parameters);
        at = end;
    }
    if (inFormat_) warnings_.Add("a format without its ^XZ: drawn as it stands");
    // An unfinished format counts as a label while there is room. Bytes that printed nothing still
    // give the current paper, so printed_ is never empty below, where size() - 1 relies on it.
    if (printed_.empty() || (inFormat_ && printed_.size() < kMostLabels)) printed_.push_back(paper_.ToImage());
    int width = 0, height = 0;
    for (const cv::Mat3b& label : printed_) width = std::max(width, label.cols), height += label.rows;
    const int gap = 16;
    height += gap * int(printed_.size() - 1);
    // The grey shows in the gaps and to the right of labels narrower than the widest. Two labels
    // of 800 rows make a strip 1616 high, the second starting at row 816.
    cv::Mat3b strip(height, width, cv::Vec3b(200, 200, 200));
    int top = 0;
    for (const cv::Mat3b& label : printed_) {
        label.copyTo(strip(cv::Rect(0, top, label.cols, label.rows)));
        top += label.rows + gap;
    }
    return strip;
}

void ZplPrinter::Execute(const std::string& name, const std::string& parameters) {
    const std::vector<std::string> list = Split(parameters);
    if (name == "XA") {
        inFormat_ = true;
        // Each format starts on blank paper of the size last set, so ^PW and ^LL of an earlier
        // format still hold.
        paper_ = Paper(width_, length_);
    } else if (name == "XZ") {
        // A ^XZ without its ^XA prints nothing. Clearing inFormat_ afterwards keeps Run from
        // adding the same label again.
        if (inFormat_ && printed_.size() < kMostLabels) {
            printed_.push_back(paper_.ToImage());
        } else if (inFormat_ && !warnedOfMore_) {
            warnings_.Add("more than 16 labels: the first 16 are drawn");
            warnedOfMore_ = true;
        }
        inFormat_ = false;
    } else if (name == "PW" || name == "LL") {
        const int dots = std::clamp(Number(list, 0, kDefaultLabelDots), 1, kMaxZplLabelDots);
        (name == "PW" ? width_ : length_) = dots;
        // The new size takes effect at once by replacing the paper, and ink already on it is gone:
        // the sizes have to come before the fields.
        paper_ = Paper(width_, length_);
    } else if (name == "FO") {
        x_ = Number(list, 0, 0);
        y_ = Number(list, 1, 0);
    } else if (name == "A") {
        kind_ = "A0";
        fontHeight_ = std::clamp(Number(list, 1, 24), 1, kMaxZplLabelDots);
        // The width falls back to the height, which must be set first: ^A0N,30 gives 30 by 30.
        fontWidth_ = std::clamp(Number(list, 2, fontHeight_), 1, kMaxZplLabelDots);
    } else if (name == "FH") {
        hex_ = true;
    } else if (name == "FR") {
        reverse_ = true;
    } else if (name == "FD") {
        // The raw text, not the split list, because commas belong to the data. A second ^FD in one
        // field replaces the first.
        data_ = parameters;
    } else if (name == "FS") {
        EndField();
    } else if (name == "GB" || name == "GF" || name == "BQ") {
        // Only remembered here: ^FR or ^FD may still follow, so drawing waits for ^FS.
        kind_ = name;
        kindParameters_ = list;
    } else if (name == "BY") {
        moduleWidth_ = std::clamp(Number(list, 0, 2), 1, kMostModule);
        // Without a height the earlier one stays: ^BY3,2,80 sets 3 and 80, and a later ^BY2
        // changes only the module width. The ratio, the second parameter, is not read.
        barHeight_ = std::clamp(Number(list, 2, barHeight_), 1, kMostBarHeight);
    } else if (std::any_of(std::begin(kBarcodeCommands), std::end(kBarcodeCommands),
                           [&](const BarcodeCommand& c) { return name == c.name; })) {
        kind_ = name;
        kindParameters_ = list;
    } else if (std::none_of(std::begin(kSilentCommands), std::end(kSilentCommands),
                            [&](const char* silent) { return name == silent; })) {
        warnings_.Add("ZPL command " + name + " is not drawn");
    }
}

// Data without a kind is drawn as text, and a field with neither draws nothing. A kind not named
// here comes from kBarcodeCommands. The reset must follow the drawing, which still reads the kind,
// its parameters and the reverse flag.
void ZplPrinter::EndField() {
    const std::string data = data_ ? (hex_ ? Unescaped(*data_) : *data_) : std::string();
    if (kind_ == "A0" || (kind_.empty() && data_)) DrawText(data);
    else if (kind_ == "GB") DrawBox(kindParameters_);
    else if (kind_ == "GF") DrawGraphic(kindParameters_);
    else if (kind_ == "BQ") DrawQr(data);
    else if (!kind_.empty()) DrawBarcode(data);
    kind_.clear();
    kindParameters_.clear();
    data_.reset();
    hex_ = reverse_ = false;
}

void ZplPrinter::DrawText(const std::string& data) {
    Warnings ignored;
    const std::vector<PrintedChar> chars = SplitText(data, decoder_, ignored);
    const int height = fontHeight_ > 0 ? fontHeight_ : kFontCellHeight;
    const int width = fontWidth_ > 0 ? fontWidth_ : height;
    int x = x_;
    for (const PrintedChar& c : chars) {
        const cv::Mat1b cell = CharCell(font_, c, 1, 1, false);
        // The scalable font: a half-width cell half as wide as the height asks, a full-width one as wide.
        const int cellWidth = std::max(1, (c.fullWidth ? width : width / 2));
        cv::Mat1b sized;
        // Nearest-neighbour scaling makes no in-between values, so each dot is still clearly set
        // or not for the test below.
        cv::resize(cell, sized, cv::Size(cellWidth, height), 0, 0, cv::INTER_NEAREST);
        if (reverse_) {
            // Inverts only the glyph's set dots, one at a time; the rest of the cell stays as it
            // was.
            for (int row = 0; row < sized.rows; ++row)
                for (int col = 0; col < sized.cols; ++col)
                    if (sized(row, col)) paper_.Invert(cv::Rect(x + col, y_ + row, 1, 1), Ink::Black);
        } else {
            paper_.Stamp(sized, x, y_, Ink::Black);
        }
        x += cellWidth;
    }
}

void ZplPrinter::DrawBox(const std::vector<std::string>& parameters) {
    const int thickness = std::clamp(Number(parameters, 2, 1), 1, kMaxZplLabelDots);
    const int width = std::clamp(Number(parameters, 0, thickness), thickness, kMaxZplLabelDots);
    const int height = std::clamp(Number(parameters, 1, thickness), thickness, kMaxZplLabelDots);
    const cv::Rect box(x_, y_, width, height);
    std::vector<cv::Rect> parts;
    // Borders that meet or overlap leave no inside, so the box is one solid rectangle.
    if (thickness * 2 >= std::min(width, height)) {
        parts.push_back(box);
    } else {
        // The side strips lie between the top and bottom ones, because a corner covered twice
        // would be inverted twice under ^FR. For ^GB200,100,4 the bottom strip starts 96 dots down
        // and the sides are 92 high.
        parts = {cv::Rect(x_, y_, width, thickness), cv::Rect(x_, y_ + height - thickness, width, thickness),
                 cv::Rect(x_, y_ + thickness, thickness, height - 2 * thickness),
                 cv::Rect(x_ + width - thickness, y_ + thickness, thickness, height - 2 * thickness)};
    }
    for (const cv::Rect& part : parts) {
        if (reverse_) paper_.Invert(part, Ink::Black);
        else paper_.Fill(part, Ink::Black);
    }
}

// ^GFA,total,total,bytes a row,hexadecimal data (one ink bit a dot, leftmost highest).
void ZplPrinter::DrawGraphic(const std::vector<std::string>& parameters) {
    if (parameters.size() < 5 || parameters[0] != "A") {
        warnings_.Add("^GF other than ASCII hexadecimal (^GFA) is not drawn");
        return;
    }
    const int total = Number(parameters, 1, 0);
    const int bytesPerRow = Number(parameters, 3, 0);
    if (total <= 0 || bytesPerRow <= 0) {
        warnings_.Add("^GFA without its sizes: skipped");
        return;
    }
    std::string hex = parameters[4];
    // Puts back the commas at which Split cut the data, so every digit keeps its place.
    for (size_t i = 5; i < parameters.size(); ++i) hex += "," + parameters[i];
    // A total of 400 bytes at 10 a row gives 40 rows of 80 dots.
    const int rows = std::min(total / bytesPerRow, kMaxZplLabelDots);
    const int width = std::min(bytesPerRow * 8, kMaxZplLabelDots);
    // Each byte takes two digits. Short data is still drawn; the dots it does not reach stay
    // blank.
    if (hex.size() < size_t(total) * 2) warnings_.Add("a ^GFA is cut short");
    cv::Mat1b ink(rows, width, uint8_t(0));
    for (int row = 0; row < rows; ++row)
        for (int byte = 0; byte < bytesPerRow && byte * 8 < width; ++byte) {
            // The place of the byte's first digit: row 2, byte 3 at 10 bytes a row is (20 + 3) * 2
            // = 46.
            const size_t at = (size_t(row) * size_t(bytesPerRow) + size_t(byte)) * 2;
            if (at + 1 >= hex.size()) continue;
            const int high = Hex(hex[at]), low = Hex(hex[at + 1]);
            // A pair that is not hexadecimal leaves its eight dots blank without moving those
            // after it.
            if (high < 0 || low < 0) continue;
            const int bits = high * 16 + low;
            // Bit 0 is the leftmost dot: "81" sets the first and the last of the eight.
            for (int bit = 0; bit < 8 && byte * 8 + bit < width; ++bit)
                if ((bits >> (7 - bit)) & 1) ink(row, byte * 8 + bit) = 255;
        }
    paper_.Stamp(ink, x_, y_, Ink::Black, true);
}

void ZplPrinter::DrawBarcode(const std::string& data) {
    const BarcodeCommand* command = nullptr;
    for (const BarcodeCommand& c : kBarcodeCommands)
        if (kind_ == c.name) command = &c;
    if (command == nullptr) return;
    // The command's own height comes before the one from ^BY, which serves only when the parameter
    // is missing or no number.
    const int height = std::clamp(Number(kindParameters_, size_t(command->heightParameter), barHeight_), 1,
                                  kMostBarHeight);
    std::string content = data;
    // ^BK: the start and stop characters are its sixth and seventh parameters.
    if (command->symbology == Symbology::Codabar) {
        const std::string start = kindParameters_.size() > 5 ? kindParameters_[5] : "A";
        const std::string stop = kindParameters_.size() > 6 ? kindParameters_[6] : "A";
        // With B and C as these parameters, data 123 is encoded as B123C; the readable line below
        // still shows 123.
        content = start + content + stop;
    }
    const Symbol symbol = EncodeSymbol(command->symbology, content);
    if (!symbol.ok()) {
        warnings_.Add("^" + kind_ + " \"" + content + "\" not printed: " + symbol.error);
        return;
    }
    const cv::Mat1b bars = ScaleModules(symbol.modules, moduleWidth_, height);
    paper_.Stamp(bars, x_, y_, Ink::Black);
    // The interpretation line (the parameter after the height, Y) centred below the bars, in the
    // 12 x 24 cells times half the module width; EAN and UPC show the data as sent.
    const size_t readable = size_t(command->heightParameter) + 1;
    // Only an exact "N" turns the line off; a missing or empty parameter prints it.
    if (readable < kindParameters_.size() && kindParameters_[readable] == "N") return;
    // Module widths 1 to 3 give scale 1, and 4 gives 2.
    const int scale = std::max(1, moduleWidth_ / 2);
    Warnings ignored;
    const std::vector<PrintedChar> chars = SplitText(data, decoder_, ignored);
    // Bars 200 dots wide at x 50 with ten characters at scale 1 start the text at 50 + 100 - 60 =
    // 90. Text wider than the bars starts left of them.
    int x = x_ + bars.cols / 2 - int(chars.size()) * 12 * scale / 2;
    for (const PrintedChar& c : chars) {
        const cv::Mat1b cell = CharCell(font_, c, scale, scale, false);
        paper_.Stamp(cell, x, y_ + bars.rows + 2, Ink::Black);
        x += cell.cols;
    }
}

// ^BQN,2,magnification with data "level and input mode, then a comma": HA,...
void ZplPrinter::DrawQr(const std::string& data) {
    struct Level {
        char name;
        QrLevel level;
    };
    static const Level kLevels[] = {{'L', QrLevel::L}, {'M', QrLevel::M}, {'Q', QrLevel::Q}, {'H', QrLevel::H}};
    // QR modules take their size from here, not from ^BY.
    const int magnification = std::clamp(Number(kindParameters_, 2, 2), 1, 10);
    const size_t comma = data.find(',');
    // Also refuses empty data, so reading data[0] below always finds a character.
    if (comma == std::string::npos || comma == 0) {
        warnings_.Add("^BQ data without its level and mode (\"HA,\"): skipped");
        return;
    }
    QrLevel level = QrLevel::M;
    // "HA,12345" encodes 12345 at level H. An unlisted first letter leaves level M, and the input
    // mode is not looked at.
    for (const Level& l : kLevels)
        if (data[0] == l.name) level = l.level;
    const Symbol symbol = EncodeSymbol(Symbology::Qr, data.substr(comma + 1), level);
    if (!symbol.ok()) {
        warnings_.Add("^BQ not printed: " + symbol.error);
        return;
    }
    paper_.Stamp(ScaleModules(symbol.modules, magnification, magnification), x_, y_, Ink::Black);
}

}  // namespace

// Labels finished before an exception are lost with the printer object, but warnings added up to
// then remain, as they go straight into the caller's list.
cv::Mat3b InterpretZpl(std::string_view bytes, const GlyphFont& font, Warnings& warnings) {
    try {
        return ZplPrinter(font, warnings).Run(bytes);
    } catch (const std::exception& error) {
        warnings.Add(std::string("the ZPL could not be drawn: ") + error.what());
        return cv::Mat3b(kDefaultLabelDots, kDefaultLabelDots, kPaperColour);
    }
}

}  // namespace orva::preview
