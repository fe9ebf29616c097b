/*
 * Checks, byte for byte, the ESC/POS stream that EscCommand builds, along with its text padding,
 * its splitting and its diagnostics. Most cases make a fresh builder, call it and compare
 * GetCommand with an expected stream that begins with the ESC @ written at construction. The small
 * helpers at the top assemble those streams, so a PrintColumns expectation reads as a list of
 * cells with their blanks. The later tests follow a row through its stages: column widths,
 * padding, attributes, wrapping, and the conditions that end it. Sharing one builder between calls
 * is kept for the tests about accumulation, where earlier output or diagnostics must survive.
 */
#include "command/esc_command.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::Bytes;
using orva::ColumnCell;
using orva::EscCommand;
using orva::TextSplit;

// Ratios that have no int value: converting either to int is undefined in C++, so the layout code
// has to deal with them before it truncates a width.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The list holds copies of its parts, so a result may be assigned back to one of its own inputs,
// as the loops below do with expected = Cat({expected, ...}).
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ESC @ stands once at the head of the buffer, not before each command, so this wraps a complete
// expected stream and never a single cell or line.
Bytes WithInit(const Bytes& bytes) { return Cat({{0x1B, 0x40}, bytes}); }  // ESC @ first

// The parentheses matter: with braces this would ask for a two-element list instead of a run of
// count blanks.
Bytes Spaces(size_t count) { return Bytes(count, 0x20); }

// Copies byte by byte without a terminator, so a double-byte character keeps both its bytes and
// counts as two columns at size 0.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Stands between the lines of a wrapped row. A row that fits on one line has none, and
// PrintColumns adds none after a row's last line unless the line limit cuts the row short.
const Bytes kCrLf = {0x0D, 0x0A};

// What PrintColumns writes around every cell: GS ! 0, GS B 0.
const Bytes kReset = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00};

// Cell attributes: ESC r, GS B, GS ! and ESC E, in that order.
const Bytes kPlain = {0x1B, 0x72, 0x30, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x45, 0x00};
// Size n is sent as n in both halves of the GS ! byte, one for width and one for height, so size 1
// is 0x11 and each byte of text then takes two columns.
const Bytes kPlainSize1 = {0x1B, 0x72, 0x30, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x11, 0x1B, 0x45, 0x00};

// A cell that printed text: reset, left spaces, attributes, text, reset, right spaces.
Bytes TextCell(size_t left, const Bytes& attributes, const std::string& text, size_t right) {
    // A reset stands before each run of blanks, so padding is printed unreversed and one column
    // wide whatever the cell's size. The widths add up only because of that: "abc" at size 1 in 24
    // columns uses 6 and leaves 18 single blanks.
    return Cat({kReset, Spaces(left), attributes, Text(text), kReset, Spaces(right)});
}

// A cell that printed no text: no attribute commands between the resets.
Bytes EmptyCell(size_t left, size_t right) { return Cat({kReset, Spaces(left), kReset, Spaces(right)}); }

// Colour, reverse and bold stay at ColumnCell's defaults, which the kPlain expectations take to be
// off. Tests that need them set the fields afterwards.
ColumnCell Cell(const std::string& text, int align, double ratio, int size = 0, bool wrap = false) {
    ColumnCell cell;
    cell.text = text;
    cell.align = align;
    cell.size = size;
    cell.ratio = ratio;
    cell.wrap = wrap;
    return cell;
}

// Builds each row on a fresh builder, so the result starts with ESC @ and has to be compared with
// a WithInit stream.
Bytes Columns(int paperWidthMm, const std::vector<ColumnCell>& cells) {
    EscCommand esc(paperWidthMm);
    esc.PrintColumns(cells);
    return esc.GetCommand();
}

TEST(EscCommand, FreshBuilderHoldsOnlyInitialise) {
    // Widths that fit no paper are taken silently: they add no bytes to the stream and no
    // diagnostic.
    for (int width : {80, 58, 0, -1}) {
        SCOPED_TRACE(width);
        EscCommand esc(width);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(esc.GetCommand(), (Bytes{0x1B, 0x40}));
        EXPECT_EQ(esc.Diagnostics(), "");
        EXPECT_EQ(esc.LastDiagnostic(), "");
    }
}

TEST(EscCommand, CharacterGridByPaperWidth) {
    struct Case {
        int paperWidthMm;
        int charsPerLine;
        int printWidthMm;
    };
    // Only exactly 58 selects the narrow grid; its neighbours 57 and 59, zero and negative widths
    // all get the 80 mm one. Both grids have the same pitch of 1.5 mm a character: 72 / 48 and 48
    // / 32.
    const Case cases[] = {
        {80, 48, 72}, {58, 32, 48}, {57, 48, 72}, {59, 48, 72}, {76, 48, 72}, {0, 48, 72}, {-80, 48, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperWidthMm);
        EscCommand esc(c.paperWidthMm);
        EXPECT_EQ(esc.GetCharsPerLine(), c.charsPerLine);
        EXPECT_EQ(esc.GetPrintWidthMm(), c.printWidthMm);
    }
}

