/*
 * Builds a label's TSPL program as bytes in one growing buffer. Most operations turn their
 * arguments into strings and hand them to Command, which writes the word and the comma-separated
 * parameters through AppendText, the one place where the buffer grows and its limit is enforced.
 * Label content passes through Quoted first, so data cannot break out of its parameter. PrintDots
 * assembles its command itself because raw bytes follow the last comma, and it ends its own line;
 * after the other operations the caller has to call NewLine.
 */
#include "command/tsc_command.h"

#include <charconv>

#include "command/command_limits.h"

namespace orva {

namespace {

// The parameters the label programs always use.
constexpr int kGapMm = 2;           // GAP: gap between labels
constexpr int kGapOffsetMm = 2;     // GAP: its offset

constexpr char kTextFont[] = "\"TSS24.BF2\"";  // TEXT: the 24-dot font with the Chinese character set
constexpr int kTextRotation = 0;
constexpr int kTextAlignment = 1;  // left

constexpr int kBarcodeReadable = 2;  // human-readable text centred below the bars
constexpr int kBarcodeRotation = 0;

// The BARCODE types of the symbologies and their bar widths in dots; the
// symbologies of two bar widths need a wide bar clearly wider than the narrow one.
struct BarcodeType {
    Symbology symbology;
    const char* type;  // quoted
    int narrow;
    int wide;
    bool dropsCheckDigit;  // the printer appends the check digit itself
};
// Code 128 has to stay first: PrintBarcode falls back to the first entry for a symbology that is
// not listed.
constexpr BarcodeType kBarcodeTypes[] = {
    {Symbology::kCode128, "\"128\"", 2, 2, false}, {Symbology::kCode39, "\"39\"", 2, 5, false},
    {Symbology::kItf, "\"25\"", 2, 5, false},      {Symbology::kCodabar, "\"CODA\"", 2, 5, false},
    {Symbology::kEan13, "\"EAN13\"", 2, 2, true},  {Symbology::kEan8, "\"EAN8\"", 2, 2, true},
    {Symbology::kUpcA, "\"UPCA\"", 2, 2, true},
};

constexpr char kQrErrorCorrection[] = "H";
constexpr int kQrCellWidth = 4;
constexpr char kQrMode[] = "A";  // automatic encoding
constexpr int kQrRotation = 0;

constexpr char kMm[] = " mm";
// Four characters once C++ has read the escapes: backslash, opening bracket, double quote, closing
// bracket.
constexpr char kEscapedQuote[] = "\\[\"]";

// Decimal without leading zeros or blanks; to_chars follows no locale.
std::string Decimal(int value) {
    // Room for any 32-bit int, the longest being -2147483648 with 11 characters, so to_chars
    // cannot run out of space and its error code is not checked.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Takes an unsigned char because a signed one would make bytes 80-FF negative, hence below 0x20,
// and blank the double-byte characters.
bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Content between double quotes, neutralised so that it stays one string on one line.
std::string Quoted(const std::string& content) {
    std::string quoted = "\"";
    // Exact when content holds no double quote; each one adds three bytes more, so a"b grows from
    // 3 bytes to 8 with its outer quotes.
    quoted.reserve(content.size() + 2);
    for (char c : content) {
        if (c == '"') quoted += kEscapedQuote;
        else if (IsControlByte(static_cast<unsigned char>(c))) quoted += ' ';
        else quoted += c;
    }
    return quoted += '"';
}

}  // namespace

Bytes TscCommand::GetCommand() const { return buffer_; }

TscCommand& TscCommand::AppendText(const std::string& text) {
    // Checked before the insert, so a text that is too large leaves the buffer as it was.
    EnsureCommandRoom(buffer_.size(), text.size(), "TscCommand::AppendText");
    buffer_.insert(buffer_.end(), text.begin(), text.end());
    return *this;
}

TscCommand& TscCommand::NewLine() { return AppendText("\r\n"); }

TscCommand& TscCommand::SetSize(int widthMm, int heightMm) {
    return Command("SIZE ", {Decimal(widthMm) + kMm, Decimal(heightMm) + kMm});
}

TscCommand& TscCommand::SetGap() { return Command("GAP ", {Decimal(kGapMm) + kMm, Decimal(kGapOffsetMm) + kMm}); }

TscCommand& TscCommand::DrawBar(int x, int y, int width, int height) {
    return Command("BAR ", {Decimal(x), Decimal(y), Decimal(width), Decimal(height)});
}

TscCommand& TscCommand::ReverseArea(int x, int y, int width) {
    return Command("REVERSE ", {Decimal(x), Decimal(y), Decimal(width), Decimal(kReverseHeight)});
}

TscCommand& TscCommand::PrintText(int x, int y, int xMultiplier, int yMultiplier, const std::string& content) {
    return Command("TEXT ", {Decimal(x), Decimal(y), kTextFont, Decimal(kTextRotation), Decimal(xMultiplier),
                             Decimal(yMultiplier), Decimal(kTextAlignment), Quoted(content)});
}

TscCommand& TscCommand::PrintDots(int x, int y, const PaintedLine& line) {
    const int bytesPerRow = (line.width + 7) / 8;
    // The three fields must agree, since the printer reads exactly bytesPerRow x height bytes
    // after the last comma. Otherwise nothing is written, not even a line end.
    if (bytesPerRow <= 0 || line.height <= 0 || line.bits.size() != size_t(bytesPerRow) * size_t(line.height))
        return *this;
    std::string command = "BITMAP " + Decimal(x) + "," + Decimal(y) + "," + Decimal(bytesPerRow) + "," +
                          Decimal(line.height) + ",0,";
    // AppendText checks again, but checking here refuses an oversized drawing before its inverted
    // copy is built.
    EnsureCommandRoom(buffer_.size(), command.size() + line.bits.size(), "TscCommand::PrintDots");
    command.reserve(command.size() + line.bits.size());
    // Inverting turns the zero padding bits at a row's end into ones, which stay without ink: F0
    // goes out as 0F.
    for (uint8_t dots : line.bits) command += char(uint8_t(~dots));  // BITMAP's 0 prints
    return AppendText(command).NewLine();
}

TscCommand& TscCommand::SetColor(int red) { return Command("COLOR ", {Decimal(red != 0 ? 1 : 0)}); }

TscCommand& TscCommand::PrintBarcode(int x, int y, int height, const std::string& content) {
    return PrintBarcode(x, y, height, Symbology::kCode128, content);
}

TscCommand& TscCommand::PrintBarcode(int x, int y, int height, Symbology symbology, const std::string& data) {
    const BarcodeType* type = &kBarcodeTypes[0];  // Code 128
    for (const BarcodeType& entry : kBarcodeTypes)
        if (entry.symbology == symbology) type = &entry;
    // The last character is taken to be the check digit and is not verified here: 13 digits of
    // EAN-13 go out as 12.
    const std::string content = type->dropsCheckDigit && !data.empty() ? data.substr(0, data.size() - 1) : data;
    return Command("BARCODE ", {Decimal(x), Decimal(y), type->type, Decimal(height), Decimal(kBarcodeReadable),
                                Decimal(kBarcodeRotation), Decimal(type->narrow), Decimal(type->wide),
                                Quoted(content)});
}

TscCommand& TscCommand::PrintQrCode(int x, int y, const std::string& content) {
    return Command("QRCODE ", {Decimal(x), Decimal(y), kQrErrorCorrection, Decimal(kQrCellWidth), kQrMode,
                               Decimal(kQrRotation), Quoted(content)});
}

// Each piece is appended on its own, so if a later one throws, the word and the parameters before
// it are already in the buffer.
TscCommand& TscCommand::Command(const char* word, std::initializer_list<std::string> parameters) {
    AppendText(word);
    // Empty for the first parameter only, because the word brings its own blank: "BAR " with 8 and
    // 16 gives BAR 8,16.
    const char* separator = "";
    for (const std::string& parameter : parameters) {
        AppendText(separator).AppendText(parameter);
        separator = ",";
    }
    return *this;
}

}  // namespace orva
