#include "command/zpl_command.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "command/bitmap_commands.h"
#include "command/command_limits.h"
#include "command/printer_text.h"

namespace orva {

namespace {

// Sizes the label walk gives at 8 dots a millimetre.
constexpr int kBaseDotsPerMm = 8;
constexpr int kFontLineDots = 24;   // one line of text, multiplier 1
constexpr int kReverseDots = 25;    // the reversed band's height
constexpr int kModuleDots = 2;      // a barcode's narrow bar
constexpr int kQrCellDots = 4;
constexpr int kMostQrMagnification = 10;  // ^BQ takes 1-10

// ^MN: how the printer finds the next label.
struct MediaCommand {
    LabelMedia media;
    const char* command;
};
constexpr MediaCommand kMediaCommands[] = {
    {LabelMedia::kGap, "^MNY"},         // web: the gap between labels
    {LabelMedia::kMark, "^MNM"},        // a black mark on the liner
    {LabelMedia::kContinuous, "^MNN"},  // continuous, the label's length from ^LL
};

// The barcode commands, "%h" the bars' height. The check digits of EAN-13,
// EAN-8 and UPC-A are the printer's; Code 39 and ITF are sent without the
// optional check digit, as TSPL prints them.
struct BarcodeCommand {
    Symbology symbology;
    const char* before;  // up to the height
    const char* after;   // after it
    bool dropsCheckDigit;
};
constexpr BarcodeCommand kBarcodeCommands[] = {
    {Symbology::kCode128, "^BCN,", ",Y,N,N,A", false},  // automatic subsets
    {Symbology::kCode39, "^B3N,N,", ",Y,N", false},
    {Symbology::kItf, "^B2N,", ",Y,N,N", false},
    {Symbology::kCodabar, "^BKN,N,", ",Y,N", false},  // start and stop follow
    {Symbology::kEan13, "^BEN,", ",Y,N", true},
    {Symbology::kEan8, "^B8N,", ",Y,N", true},
    {Symbology::kUpcA, "^BUN,", ",Y,N,Y", true},
};
// The bar width ratio of the symbologies of two bar widths: 5 to 2, as TSPL prints them.
constexpr char kWideToNarrow[] = "2.5";

// The resident font's characters beyond ASCII, first and last.
struct Range {
    char32_t first;
    char32_t last;
};
constexpr Range kResidentFont[] = {
    {0x20, 0x7E},     {0xA0, 0x24F},    // Latin
    {0x370, 0x3FF},                     // Greek
    {0x400, 0x4FF},                     // Cyrillic
    {0x2010, 0x2027}, {0x2030, 0x203A},  // dashes, quotes, bullets
    {0x20AC, 0x20AC},                   // euro
};

std::string Decimal(int value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string Origin(int x, int y) { return "^FO" + Decimal(x) + "," + Decimal(y); }

bool Escaped(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '^' || byte == '~' || byte == '_'; }

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string ZplFieldData(std::string_view data) {
    std::string field;
    field.reserve(data.size());
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        if (!Escaped(byte)) {
            field += c;
            continue;
        }
        field += '_';
        field += kHexDigits[byte >> 4];
        field += kHexDigits[byte & 0x0F];
    }
    return field;
}

ZplCommand::ZplCommand(int dotsPerMm, LabelSettings settings)
    : dotsPerMm_(dotsPerMm), settings_(std::move(settings)) {}

int ZplCommand::Scaled(int dots) const {
    return int(std::clamp<int64_t>(int64_t(dots) * dotsPerMm_ / kBaseDotsPerMm, INT32_MIN, INT32_MAX));
}

void ZplCommand::Line(const std::string& text) {
    EnsureCommandRoom(buffer_.size(), text.size() + 1, "ZplCommand");
    buffer_.insert(buffer_.end(), text.begin(), text.end());
    buffer_.push_back('\n');
}

void ZplCommand::Begin(int widthMm, int heightMm) {
    Line("^XA");
    Line("^CI28");  // field data in UTF-8
    Line("^PW" + Decimal(int(std::clamp<int64_t>(int64_t(widthMm) * dotsPerMm_, 0, INT32_MAX))));
    Line("^LL" + Decimal(int(std::clamp<int64_t>(int64_t(heightMm) * dotsPerMm_, 0, INT32_MAX))));
    for (const MediaCommand& entry : kMediaCommands)
        if (entry.media == settings_.media) Line(entry.command);
    // ~SD takes two digits.
    if (settings_.darkness >= 0)
        Line("~SD" + std::string(settings_.darkness < 10 ? "0" : "") + Decimal(settings_.darkness));
    if (settings_.speed >= 0) Line("^PR" + Decimal(settings_.speed));
    if (!settings_.downloadedFont.empty()) Line("^CW0," + settings_.downloadedFont);
}

void ZplCommand::SetColor(int) {}

void ZplCommand::Text(int x, int y, int multiplier, const std::string& content) {
    const std::string size = Decimal(Scaled(kFontLineDots * std::max(multiplier, 1)));
    Line(Origin(x, y) + "^A0N," + size + "," + size + "^FH^FD" + ZplFieldData(content) + "^FS");
}

void ZplCommand::Dots(int x, int y, const PaintedLine& line) {
    const int bytesPerRow = (line.width + 7) / 8;
    if (bytesPerRow <= 0 || line.height <= 0 || line.bits.size() != size_t(bytesPerRow) * size_t(line.height))
        return;
    const std::string total = Decimal(int(line.bits.size()));
    std::string field = Origin(x, y) + "^GFA," + total + "," + total + "," + Decimal(bytesPerRow) + ",";
    EnsureCommandRoom(buffer_.size(), field.size() + 2 * line.bits.size(), "ZplCommand::Dots");
    field.reserve(field.size() + 2 * line.bits.size() + 3);
    for (const uint8_t bits : line.bits) {
        field += kHexDigits[bits >> 4];
        field += kHexDigits[bits & 0x0F];
    }
    Line(field + "^FS");
}

void ZplCommand::Bar(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    Line(Origin(x, y) + "^GB" + Decimal(width) + "," + Decimal(height) + "," + Decimal(std::min(width, height)) +
         "^FS");
}

void ZplCommand::Reverse(int x, int y, int width) {
    if (width <= 0) return;
    const std::string height = Decimal(Scaled(kReverseDots));
    Line(Origin(x, y) + "^GB" + Decimal(width) + "," + height + "," + height + "^FR^FS");
}

void ZplCommand::Barcode(int x, int y, int height, const std::string& content) {
    Barcode(x, y, height, Symbology::kCode128, content);
}

void ZplCommand::Barcode(int x, int y, int height, Symbology symbology, const std::string& data) {
    const BarcodeCommand* command = &kBarcodeCommands[0];
    for (const BarcodeCommand& entry : kBarcodeCommands)
        if (entry.symbology == symbology) command = &entry;
    std::string content = command->dropsCheckDigit && !data.empty() ? data.substr(0, data.size() - 1) : data;
    std::string after = command->after;
    // ^BK takes its start and stop characters as parameters, the data between them.
    if (symbology == Symbology::kCodabar && content.size() >= 2) {
        after += std::string(",") + content.front() + "," + content.back();
        content = content.substr(1, content.size() - 2);
    }
    Line("^BY" + Decimal(Scaled(kModuleDots)) + "," + kWideToNarrow + "," + Decimal(height));
    Line(Origin(x, y) + command->before + Decimal(height) + after + "^FH^FD" + ZplFieldData(content) + "^FS");
}

void ZplCommand::QrCode(int x, int y, const std::string& content) {
    const int magnification = std::clamp(Scaled(kQrCellDots), 1, kMostQrMagnification);
    Line(Origin(x, y) + "^BQN,2," + Decimal(magnification) + "^FH^FDHA," + ZplFieldData(content) + "^FS");
}

bool ZplCommand::Picture(int x, int y, const cv::Mat& dots) {
    if (dots.empty()) return false;
    const PictureDots layers = MakePictureDots(dots);
    Dots(x, y, layers.black);
    return std::any_of(layers.red.bits.begin(), layers.red.bits.end(), [](uint8_t bits) { return bits != 0; });
}

void ZplCommand::End(int copies) {
    Line("^PQ" + Decimal(copies));
    Line("^XZ");
}

Bytes ZplCommand::GetCommand() const { return buffer_; }

bool ZplCommand::ResidentFontHas(char32_t character) {
    return std::any_of(std::begin(kResidentFont), std::end(kResidentFont),
                       [character](const Range& range) { return character >= range.first && character <= range.last; });
}

size_t ZplCommand::Columns(std::string_view utf8) {
    size_t columns = 0;
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Char next = NextChar(utf8, at);
        if (next.code >= 0x20 && next.code != 0x7F) columns += ResidentFontHas(next.code) ? 1 : 2;
        at += next.length;
    }
    return columns;
}

}  // namespace orva