TEST(EscCommand, SingleCommands) {
    // A NUL, the escape byte and a high byte: AppendBytes must go by the length it is given and
    // must not interpret what it copies. The array outlives the loop, so the lambdas may hold it
    // by reference.
    const uint8_t raw[] = {0x00, 0x1B, 0xFF};
    struct Case {
        const char* name;
        std::function<void(EscCommand&)> call;
        Bytes expected;
    };
    // Flags are ints, and any non-zero value sends 1. The 256 for reverse shows why the test must
    // come before the narrowing: its low byte is 0, so a plain cast would switch reverse off. A
    // null pointer with length 0 adds nothing.
    const Case cases[] = {
        {"LF", [](EscCommand& e) { e.LineFeed(); }, {0x0A}},
        {"CR", [](EscCommand& e) { e.CarriageReturn(); }, {0x0D}},
        {"spacing 0", [](EscCommand& e) { e.SetLineSpacing(0); }, {0x1B, 0x33, 0x00}},
        {"spacing 255", [](EscCommand& e) { e.SetLineSpacing(255); }, {0x1B, 0x33, 0xFF}},
        {"bold on", [](EscCommand& e) { e.SetBold(1); }, {0x1B, 0x45, 0x01}},
        {"bold off", [](EscCommand& e) { e.SetBold(0); }, {0x1B, 0x45, 0x00}},
        {"bold other non-zero", [](EscCommand& e) { e.SetBold(-7); }, {0x1B, 0x45, 0x01}},
        {"red", [](EscCommand& e) { e.SetColor(1); }, {0x1B, 0x72, 0x31}},
        {"black", [](EscCommand& e) { e.SetColor(0); }, {0x1B, 0x72, 0x30}},
        {"red other non-zero", [](EscCommand& e) { e.SetColor(2); }, {0x1B, 0x72, 0x31}},
        {"size 0", [](EscCommand& e) { e.SetCharSize(0x00); }, {0x1D, 0x21, 0x00}},
        {"size 1", [](EscCommand& e) { e.SetCharSize(0x11); }, {0x1D, 0x21, 0x11}},
        {"size 7", [](EscCommand& e) { e.SetCharSize(0x77); }, {0x1D, 0x21, 0x77}},
        {"reverse on", [](EscCommand& e) { e.SetReverse(1); }, {0x1D, 0x42, 0x01}},
        {"reverse off", [](EscCommand& e) { e.SetReverse(0); }, {0x1D, 0x42, 0x00}},
        {"reverse other non-zero", [](EscCommand& e) { e.SetReverse(256); }, {0x1D, 0x42, 0x01}},
        {"HRI below", [](EscCommand& e) { e.SetHriBelow(); }, {0x1D, 0x48, 0x02}},
        {"raw bytes unchanged", [&raw](EscCommand& e) { e.AppendBytes(raw, 3); }, {0x00, 0x1B, 0xFF}},
        {"raw length 0", [&raw](EscCommand& e) { e.AppendBytes(raw, 0); }, {}},
        {"raw null", [](EscCommand& e) { e.AppendBytes(nullptr, 0); }, {}},
        {"chained in call order",
         [](EscCommand& e) { e.SetBold(1).SetAlign(1).CarriageReturn().LineFeed(); },
         {0x1B, 0x45, 0x01, 0x1B, 0x61, 0x01, 0x0D, 0x0A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder for each case keeps the bytes and diagnostics of one command out of the
        // next comparison.
        EscCommand esc(80);
        c.call(esc);
        EXPECT_EQ(esc.GetCommand(), WithInit(c.expected));
        EXPECT_EQ(esc.Diagnostics(), "");
    }
}

TEST(EscCommand, SetAlignChecksItsMode) {
    const std::string error = "EscCommand::SetAlign: para 1 mode error\n";
    struct Case {
        uint8_t mode;
        bool good;
    };
    // Two ranges are good, the values 0 to 2 and the digits '0' to '2' (0x30 to 0x32). The bad
    // modes include the neighbours just outside each range: 0x03, 0x2F and 0x33.
    const Case cases[] = {
        {0x00, true}, {0x01, true}, {0x02, true}, {0x03, false}, {0x05, false},
        {0x2F, false}, {0x30, true}, {0x31, true}, {0x32, true}, {0x33, false},
        {0xFF, false},
    };
    for (const Case& c : cases) {
        // Converted to int because a uint8_t would be streamed as a character, leaving the trace
        // unreadable for most of these modes.
        SCOPED_TRACE(int(c.mode));
        EscCommand esc(80);
        esc.SetAlign(c.mode);
        EXPECT_EQ(esc.GetCommand(), WithInit({0x1B, 0x61, c.mode}));  // sent either way
        EXPECT_EQ(esc.Diagnostics(), c.good ? "" : error);
        EXPECT_EQ(esc.LastDiagnostic(), c.good ? "" : error);
    }
}

TEST(EscCommand, PrintBarcodeChecksItsData) {
    struct Case {
        const char* name;
        const char* data;
        Bytes expected;
        std::string diagnostics;
    };
    // The check only reports: offending bytes are still sent, each with its own diagnostic line
    // giving a position from 0. "a1b" therefore sends all three bytes and reports 0 and 2. Empty
    // and null data are treated alike, as a bare header and terminator with one length error.
    const Case cases[] = {
        {"AB-12", "AB-12", {0x1D, 0x6B, 0x04, 0x41, 0x42, 0x2D, 0x31, 0x32, 0x00},
         "EscCommand::PrintBarcode: para 2 p_byteIn[2] error\n"},
        {"every accepted kind", "09AZ $%+", {0x1D, 0x6B, 0x04, 0x30, 0x39, 0x41, 0x5A, 0x20, 0x24, 0x25, 0x2B, 0x00}, ""},
        {"empty", "", {0x1D, 0x6B, 0x04, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn length error\n"},
        {"null", nullptr, {0x1D, 0x6B, 0x04, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn length error\n"},
        // each end of the accepted ranges beside its outside neighbour
        {"slash below 0", "/", {0x1D, 0x6B, 0x04, 0x2F, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"colon above 9", ":", {0x1D, 0x6B, 0x04, 0x3A, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"at below A", "@", {0x1D, 0x6B, 0x04, 0x40, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"bracket above Z", "[", {0x1D, 0x6B, 0x04, 0x5B, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"lower case", "a", {0x1D, 0x6B, 0x04, 0x61, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"dot", ".", {0x1D, 0x6B, 0x04, 0x2E, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"high byte", "\xB0", {0x1D, 0x6B, 0x04, 0xB0, 0x00}, "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"},
        {"one line per offending byte", "a1b", {0x1D, 0x6B, 0x04, 0x61, 0x31, 0x62, 0x00},
         "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n"
         "EscCommand::PrintBarcode: para 2 p_byteIn[2] error\n"},
        {"position in decimal", "0123456789a", {0x1D, 0x6B, 0x04, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
                                                0x39, 0x61, 0x00},
         "EscCommand::PrintBarcode: para 2 p_byteIn[10] error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80);
        esc.PrintBarcode(4, c.data);
        EXPECT_EQ(esc.GetCommand(), WithInit(c.expected));
        EXPECT_EQ(esc.Diagnostics(), c.diagnostics);
    }
}

TEST(EscCommand, PrintBarcodeAlwaysSendsCode39) {
    // The type argument has no effect on the output of this overload. Even 73, which is the
    // CODE128 type byte (0x49) in the table further down, yields type 4 with its closing NUL.
    for (int type : {4, 0, 73, -1}) {
        SCOPED_TRACE(type);
        EscCommand esc(80);
        esc.PrintBarcode(type, "1");
        EXPECT_EQ(esc.GetCommand(), WithInit({0x1D, 0x6B, 0x04, 0x31, 0x00}));
    }
}

// GS k with each symbology, from data CheckBarcodeData accepted.
TEST(EscCommand, PrintBarcodeOfEachSymbology) {
    using orva::Symbology;
    struct Case {
        const char* name;
        Symbology symbology;
        std::string data;
        Bytes expected;
    };
    // Only CODE39 goes out in the form that ends with a NUL. The others carry a count byte and no
    // terminator, and for CODE128 the count covers the set selectors and doubled braces too:
    // "12345" becomes {B 1 {C 23 45, which is 2 + 1 + 2 + 2 = 7 bytes for five characters. A pair
    // is one byte with the number as its value, so 12 is 0x0C.
    const Case cases[] = {
        {"CODE39 as type 4", Symbology::kCode39, "A-1", {0x1D, 0x6B, 0x04, 0x41, 0x2D, 0x31, 0x00}},
        {"EAN-13", Symbology::kEan13, "5901234123457",
         {0x1D, 0x6B, 0x43, 0x0D, 0x35, 0x39, 0x30, 0x31, 0x32, 0x33, 0x34, 0x31, 0x32, 0x33, 0x34, 0x35, 0x37}},
        {"EAN-8", Symbology::kEan8, "96385074", {0x1D, 0x6B, 0x44, 0x08, 0x39, 0x36, 0x33, 0x38, 0x35, 0x30, 0x37, 0x34}},
        {"UPC-A", Symbology::kUpcA, "036000291452",
         {0x1D, 0x6B, 0x41, 0x0C, 0x30, 0x33, 0x36, 0x30, 0x30, 0x30, 0x32, 0x39, 0x31, 0x34, 0x35, 0x32}},
        {"ITF", Symbology::kItf, "1234", {0x1D, 0x6B, 0x46, 0x04, 0x31, 0x32, 0x33, 0x34}},
        {"CODABAR", Symbology::kCodabar, "A40156B", {0x1D, 0x6B, 0x47, 0x07, 0x41, 0x34, 0x30, 0x31, 0x35, 0x36, 0x42}},
        // CODE128: {B 7B 42, {C 7B 43; set C carries digit pairs as values 0-99
        {"CODE128 text in set B", Symbology::kCode128, "Ab1", {0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x42, 0x41, 0x62, 0x31}},
        {"CODE128 brace doubled", Symbology::kCode128, "{x", {0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x42, 0x7B, 0x7B, 0x78}},
        {"CODE128 digits in set C", Symbology::kCode128, "123456", {0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x43, 0x0C, 0x22, 0x38}},
        {"CODE128 two digits in set C", Symbology::kCode128, "07", {0x1D, 0x6B, 0x49, 0x03, 0x7B, 0x43, 0x07}},
        {"CODE128 three digits stay in B", Symbology::kCode128, "123", {0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x42, 0x31, 0x32, 0x33}},
        {"CODE128 odd run: first digit in B", Symbology::kCode128, "12345",
         {0x1D, 0x6B, 0x49, 0x07, 0x7B, 0x42, 0x31, 0x7B, 0x43, 0x17, 0x2D}},
        {"CODE128 four digits at the end", Symbology::kCode128, "A1234",
         {0x1D, 0x6B, 0x49, 0x07, 0x7B, 0x42, 0x41, 0x7B, 0x43, 0x0C, 0x22}},
        {"CODE128 four digits between letters stay in B", Symbology::kCode128, "A1234B",
         {0x1D, 0x6B, 0x49, 0x08, 0x7B, 0x42, 0x41, 0x31, 0x32, 0x33, 0x34, 0x42}},
        {"CODE128 six digits between letters, and back", Symbology::kCode128, "A123456B",
         {0x1D, 0x6B, 0x49, 0x0B, 0x7B, 0x42, 0x41, 0x7B, 0x43, 0x0C, 0x22, 0x38, 0x7B, 0x42, 0x42}},
        {"CODE128 digits first, then text", Symbology::kCode128, "1234AB",
         {0x1D, 0x6B, 0x49, 0x08, 0x7B, 0x43, 0x0C, 0x22, 0x7B, 0x42, 0x41, 0x42}},
    };
    // The CODE128 cases switch to set C only where the printed symbol gets shorter, counting the
    // start and each switch as one symbol character. "A1234B" takes 7 either way and stays in B;
    // "A123456B" takes 8 with the switches against 9 without, although its byte count is larger.
    // At an end of the text one switch fewer is needed, so four digits are enough there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80);
        // The Symbology argument picks the overload that honours the symbology; an int in its
        // place would pick the CODE39-only one tested above.
        esc.PrintBarcode(c.symbology, c.data);
        EXPECT_EQ(esc.GetCommand(), WithInit(c.expected));
        EXPECT_EQ(esc.Diagnostics(), "");
    }
}

TEST(EscCommand, PaperAndDrawerCommands) {
    struct Case {
        const char* name;
        std::function<void(EscCommand&)> operation;
        Bytes expected;
    };
    // Feed counts and drawer pulse times go out as single bytes with no scaling, so 50 is sent as
    // 0x32 and 250 as 0xFA. The pins are sent as 0 and 1, not by their numbers.
    const Case cases[] = {
        {"feed 3", [](EscCommand& e) { e.Feed(3); }, {0x1B, 0x64, 0x03}},
        {"feed 0", [](EscCommand& e) { e.Feed(0); }, {0x1B, 0x64, 0x00}},
        {"feed 255", [](EscCommand& e) { e.Feed(255); }, {0x1B, 0x64, 0xFF}},
        {"partial cut", [](EscCommand& e) { e.Cut(orva::CutMode::kPartial); }, {0x1D, 0x56, 0x42, 0x00}},
        {"full cut", [](EscCommand& e) { e.Cut(orva::CutMode::kFull); }, {0x1D, 0x56, 0x41, 0x00}},
        {"drawer pin 2", [](EscCommand& e) { e.KickDrawer(orva::DrawerPin::kPin2, 50, 250); },
         {0x1B, 0x70, 0x00, 0x32, 0xFA}},
        {"drawer pin 5", [](EscCommand& e) { e.KickDrawer(orva::DrawerPin::kPin5, 25, 0); },
         {0x1B, 0x70, 0x01, 0x19, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(58);
        c.operation(esc);
        EXPECT_EQ(esc.GetCommand(), WithInit(c.expected));
    }
}

TEST(EscCommand, DiagnosticsAccumulateAndKeepTheLast) {
    EscCommand esc(80);
    // The good SetAlign at the end is deliberate: a call that succeeds must clear neither the
    // accumulated text nor the last diagnostic.
    esc.SetAlign(5).PrintBarcode(4, "a").SetAlign(1);
    EXPECT_EQ(esc.Diagnostics(),
              "EscCommand::SetAlign: para 1 mode error\n"
              "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n");
    EXPECT_EQ(esc.LastDiagnostic(), "EscCommand::PrintBarcode: para 2 p_byteIn[0] error\n");
}

TEST(EscCommand, PrintQrCodeFiveBytes) {
    EscCommand esc(80);
    esc.PrintQrCode("ABCDE");
    // The length field of the store command counts the three bytes 31 50 30 as well as the text: 5
    // + 3 = 8. The settings and the stored data come before the print command, which uses what was
    // sent ahead of it.
    EXPECT_EQ(esc.GetCommand(), WithInit({
                                    0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00,  // model 2
                                    0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x08,        // module 8
                                    0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31,        // level M
                                    0x1D, 0x28, 0x6B, 0x08, 0x00, 0x31, 0x50, 0x30,        // store, pL 8
                                    0x41, 0x42, 0x43, 0x44, 0x45,                          //
                                    0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30,        // print
                                }));
}

TEST(EscCommand, PrintQrCodeLengthField) {
    struct Case {
        size_t length;
        uint8_t pL;
        uint8_t pH;
    };
    // The lengths sit on both sides of each carry in the low-byte-first field. 252 + 3 = 255 still
    // fits the low byte, and 253 + 3 = 256 turns it to 00 with 01 in the high one. Empty text
    // still sends the whole sequence, with a length of 3.
    const Case cases[] = {
        {0, 0x03, 0x00}, {252, 0xFF, 0x00}, {253, 0x00, 0x01}, {508, 0xFF, 0x01}, {509, 0x00, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EscCommand esc(80);
        esc.PrintQrCode(std::string(c.length, 'x'));
        const Bytes bytes = esc.GetCommand();
        // ESC @ and the three set-up commands take 2 + 9 + 8 + 8 bytes.
        ASSERT_EQ(bytes.size(), 27 + 8 + c.length + 8);
        // The size is asserted first so that these iterators stay inside the buffer. The eight
        // bytes from 27 are the store command's header, and the text follows directly.
        EXPECT_EQ(Bytes(bytes.begin() + 27, bytes.begin() + 35), (Bytes{0x1D, 0x28, 0x6B, c.pL, c.pH, 0x31, 0x50, 0x30}));
        EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), (Bytes{0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}));
    }
}

TEST(EscCommand, AlignInLine) {
    struct Case {
        const char* name;
        int paperWidthMm;
        std::string text;
        int size;
        int align;
        std::string expected;
    };
    // The line holds 48 / (size + 1) characters, and blanks are counted at that size too: size 7
    // leaves 6 places, so "ab" gets 4. Centring takes half the width minus half the length, each
    // rounded down: for "abc" at size 3 that is 12 / 2 - 3 / 2 = 5 on the left, and the remaining
    // 4 go right.
    const Case cases[] = {
        {"left", 80, "ab", 0, 0, "ab" + std::string(46, ' ')},
        {"centre", 80, "ab", 0, 1, std::string(23, ' ') + "ab" + std::string(23, ' ')},
        {"right", 80, "ab", 0, 2, std::string(46, ' ') + "ab"},
        {"other align pads left", 80, "ab", 0, 7, std::string(46, ' ') + "ab"},
        {"58 mm", 58, "ab", 0, 0, "ab" + std::string(30, ' ')},
        {"size 1 halves the line", 80, "ab", 1, 2, std::string(22, ' ') + "ab"},
        {"size 7", 80, "ab", 7, 0, "ab" + std::string(4, ' ')},
        // the centre split halves the width and the length separately
        {"centre odd text", 80, "abc", 3, 1, std::string(5, ' ') + "abc" + std::string(4, ' ')},
        {"centre empty", 80, "", 7, 1, std::string(6, ' ')},
        // a text as long as the line is left alone, one shorter is padded
        {"fills the line", 80, std::string(24, 'x'), 1, 2, std::string(24, 'x')},
        {"one short of the line", 80, std::string(23, 'x'), 1, 2, " " + std::string(23, 'x')},
        {"longer than the line, left", 80, std::string(30, 'x'), 1, 0, std::string(30, 'x')},
        {"longer than the line, centre", 80, std::string(30, 'x'), 1, 1, std::string(30, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(c.paperWidthMm);
        EXPECT_EQ(esc.AlignInLine(c.text, c.size, c.align), c.expected);
        EXPECT_EQ(esc.GetCommand(), (Bytes{0x1B, 0x40}));  // the buffer is untouched
    }
}

TEST(EscCommand, AlignInColumn) {
    struct Case {
        const char* name;
        int paperWidthMm;
        std::string text;
        int size;
        int align;
        double ratio;
        std::string expected;
    };
    // A column is the line at the given size, divided as integers, times the ratio and then
    // truncated. If that leaves no usable width, the text comes back unpadded, as for negative,
    // NaN and infinite ratios. Size -1 would make the divisor size + 1 zero, so it has to be
    // caught before the division.
    const Case cases[] = {
        {"half, left", 80, "abc", 0, 0, 0.5, "abc" + std::string(21, ' ')},
        {"half, centre", 80, "abc", 0, 1, 0.5, std::string(11, ' ') + "abc" + std::string(10, ' ')},
        {"half, right", 80, "abc", 0, 2, 0.5, std::string(21, ' ') + "abc"},
        {"width truncated", 80, "a", 0, 0, 0.3, "a" + std::string(13, ' ')},  // 14.4 columns
        {"size 1", 80, "a", 1, 0, 0.5, "a" + std::string(11, ' ')},
        // 32 div 3 = 10 first, then 10 * 0.75 = 7 (not 32 / 3 * 0.75 = 8)
        {"integer division first", 58, "", 2, 0, 0.75, std::string(7, ' ')},
        {"as long as the column", 80, std::string(12, 'x'), 0, 0, 0.25, std::string(12, 'x')},
        {"one short of the column", 80, std::string(11, 'x'), 0, 0, 0.25, std::string(11, 'x') + " "},
        {"longer, centre", 80, std::string(8, 'x'), 0, 1, 4.0 / 48, std::string(8, 'x')},
        {"negative ratio", 80, "ab", 0, 1, -0.5, "ab"},
        {"ratio not a number", 80, "ab", 0, 0, kNaN, "ab"},
        {"ratio infinite", 80, "ab", 0, 0, kInf, "ab"},
        {"size -1 has no room", 80, "ab", -1, 0, 0.5, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(c.paperWidthMm);
        EXPECT_EQ(esc.AlignInColumn(c.text, c.size, c.align, c.ratio), c.expected);
    }
}

TEST(EscCommand, SplitByWidth) {
    struct Case {
        const char* name;
        std::string text;
        // Measured in normal-size columns, so the budget in bytes is width / (size + 1): 24 at
        // size 1 allows 12, and 7 allows 3.
        int size;
        int width;
        std::string head;
        std::string tail;
        bool split;
    };
    // Head and tail together give back the text, and split is true exactly when a tail remains. A
    // pair wider than the whole budget leaves the head empty, so a caller that loops on the tail
    // needs its own stop. The literals are broken before "b" and "12" because a hex escape would
    // otherwise take those characters in as further digits.
    const Case cases[] = {
        {"fits", "abc", 0, 3, "abc", "", false},
        {"one byte over", "abcd", 0, 3, "abc", "d", true},
        {"size 1 budget", std::string(12, 'x'), 1, 24, std::string(12, 'x'), "", false},
        {"size 1 one over", std::string(13, 'x'), 1, 24, std::string(12, 'x'), "x", true},
        {"budget rounds down", "abcd", 1, 7, "abc", "d", true},
        {"empty fits nothing", "", 0, 0, "", "", false},
        {"nothing fits width 0", "a", 0, 0, "", "a", true},
        // a double-byte character moves whole when its second byte would not fit
        {"double byte at the edge", "a\xB0\xA1" "b", 0, 2, "a", "\xB0\xA1" "b", true},
        {"double byte just fits", "a\xB0\xA1" "b", 0, 3, "a\xB0\xA1", "b", true},
        {"double byte wider than the budget", "\xB0\xA1", 0, 1, "", "\xB0\xA1", true},
        {"trail byte 0x80 pairs", "a\xB0\x80" "b", 0, 2, "a", "\xB0\x80" "b", true},
        {"lead byte 0x80 pairs with a high trail", "a\x80\x80" "b", 0, 2, "a", "\x80\x80" "b", true},
        {"lone high byte at the end", "ab\xB0", 0, 2, "ab", "\xB0", true},
        {"high byte before a digit is single", "\xB0" "12", 0, 1, "\xB0", "12", true},
        // GBK characters whose trail byte is 0x40-0x7E stay whole
        {"GBK extension at the edge", "a\x81\x40" "b", 0, 2, "a", "\x81\x40" "b", true},
        {"GBK extension trail 7E", "a\xFE\x7E" "b", 0, 2, "a", "\xFE\x7E" "b", true},
        {"0x80 is no GBK lead", "a\x80\x40" "b", 0, 2, "a\x80", "\x40" "b", true},
        {"0xFF is no GBK lead", "a\xFF\x40" "b", 0, 2, "a\xFF", "\x40" "b", true},
        {"0x7F is no GBK trail", "a\x81\x7F" "b", 0, 2, "a\x81", "\x7F" "b", true},
        {"0x3F is no GBK trail", "a\x81\x3F" "b", 0, 2, "a\x81", "\x3F" "b", true},
        {"size -1 has no room", "a", -1, 48, "", "a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextSplit split = EscCommand::SplitByWidth(c.text, c.size, c.width);
        EXPECT_EQ(split.head, c.head);
        EXPECT_EQ(split.tail, c.tail);
        EXPECT_EQ(split.split, c.split);
    }
}

TEST(PrintColumns, TwoHalvesLeftAndRight) {
    EXPECT_EQ(Columns(80, {Cell("ab", 0, 0.5), Cell("cd", 2, 0.5)}),
              WithInit(Cat({TextCell(0, kPlain, "ab", 22), TextCell(22, kPlain, "cd", 0)})));
}

// With no cells there is no line at all, not even the resets or a CR LF.
TEST(PrintColumns, EmptyRowPrintsNothing) { EXPECT_EQ(Columns(80, {}), WithInit({})); }

TEST(PrintColumns, ColumnWidths) {
    // Empty left-aligned cells show each width as its run of spaces; a
    // negative width prints no spaces at all.
    struct Case {
        const char* name;
        int paperWidthMm;
        std::vector<double> ratios;
        std::vector<size_t> spaces;
    };
    // Every width but the last is the line times the ratio, truncated; the last cell gets what is
    // left: 48 x 0.3 gives 14 twice, then 48 - 28 = 20. A negative ratio counts as nothing, so it
    // does not widen the last cell: 48 - 0 - 24 = 24. NaN also takes nothing and leaves all 48,
    // whereas a ratio too large for an int leaves the last cell none.
    const Case cases[] = {
        {"halves", 80, {0.5, 0.5}, {24, 24}},
        {"last takes the remainder", 80, {0.3, 0.3, 0.4}, {14, 14, 20}},
        {"last ratio is not used", 80, {0.3, 0.3, 0.0}, {14, 14, 20}},
        {"single cell spans the line", 80, {0.2}, {48}},
        {"58 mm", 58, {0.3, 0.7}, {9, 23}},
        {"negative ratio takes nothing", 80, {-0.25, 0.5, 0.0}, {0, 24, 24}},
        {"over-full row leaves the last cell nothing", 80, {0.7, 0.7, 0.5}, {33, 33, 0}},
        {"full row leaves the last cell nothing", 80, {0.5, 0.5, 0.5}, {24, 24, 0}},
        {"ratio not a number", 80, {kNaN, 0.5}, {0, 48}},
        {"ratio beyond the int range", 80, {1e20, 0.5}, {0, 0}},
        {"ratio infinite", 80, {kInf, 0.5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColumnCell> cells;
        for (double ratio : c.ratios) cells.push_back(Cell("", 0, ratio));
        Bytes expected;
        for (size_t spaces : c.spaces) expected = Cat({expected, EmptyCell(0, spaces)});
        EXPECT_EQ(Columns(c.paperWidthMm, cells), WithInit(expected));
    }
}

TEST(PrintColumns, PaddingByAlign) {
    struct Case {
        const char* name;
        ColumnCell cell;
        Bytes expected;
    };
    // Centring halves the free columns here, so the odd blank goes right: 24 - 3 = 21 splits into
    // 10 and 11. AlignInColumn puts 11 on the left for the same text, so the two are not
    // interchangeable. An align outside 0 to 2 adds no blanks, and the next cell then starts right
    // after the text.
    const Case cases[] = {
        {"left", Cell("abc", 0, 0.5), TextCell(0, kPlain, "abc", 21)},
        {"centre, odd remainder right", Cell("abc", 1, 0.5), TextCell(10, kPlain, "abc", 11)},
        {"right", Cell("abc", 2, 0.5), TextCell(21, kPlain, "abc", 0)},
        {"other align: no padding", Cell("abc", 3, 0.5), TextCell(0, kPlain, "abc", 0)},
        {"negative align: no padding", Cell("abc", -1, 0.5), TextCell(0, kPlain, "abc", 0)},
        {"size 1 uses two columns a byte", Cell("abc", 2, 0.5, 1), TextCell(18, kPlainSize1, "abc", 0)},
        {"empty centre: spaces only", Cell("", 1, 0.15), EmptyCell(3, 4)},
        {"full column: no spaces", Cell(std::string(24, 'x'), 1, 0.5), TextCell(0, kPlain, std::string(24, 'x'), 0)},
        {"negative width: printed empty", Cell("abc", 0, -0.5), EmptyCell(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second cell is an empty right-aligned filler of the rest of the line.
        ColumnCell filler = Cell("", 3, 0.0);
        // Align 3 pads on neither side, so the filler writes its two resets and nothing more,
        // however many columns are left. A single cell would not do, since the last cell ignores
        // its ratio.
        EXPECT_EQ(Columns(80, {c.cell, filler}), WithInit(Cat({c.expected, EmptyCell(0, 0)})));
    }
}

TEST(PrintColumns, CellAttributes) {
    ColumnCell cell = Cell("ab", 0, 0.5, 2);
    cell.color = 1;
    cell.reverse = 1;
    cell.bold = 1;
    ColumnCell plain = Cell("cd", 0, 0.5);
    plain.size = 7;
    // Colour is sent as the digit '1' (0x31), while reverse and bold are sent as the byte 1. Size
    // 2 gives 0x22.
    const Bytes attributes = {0x1B, 0x72, 0x31, 0x1D, 0x42, 0x01, 0x1D, 0x21, 0x22, 0x1B, 0x45, 0x01};
    const Bytes size7 = {0x1B, 0x72, 0x30, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x77, 0x1B, 0x45, 0x00};
    // size 2: three columns a byte, 24 - 6 = 18 spaces; size 7: 24 - 16 = 8.
    EXPECT_EQ(Columns(80, {cell, plain}), WithInit(Cat({TextCell(0, attributes, "ab", 18), TextCell(0, size7, "cd", 8)})));
}

TEST(PrintColumns, CutOrWrap) {
    // No character occurs twice, so a byte lost or repeated where two lines meet shows up in the
    // comparison.
    const std::string text30 = "abcdefghijklmnopqrstuvwxyz0123";
    struct Case {
        const char* name;
        std::string text;
        bool wrap;
        Bytes expected;
    };
    // At size 1 the 24 columns hold 12 bytes, so 30 split into 12, 12 and 6, and the last line is
    // filled with 24 - 12 = 12 blanks. A cell that has run out of text still prints its 24 blanks
    // on the later lines, which keeps the columns beside it in place.
    const Case cases[] = {
        {"wrap: 12, 12 and 6 characters", text30, true,
         Cat({TextCell(0, kPlainSize1, "abcdefghijkl", 0), TextCell(0, kPlain, "xy", 22), kCrLf,
              TextCell(0, kPlainSize1, "mnopqrstuvwx", 0), EmptyCell(0, 24), kCrLf,
              TextCell(0, kPlainSize1, "yz0123", 12), EmptyCell(0, 24)})},
        {"no wrap: 12 characters, the rest dropped", text30, false,
         Cat({TextCell(0, kPlainSize1, "abcdefghijkl", 0), TextCell(0, kPlain, "xy", 22)})},
        {"exactly one line", std::string(12, 'k'), true,
         Cat({TextCell(0, kPlainSize1, std::string(12, 'k'), 0), TextCell(0, kPlain, "xy", 22)})},
        {"one character over", std::string(13, 'k'), true,
         Cat({TextCell(0, kPlainSize1, std::string(12, 'k'), 0), TextCell(0, kPlain, "xy", 22), kCrLf,
              TextCell(0, kPlainSize1, "k", 22), EmptyCell(0, 24)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Columns(80, {Cell(c.text, 0, 0.5, 1, c.wrap), Cell("xy", 0, 0.5)}), WithInit(c.expected));
    }
}

TEST(PrintColumns, DoubleByteAtTheColumnEdge) {
    // 48 * 0.0625 = 3 columns; 48 * 0.0834 = 4.
    struct Case {
        const char* name;
        // 0.0834 lies just above 4 / 48, so the product is 4.0032 and truncation gives 4 rather
        // than 3.
        double ratio;
        Bytes expected;
    };
    const Case cases[] = {
        {"second byte over: moves to the next line", 0.0625,
         Cat({TextCell(0, kPlain, "ab", 1), EmptyCell(0, 45), kCrLf,  //
              TextCell(0, kPlain, "\xB0\xA1", 1), EmptyCell(0, 45)})},
        {"fits whole", 0.0834, Cat({TextCell(0, kPlain, "ab\xB0\xA1", 0), EmptyCell(0, 44)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Columns(80, {Cell("ab\xB0\xA1", 0, c.ratio, 0, true), Cell("", 0, 0.0)}), WithInit(c.expected));
    }
}

// A row of one full-line cell whose text needs `lines` lines of 48 'A's, 'B's, ...
std::string LinesOfText(int lines) {
    // A letter of its own for each line makes a missing or misplaced line visible. The largest
    // count used, 25, ends at 'Y'.
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::string(48, char('A' + i));
    return text;
}

TEST(PrintColumns, TwentyLineLimit) {
    struct Case {
        const char* name;
        std::string text;
        Bytes expected;
    };
    Bytes twenty;
    for (int i = 0; i < 20; ++i) {
        // The separator goes before each line but the first, so the expected 20 lines end without
        // a CR LF, as a row that fits the limit does.
        if (i > 0) twenty = Cat({twenty, kCrLf});
        twenty = Cat({twenty, TextCell(0, kPlain, std::string(48, char('A' + i)), 0)});
    }
    const Case cases[] = {
        {"20 lines print whole", LinesOfText(20), twenty},
        // the 21st line's text ('U') is dropped after the 20th line's CR LF
        {"a 21st line is dropped", LinesOfText(20) + "U", Cat({twenty, kCrLf})},
        {"more than 21 lines", LinesOfText(25), Cat({twenty, kCrLf})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ratio 1.0 plays no part: a single cell is also the last one and takes the full 48
        // columns.
        EXPECT_EQ(Columns(80, {Cell(c.text, 0, 1.0, 0, true)}), WithInit(c.expected));
    }
}

TEST(PrintColumns, EveryRowCountsItsOwnLines) {
    // Rows of 21 and 15 lines, then 15 again: each later row prints all its lines.
    EscCommand esc(80);
    // This row runs past the limit on purpose. If the line count were carried over, the 15-line
    // rows after it would be cut short.
    esc.PrintColumns({Cell(LinesOfText(21), 0, 1.0, 0, true)});
    // The buffer only grows, so the sizes taken between the calls mark where each row begins and
    // ends.
    const size_t first = esc.GetCommand().size();
    esc.PrintColumns({Cell(LinesOfText(15), 0, 1.0, 0, true)});
    const size_t second = esc.GetCommand().size();
    esc.PrintColumns({Cell(LinesOfText(15), 0, 1.0, 0, true)});
    const size_t third = esc.GetCommand().size();

    Bytes fifteen;
    for (int i = 0; i < 15; ++i) {
        if (i > 0) fifteen = Cat({fifteen, kCrLf});
        fifteen = Cat({fifteen, TextCell(0, kPlain, std::string(48, char('A' + i)), 0)});
    }
    // Held in one variable because both iterators of a slice must come from the same object, which
    // two separate GetCommand calls would not ensure.
    const Bytes all = esc.GetCommand();
    EXPECT_EQ(Bytes(all.begin() + long(first), all.begin() + long(second)), fifteen);
    EXPECT_EQ(Bytes(all.begin() + long(second), all.begin() + long(third)), fifteen);
}

TEST(PrintColumns, StopsWhenAContinuationWouldPlaceNothing) {
    const std::string text30 = "abcdefghijklmnopqrstuvwxyz0123";
    struct Case {
        const char* name;
        std::vector<ColumnCell> cells;
        Bytes expected;
    };
    // A further line is started only if some wrapping cell can place text on it; otherwise a cell
    // with no room would repeat empty lines up to the limit. 48 x 0.021 gives one column, too
    // narrow for a pair, so the row ends after one line, while 48 x 0.042 gives two and it goes
    // on. A stuck cell does not end a row that another cell can still continue: its text stays
    // unprinted while the other finishes its three lines.
    const Case cases[] = {
        {"ratio 0 cell: one line", {Cell("abc", 0, 0.0, 0, true), Cell("xy", 0, 0.0)},
         Cat({EmptyCell(0, 0), TextCell(0, kPlain, "xy", 46)})},
        {"double byte in one column: one line", {Cell("\xB0\xA1", 0, 0.021, 0, true), Cell("xy", 0, 0.0)},
         Cat({EmptyCell(0, 1), TextCell(0, kPlain, "xy", 45)})},
        // its twin: two columns place the character on the next line
        {"double byte in two columns: continues", {Cell("a\xB0\xA1", 0, 0.042, 0, true), Cell("xy", 0, 0.0)},
         Cat({TextCell(0, kPlain, "a", 1), TextCell(0, kPlain, "xy", 44), kCrLf,  //
              TextCell(0, kPlain, "\xB0\xA1", 0), EmptyCell(0, 46)})},
        {"stuck cell beside a wrapping one: the wrapping one's lines only",
         {Cell(text30, 0, 0.5, 1, true), Cell("zz", 0, 0.0, 0, true), Cell("", 0, 0.0)},
         Cat({TextCell(0, kPlainSize1, "abcdefghijkl", 0), EmptyCell(0, 0), EmptyCell(0, 24), kCrLf,
              TextCell(0, kPlainSize1, "mnopqrstuvwx", 0), EmptyCell(0, 0), EmptyCell(0, 24), kCrLf,
              TextCell(0, kPlainSize1, "yz0123", 12), EmptyCell(0, 0), EmptyCell(0, 24)})},
        {"size -1: one line", {Cell("abc", 0, 0.5, -1, true), Cell("", 0, 0.0)}, Cat({EmptyCell(0, 24), EmptyCell(0, 24)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Columns(80, c.cells), WithInit(c.expected));
    }
}

TEST(PrintColumns, ColourAndBoldAreNotResetAfterACell) {
    // The red bold cell's ESC r 1 and ESC E 1 stay in force: the empty cell
    // after it sends no attributes, and nothing closes the row but GS ! 0, GS B 0.
    ColumnCell red = Cell("r", 0, 0.5);
    red.color = 1;
    red.bold = 1;
    const Bytes redBold = {0x1B, 0x72, 0x31, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x45, 0x01};
    // A cell with text would send its own ESC r and ESC E and so replace both settings. Whatever
    // is printed straight after a row like this one starts out red and bold.
    EXPECT_EQ(Columns(80, {red, Cell("", 0, 0.5)}), WithInit(Cat({TextCell(0, redBold, "r", 23), EmptyCell(0, 24)})));
}

}  // namespace
