// The StarPRNT builder: each command's bytes, spelled out from Star's
// command tables, and the layout it shares with the ESC/POS builder.
#include "command/star_command.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/command_limits.h"
#include "command/picture_error.h"
#include "support/test_profiles.h"

namespace {

using orva::Bytes;
using orva::ColumnCell;
using orva::CutMode;
using orva::DrawerPin;
using orva::StarCommand;
using orva::Symbology;
using namespace orva::testing;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
const Bytes kInit = {0x1B, 0x40};  // ESC @

TEST(StarCommand, StartsWithEscAt) {
    EXPECT_EQ(StarCommand(80, StarProfile()).GetCommand(), kInit);
}

TEST(StarCommand, EachCommandsBytes) {
    struct Case {
        const char* name;
        void (*build)(StarCommand&);
        Bytes expected;
    };
    const Case cases[] = {
        {"emphasis on, off", [](StarCommand& s) { s.SetBold(1).SetBold(0); }, {0x1B, 0x45, 0x1B, 0x46}},
        {"emphasis already off", [](StarCommand& s) { s.SetBold(0); }, {}},
        {"centre, right, left", [](StarCommand& s) { s.SetAlign(1).SetAlign(2).SetAlign(0); },
         {0x1B, 0x1D, 0x61, 0x01, 0x1B, 0x1D, 0x61, 0x02, 0x1B, 0x1D, 0x61, 0x00}},
        {"an ASCII digit is the same alignment", [](StarCommand& s) { s.SetAlign('1').SetAlign(1); },
         {0x1B, 0x1D, 0x61, 0x01}},
        {"an odd alignment is sent as given", [](StarCommand& s) { s.SetAlign(7); }, {0x1B, 0x1D, 0x61, 0x07}},
        // GS ! 0x11 (double width and height) is ESC i 1 1; 0x10 is wider only
        {"double size", [](StarCommand& s) { s.SetCharSize(0x11); }, {0x1B, 0x69, 0x01, 0x01}},
        {"double width, normal height", [](StarCommand& s) { s.SetCharSize(0x10); }, {0x1B, 0x69, 0x00, 0x01}},
        {"eight times is six, Star's largest", [](StarCommand& s) { s.SetCharSize(0x77); }, {0x1B, 0x69, 0x05, 0x05}},
        {"size 0 after ESC @", [](StarCommand& s) { s.SetCharSize(0); }, {}},
        {"reverse on, off", [](StarCommand& s) { s.SetReverse(1).SetReverse(0); }, {0x1B, 0x34, 0x1B, 0x35}},
        {"underline", [](StarCommand& s) { s.SetUnderline(1).SetUnderline(0); }, {0x1B, 0x2D, 0x01, 0x1B, 0x2D, 0x00}},
        {"no red on a printer without it", [](StarCommand& s) { s.SetColor(1); }, {}},
        {"3 mm lines", [](StarCommand& s) { s.SetLineSpacing(24).LineFeed(); }, {0x1B, 0x30, 0x0A}},
        {"4 mm lines", [](StarCommand& s) { s.SetLineSpacing(32).LineFeed(); }, {0x1B, 0x7A, 0x01, 0x0A}},
        // any other spacing: each line end feeds it, ESC I n in eighths of a millimetre
        {"40-dot lines", [](StarCommand& s) { s.SetLineSpacing(40).CarriageReturn().LineFeed(); },
         {0x0D, 0x1B, 0x49, 40}},
        // before any spacing, ESC/POS's 30 dots, whatever the memory switch says
        // a LF in a text feeds the spacing in force; at 3 mm it stays a LF
        {"a LF in a text", [](StarCommand& s) { s.SetLineSpacing(40).PrintText("a\nb"); },
         {'a', 0x1B, 0x49, 40, 'b'}},
        {"a LF in a text at 3 mm", [](StarCommand& s) { s.SetLineSpacing(24).PrintText("a\nb"); },
         {0x1B, 0x30, 'a', 0x0A, 'b'}},
        {"the spacing after ESC @", [](StarCommand& s) { s.LineFeed(); }, {0x1B, 0x49, 30}},
        {"30 dots is in force", [](StarCommand& s) { s.SetLineSpacing(30).LineFeed(); }, {0x1B, 0x49, 30}},
        {"feed 3 lines", [](StarCommand& s) { s.Feed(3); }, {0x1B, 0x61, 0x03}},
        {"full cut", [](StarCommand& s) { s.Cut(CutMode::kFull); }, {0x1B, 0x64, 0x02}},
        {"partial cut", [](StarCommand& s) { s.Cut(CutMode::kPartial); }, {0x1B, 0x64, 0x03}},
        // 100 ms on, 500 ms off in ESC p's 2 ms: 10 and 50 tens of ms
        {"first drawer", [](StarCommand& s) { s.KickDrawer(DrawerPin::kPin2, 50, 250); },
         {0x1B, 0x07, 10, 50, 0x07}},
        {"first drawer, a pulse shorter than 10 ms", [](StarCommand& s) { s.KickDrawer(DrawerPin::kPin2, 1, 0); },
         {0x1B, 0x07, 1, 1, 0x07}},
        {"first drawer, the longest pulse", [](StarCommand& s) { s.KickDrawer(DrawerPin::kPin2, 255, 255); },
         {0x1B, 0x07, 51, 51, 0x07}},
        {"second drawer", [](StarCommand& s) { s.KickDrawer(DrawerPin::kPin5, 50, 250); }, {0x1A}},
        {"bytes as they are", [](StarCommand& s) {
             const uint8_t raw[] = {0x01, 0x02};
             s.AppendBytes(raw, 2).AppendBytes(nullptr, 3);
         },
         {0x01, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarCommand star(80, StarProfile());
        c.build(star);
        EXPECT_EQ(star.GetCommand(), Cat({kInit, c.expected}));
    }
}

TEST(StarCommand, RedOnAPrinterWithIt) {
    auto profile = std::make_shared<orva::PrinterProfile>(*StarProfile());
    profile->red = true;
    StarCommand star(80, profile);
    star.SetColor(0).SetColor(1).SetColor(1).SetColor(0).SetColor(1);
    // Black is in force after ESC @; ESC RS C 1 (two-colour mode) once, then ESC RS c n each change.
    EXPECT_EQ(star.GetCommand(), Cat({kInit, {0x1B, 0x1E, 0x43, 0x01, 0x1B, 0x1E, 0x63, 0x01}, {0x1B, 0x1E, 0x63, 0x00},
                                      {0x1B, 0x1E, 0x63, 0x01}}));
}

TEST(StarCommand, BarcodesOfEachSymbology) {
    struct Case {
        Symbology symbology;
        const char* data;
        Bytes expected;  // ESC b n1 n2 n3 n4, the data, RS
    };
    const Case cases[] = {
        {Symbology::kUpcA, "01234567890", Cat({{0x1B, 0x62, 0x01, 0x03, 0x02, 162}, Text("01234567890"), {0x1E}})},
        {Symbology::kEan8, "1234567", Cat({{0x1B, 0x62, 0x02, 0x03, 0x02, 162}, Text("1234567"), {0x1E}})},
        {Symbology::kEan13, "400638133393", Cat({{0x1B, 0x62, 0x03, 0x03, 0x02, 162}, Text("400638133393"), {0x1E}})},
        {Symbology::kCode39, "AB-12", Cat({{0x1B, 0x62, 0x04, 0x03, 0x02, 162}, Text("AB-12"), {0x1E}})},
        {Symbology::kItf, "1234", Cat({{0x1B, 0x62, 0x05, 0x03, 0x02, 162}, Text("1234"), {0x1E}})},
        // CODE128 goes as it is: the printer chooses the code sets
        {Symbology::kCode128, "No.123456", Cat({{0x1B, 0x62, 0x06, 0x03, 0x02, 162}, Text("No.123456"), {0x1E}})},
        {Symbology::kCodabar, "A123B", Cat({{0x1B, 0x62, 0x08, 0x03, 0x02, 162}, Text("A123B"), {0x1E}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        StarCommand star(80, StarProfile());
        star.PrintBarcode(c.symbology, c.data);
        EXPECT_EQ(star.GetCommand(), Cat({kInit, c.expected}));
    }
    // The text below the bars and a module of 2 dots (GS w 2) are n2 4 and n3 1;
    // 6 dots is Star's widest, 4 (n3 3).
    StarCommand narrow(80, StarProfile());
    narrow.SetHriBelow().SetModuleWidth(2).PrintBarcode(Symbology::kEan8, "1234567");
    narrow.SetModuleWidth(6).PrintBarcode(0, "A1");
    EXPECT_EQ(narrow.GetCommand(), Cat({kInit, {0x1B, 0x62, 0x02, 0x04, 0x01, 162}, Text("1234567"), {0x1E},
                                        {0x1B, 0x62, 0x04, 0x04, 0x03, 162}, Text("A1"), {0x1E}}));
    // An RS in the data would end it early: it is left out.
    StarCommand rs(80, StarProfile());
    rs.PrintBarcode(Symbology::kCode128, std::string("A\x1E" "B"));
    EXPECT_EQ(rs.GetCommand(), Cat({kInit, {0x1B, 0x62, 0x06, 0x03, 0x02, 162, 'A', 'B', 0x1E}}));
}

TEST(StarCommand, QrCodes) {
    StarCommand star(80, StarProfile());
    star.PrintQrCode("abc");
    EXPECT_EQ(star.GetCommand(), Cat({kInit,
                                      {0x1B, 0x1D, 0x79, 0x53, 0x30, 0x02},  // ESC GS y S 0 2: model 2
                                      {0x1B, 0x1D, 0x79, 0x53, 0x31, 0x01},  // ESC GS y S 1 1: M
                                      {0x1B, 0x1D, 0x79, 0x53, 0x32, 0x08},  // ESC GS y S 2 8: 8-dot cells
                                      {0x1B, 0x1D, 0x79, 0x44, 0x31, 0x00, 0x03, 0x00, 'a', 'b', 'c'},
                                      {0x1B, 0x1D, 0x79, 0x50}}));  // ESC GS y P
    // 7089 bytes is the most a code holds; one more is refused whole.
    StarCommand longest(80, StarProfile());
    longest.PrintQrCode(std::string(7089, '1'));
    const Bytes bytes = longest.GetCommand();
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 28), (Bytes{0x1B, 0x1D, 0x79, 0x44, 0x31, 0x00, 0xB1, 0x1B}));
    StarCommand tooLong(80, StarProfile());
    EXPECT_THROW(tooLong.PrintQrCode(std::string(7090, '1')), orva::CommandTooLarge);
    EXPECT_EQ(tooLong.GetCommand(), kInit);
}

TEST(StarCommand, TextSwitchesPagesWithEscGsT) {
    StarCommand star(80, StarProfile());
    // ASCII needs no page; the first letter beyond it switches to CP437
    // (ESC GS t 1) whatever the memory switch left in force; € is CP858's D5
    // (ESC GS t 4), and ü stays in CP858 (81).
    star.PrintText("ab").PrintText("\xC3\xA4").PrintText(" \xE2\x82\xAC \xC3\xBC");
    EXPECT_EQ(star.GetCommand(), Cat({kInit, Text("ab"), {0x1B, 0x1D, 0x74, 0x01, 0x84},
                                      {0x20, 0x1B, 0x1D, 0x74, 0x04, 0xD5, 0x20, 0x81}}));
    EXPECT_EQ(star.Columns("\xE2\x82\xAC" "1"), 2);
}

TEST(StarCommand, RowsOfCellsInTheGrid) {
    StarCommand star(80, StarProfile());
    ColumnCell left;
    left.text = "Tea";
    left.ratio = 0.5;
    ColumnCell right;
    right.text = "2.50";
    right.align = 2;
    right.bold = 1;
    right.size = 1;
    star.PrintColumns({left, right});
    // Tea and 21 spaces in 24 columns; then 16 spaces and 2.50 at double size (8 columns), emphasised.
    EXPECT_EQ(star.GetCommand(),
              Cat({kInit, Text("Tea"), Bytes(21, ' '), Bytes(16, ' '), {0x1B, 0x69, 0x01, 0x01, 0x1B, 0x45},
                   Text("2.50"), {0x1B, 0x69, 0x00, 0x00}}));
    EXPECT_EQ(star.GetCharsPerLine(), 48);
    EXPECT_EQ(StarCommand(58, StarProfile()).GetCharsPerLine(), 32);
    EXPECT_EQ(star.AlignInLine("ab", 0, 1), std::string(23, ' ') + "ab" + std::string(23, ' '));
}

// A line the text fills ends at the spacing in force before what follows, where
// the printer's own wrap would use its memory switch's pitch; at 3 mm it wraps itself.
TEST(StarCommand, AFullLineEndsAtTheSpacingInForce) {
    ColumnCell whole;
    whole.text = std::string(48, '-');
    whole.ratio = 1;
    StarCommand star(80, StarProfile());
    star.SetLineSpacing(40).PrintColumns({whole}).PrintText("x");
    EXPECT_EQ(star.GetCommand(), Cat({kInit, Text(std::string(48, '-')), {0x1B, 0x49, 40}, Text("x")}));
    StarCommand native(80, StarProfile());
    native.SetLineSpacing(24).PrintColumns({whole}).PrintText("x");
    EXPECT_EQ(native.GetCommand(), Cat({kInit, {0x1B, 0x30}, Text(std::string(48, '-')), Text("x")}));
    // A line end right after the full line ends that line, once.
    StarCommand ended(80, StarProfile());
    ended.SetLineSpacing(40).PrintText(std::string(48, '-')).CarriageReturn().LineFeed();
    EXPECT_EQ(ended.GetCommand(), Cat({kInit, Text(std::string(48, '-')), {0x0D, 0x1B, 0x49, 40}}));
}

TEST(StarCommand, PicturesAreStarRasters) {
    // 16 x 2 pixels, the first dot of each row black, the rest white.
    std::vector<uint8_t> pixels(16 * 2 * 3, 0xFF);
    for (int row = 0; row < 2; ++row) pixels[size_t(row) * 16 * 3] = pixels[size_t(row) * 16 * 3 + 1] =
        pixels[size_t(row) * 16 * 3 + 2] = 0;
    StarCommand star(80, StarProfile());
    star.PrintPicture(pixels.data(), 16, 2, 16, 2);
    // ESC GS S 1, 2 bytes a row, 2 rows, one colour; bit 7 is the leftmost dot.
    EXPECT_EQ(star.GetCommand(), Cat({kInit, {0x1B, 0x1D, 0x53, 0x01, 0x02, 0x00, 0x02, 0x00, 0x00},
                                      {0x80, 0x00, 0x80, 0x00}}));
    StarCommand none(80, StarProfile());
    EXPECT_THROW(none.PrintPicture(nullptr, 1, 1, 8, 8), orva::PictureError);
    EXPECT_THROW(none.PrintPicture(pixels.data(), 16, 2, 7, 2), orva::PictureError);  // no whole byte of dots
    EXPECT_EQ(none.GetCommand(), kInit);
}

}  // namespace
