// ESC/POS bytes drawn on the roll: where the ink lands, and what cut or
// unknown bytes give.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "preview/esc_interpreter.h"
#include "preview_support.h"

namespace orva::testing {
namespace {

using preview::Language;

TEST(EscPreview, RollWidths) {
    struct Case {
        int paperMm;
        int width;
    };
    // The widths are whole text columns of 12 dots: 384 holds 32 of them and 576 holds 48.
    const Case cases[] = {{58, 384}, {80, 576}, {76, 576}};  // any other width: the 80 mm grid
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperMm);
        const preview::PreviewResult result = Draw(Bytes({0x1B, 0x40, 'A', 0x0A}), c.paperMm);
        EXPECT_EQ(result.language, Language::Receipt);
        EXPECT_EQ(result.image.cols, c.width);
    }
}

TEST(EscPreview, LineHeights) {
    struct Case {
        const char* name;
        std::string bytes;
        int paperMm;
        int height;
    };
    // A line is as high as the larger of its spacing and its tallest glyph: spacing 16 with a
    // 24-dot glyph gives 24, and 48 when doubled. Wrapping goes by columns: 46 letters and a
    // two-column GBK character make 48 and fit, while 47 and 2 make 49, so the character moves
    // whole and two lines of 30 give 60. A line feed after exactly 48 columns ends that line
    // without adding an empty one. ESC J counts dots, ESC d lines: 3 x 30 = 90.
    const Case cases[] = {
        {"empty line: default spacing", Bytes({0x1B, 0x40, 0x0A}), 80, 30},
        {"ESC 3 80", Bytes({0x1B, 0x33, 80, 0x0A}), 80, 80},
        {"glyph taller than the spacing", Bytes({0x1B, 0x33, 16, 'A', 0x0A}), 80, 24},
        {"double height taller than the spacing", Bytes({0x1B, 0x33, 16, 0x1D, 0x21, 0x01, 'A', 0x0A}), 80, 48},
        {"ESC 2 back to the default", Bytes({0x1B, 0x33, 80, 0x1B, 0x32, 0x0A}), 80, 30},
        {"CR feeds nothing", Bytes({'A', 0x0D, 'B', 0x0D, 0x0A}), 80, 30},
        {"48 columns fill one line", std::string(48, 'A') + "\n", 80, 30},
        {"the 49th column starts another", std::string(49, 'A') + "\n", 80, 60},
        {"32 columns on 58 mm", std::string(32, 'A') + "\n", 58, 30},
        {"the 33rd column on 58 mm", std::string(33, 'A') + "\n", 58, 60},
        {"a GBK character takes two columns", std::string(46, 'A') + Bytes({0xB0, 0xA1, 0x0A}), 80, 30},
        {"and moves whole to the next line", std::string(47, 'A') + Bytes({0xB0, 0xA1, 0x0A}), 80, 60},
        {"ESC J feeds dots", Bytes({0x1B, 0x4A, 100}), 80, 100},
        {"ESC d feeds lines", Bytes({0x1B, 0x64, 3}), 80, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = Draw(c.bytes, c.paperMm);
        EXPECT_EQ(result.image.rows, c.height);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    }
}

TEST(EscPreview, AlignmentPlacesTheWholeLine) {
    struct Case {
        int align;
        int left, right;  // where the ink of "AA" may start and end
    };
    // Two letters take 2 x 12 = 24 dots, so centred ink must stay within 276 to 300 and
    // right-aligned ink within 552 to 576. These are limits, not exact positions, because a glyph
    // need not touch the edges of its cell.
    const Case cases[] = {
        {0, 0, 24},
        {1, 288 - 12, 288 + 12},
        {2, 576 - 24, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        const cv::Rect ink = InkBox(Draw(Bytes({0x1B, 0x61, c.align, 'A', 'A', 0x0A})).image);
        EXPECT_GE(ink.x, c.left);
        EXPECT_LE(ink.x + ink.width, c.right);
        // Ink wider than one 12-dot cell shows that both letters were drawn; without this, an
        // empty picture would pass the left limit of case 0.
        EXPECT_GT(ink.width, 12);
    }
}

TEST(EscPreview, ReversedLineIsDarkWithLightText) {
    const cv::Mat3b reversed = Draw(Bytes({0x1D, 0x42, 0x01, 'A', 'B', 0x0A})).image;
    const cv::Mat3b plain = Draw(Bytes({'A', 'B', 0x0A})).image;
    // Two cells of 12 by 24 dots, 576 in all. The text line is 30 dots high, so the rows below the
    // glyphs are left out of the counts.
    const cv::Rect cells(0, 0, 24, 24);
    EXPECT_GT(Count(reversed, cells, IsBlack), cells.area() * 6 / 10);
    // The letters show as paper inside the dark band, as many dots as they are black when plain.
    EXPECT_EQ(Count(reversed, cells, IsPaper), Count(plain, cells, IsBlack));
    // Guards the comparison above: the plain letters must cover less than 40 % of the cells, so
    // that a mostly dark reversed band really means the colours were swapped.
    EXPECT_LT(Count(plain, cells, IsBlack), cells.area() * 4 / 10);
    // Past the two cells the paper is blank.
    EXPECT_EQ(Count(reversed, cv::Rect(24, 0, 552, 30), IsBlack), 0);
}

TEST(EscPreview, RedTextIsRed) {
    const cv::Mat3b red = Draw(Bytes({0x1B, 0x72, 0x31, 'R', 0x0A})).image;
    EXPECT_GT(Count(red, cv::Rect(0, 0, 12, 24), IsRed), 20);
    // The whole line is searched for black, so red drawn on top of a black copy that still shows
    // would fail.
    EXPECT_EQ(Count(red, cv::Rect(0, 0, 576, 30), IsBlack), 0);
    // ESC r 0 goes back to black.
    const cv::Mat3b back = Draw(Bytes({0x1B, 0x72, 0x31, 0x1B, 0x72, 0x30, 'R', 0x0A})).image;
    EXPECT_EQ(Count(back, cv::Rect(0, 0, 576, 30), IsRed), 0);
    EXPECT_GT(Count(back, cv::Rect(0, 0, 12, 24), IsBlack), 20);
}

TEST(EscPreview, BoldAndSizeGrowTheGlyph) {
    const cv::Mat3b plain = Draw(Bytes({'H', 0x0A})).image;
    const cv::Mat3b bold = Draw(Bytes({0x1B, 0x45, 0x01, 'H', 0x0A})).image;
    const cv::Mat3b large = Draw(Bytes({0x1D, 0x21, 0x11, 'H', 0x0A})).image;
    // High enough for the doubled glyph. The plain and bold pictures have fewer rows, and Count
    // clips the area to each picture.
    const cv::Rect all(0, 0, 576, 48);
    EXPECT_GT(Count(bold, all, IsBlack), Count(plain, all, IsBlack));
    // The exact factor of 4 holds only if the dots of the plain glyph are repeated. Drawing the
    // letter from the font at twice the size could give another count.
    EXPECT_EQ(Count(large, all, IsBlack), 4 * Count(plain, all, IsBlack));  // every dot doubled both ways
    EXPECT_EQ(InkBox(large).width, 2 * InkBox(plain).width);
    EXPECT_EQ(InkBox(large).height, 2 * InkBox(plain).height);
}

TEST(EscPreview, GbkCharacterIsFullWidth) {
    EXPECT_LE(InkBox(Draw(Bytes({'A', 0x0A})).image).br().x, 12);
    // B0 A1 is U+554A in code page 936.
    const cv::Rect ink = InkBox(Draw(Bytes({0xB0, 0xA1, 0x0A})).image);
    // Ink past dot 16 has left the 12-dot cell of an ASCII letter, and the next check keeps it
    // within two such cells.
    EXPECT_GT(ink.br().x, 16);
    EXPECT_LE(ink.br().x, 24);
}

TEST(EscPreview, RasterDotsLandAtTheirCoordinates) {
    // GS v 0: 1 byte per row, 2 rows; the leftmost dot of row 0, the rightmost of row 1.
    const cv::Mat3b raster = Draw(Bytes({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x02, 0x00, 0x80, 0x01})).image;
    // A fatal check, since the reads below index row 1 directly. Two rows also mean that a raster
    // feeds its own height, not the 30-dot line spacing.
    ASSERT_EQ(raster.rows, 2);
    // The high bit is the left dot: 0x80 inks dot 0 of row 0, and 0x01 inks dot 7 of row 1.
    EXPECT_TRUE(IsBlack(raster(0, 0)));
    EXPECT_TRUE(IsBlack(raster(1, 7)));
    EXPECT_EQ(Count(raster, cv::Rect(0, 0, 576, 2), IsBlack), 2);

    // The two-colour raster 1D 75 30, centred: 4 dots of 2 bits, 10 black then 11 red.
    const cv::Mat3b twoColour =
        Draw(Bytes({0x1B, 0x61, 0x01, 0x1D, 0x75, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xB0})).image;
    ASSERT_EQ(twoColour.rows, 1);
    // B0 is 10 11 00 00: black, red, then two paper dots. Centring goes by the 4 dots, not the 8
    // bits, so the first lands at (576 - 4) / 2 = 286. The other 576 - 2 = 574 dots of the row
    // stay paper.
    const int x = (576 - 4) / 2;
    EXPECT_TRUE(IsBlack(twoColour(0, x)));
    EXPECT_TRUE(IsRed(twoColour(0, x + 1)));
    EXPECT_TRUE(IsPaper(twoColour(0, x + 2)));
    EXPECT_EQ(Count(twoColour, cv::Rect(0, 0, 576, 1), IsPaper), 574);
}

TEST(EscPreview, BarcodeWithTextBelow) {
    // GS H 2, GS k 4 "A1" NUL: 162 dots of bars and one line of text below.
    const preview::PreviewResult result = Draw(Bytes({0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x04, 'A', '1', 0x00}));
    EXPECT_EQ(result.image.rows, 162 + 24);
    EXPECT_TRUE(result.warnings.empty());
    // A column through the bars is ink from top to bottom wherever it hits a bar.
    const cv::Rect ink = InkBox(result.image);
    EXPECT_EQ(ink.y, 0);
    // Bars alone would give ink of 162 dots at most, so anything more comes from the text line.
    EXPECT_GT(ink.height, 162);
}

// GS k 73 data read by its code sets: the same bars for set C pairs as for
// the digits in set B, and a doubled brace as one.
TEST(EscPreview, Code128DataIsReadByItsCodeSets) {
    // The byte after 0x49 counts the data, code set prefix included: 4 here for {C and two pairs,
    // 6 below for {B and four digits. In set C a pair is one byte holding its value, so 12 and 34
    // are decimal numbers, not characters.
    const preview::PreviewResult setC = Draw(Bytes({0x1D, 0x6B, 0x49, 0x04, '{', 'C', 12, 34}));
    const preview::PreviewResult setB = Draw(Bytes({0x1D, 0x6B, 0x49, 0x06, '{', 'B', '1', '2', '3', '4'}));
    ASSERT_TRUE(setC.warnings.empty()) << setC.warnings.front();
    ASSERT_TRUE(setB.warnings.empty()) << setB.warnings.front();
    // A largest difference of 0 means that the two pictures match dot for dot.
    EXPECT_EQ(cv::norm(setC.image, setB.image, cv::NORM_INF), 0);
    const preview::PreviewResult brace = Draw(Bytes({0x1D, 0x6B, 0x49, 0x05, '{', 'B', '{', '{', 'x'}));
    EXPECT_TRUE(brace.warnings.empty()) << brace.warnings.front();
}

TEST(EscPreview, FaultsGiveAPictureAndAWarning) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning;
    };
    // Each input also prints an A, before or after the fault, so that the ink check below has
    // something to find. Lengths that promise more than follows make the cut cases: the raster
    // announces 0x0A = 10 rows of 1 byte and holds 2, and the QR command announces 0x20 = 32 bytes
    // and holds 4. A GBK lead byte must not swallow the line feed after it. Warnings are matched
    // by a part of their text.
    const Case cases[] = {
        {"cut in GS !", Bytes({0x1B, 0x40, 'A', 0x0A, 0x1D, 0x21}), "the bytes end in the middle of a command: 1D 21"},
        {"cut in a GBK character", Bytes({'A', 'B', 0xB0}), "bytes B0 cut at the end of a text"},
        {"GBK lead byte before a line feed", Bytes({'A', 0xB0, 0x0A}), "bytes B0 cut at the end of a text"},
        {"unknown ESC command", Bytes({0x1B, 0x7E, 'A', 0x0A}), "unknown command ESC ~ (1B 7E) skipped"},
        {"unknown control byte", Bytes({0x07, 'A', 0x0A}), "control byte 07 skipped"},
        {"raster cut short", Bytes({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x0A, 0x00, 0xFF, 0xFF}), "2 of 10 rows"},
        {"two-colour raster without data", Bytes({'A', 0x0A, 0x1D, 0x75, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00}),
         "0 of 2 rows"},
        {"barcode without its NUL", Bytes({'A', 0x0A, 0x1D, 0x6B, 0x04, 'A', 'B'}), "middle of a command"},
        {"QR data cut", Bytes({'A', 0x0A, 0x1D, 0x28, 0x6B, 0x20, 0x00, 0x31, 0x50, 0x30, 'x'}), "middle of a command"},
        {"CODE39 of lower-case letters", Bytes({'A', 0x0A, 0x1D, 0x6B, 0x04, 'a', 'b', 0x00}),
         "CODE39 barcode \"ab\" not printed: the byte a is not in CODE39"},
        {"CODE128 without its code set", Bytes({'A', 0x0A, 0x1D, 0x6B, 0x49, 0x02, 'A', 'B'}),
         "CODE128 barcode not printed: the data does not start with its code set"},
        {"CODE128 set C byte above 99", Bytes({'A', 0x0A, 0x1D, 0x6B, 0x49, 0x03, '{', 'C', 100}),
         "CODE128 barcode not printed: the byte 100 is no pair of digits of code set C"},
        {"CODE128 shift", Bytes({'A', 0x0A, 0x1D, 0x6B, 0x49, 0x05, '{', 'B', 'a', '{', 'S'}),
         "CODE128 barcode not printed: the code set character {S is not drawn"},
        {"QR printed with nothing stored", Bytes({'A', 0x0A, 0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}),
         "QR code not printed"},
        {"line without a line feed", Bytes({'A'}), "the last line has no line feed"},
        {"underline", Bytes({0x1B, 0x2D, 0x01, 'A', 0x0A}), "ESC - (underline) is not drawn"},
        {"alignment out of range", Bytes({0x1B, 0x61, 0x05, 'A', 0x0A}), "ESC a 05: no such alignment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = Draw(c.bytes);
        EXPECT_EQ(result.image.cols, 576);
        EXPECT_TRUE(HasWarning(result, c.warning)) << (result.warnings.empty() ? "no warning" : result.warnings[0]);
        // What came before the fault is printed.
        EXPECT_GT(Count(result.image, cv::Rect(0, 0, 576, result.image.rows), IsBlack), 0);
    }
}

TEST(EscPreview, EndlessFeedsStopAtTheLongestReceipt) {
    std::string bytes = Bytes({0x1B, 0x33, 0xFF});
    for (int i = 0; i < 1000; ++i) bytes += "A\n";
    const preview::PreviewResult result = Draw(bytes);
    EXPECT_LE(result.image.rows, preview::RollSettings().maxHeightDots);
    // The picture may end after the last whole line or be cut inside one: with a limit of 20000
    // dots, 78 lines make 19890, which lies between the two bounds.
    EXPECT_GT(result.image.rows, preview::RollSettings().maxHeightDots - 255);
    EXPECT_TRUE(HasWarning(result, "the receipt is longer than 20000 dots: cut there"));
}

// A receipt with every kind of command, cut after each of its bytes in turn.
TEST(EscPreview, CutAnywhereStillDraws) {
    // The two bytes after each 1D 28 6B count what follows, low byte first. Storing "qr" takes 05
    // 00: three bytes of 31 50 30 and two of text. Anyone changing the text must change this
    // count, or the commands after it are read from the wrong place.
    const std::string receipt = Bytes({
        0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11, 0xD0, 0xA1, 0xB9, 0xDD, 0x0D, 0x0A,  // centred, size 1, GBK
        0x1D, 0x42, 0x01, 0x1B, 0x72, 0x31, 0x1B, 0x45, 0x01, 'A', 'B', 0x0D, 0x0A,          // reversed, red, bold
        0x1B, 0x33, 0x40, 0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x04, 'A', '1', 0x00, 0x0D, 0x0A,    // CODE39
        0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00,                                // QR model 2
        0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x08,                                      // module 8
        0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31,                                      // level M
        0x1D, 0x28, 0x6B, 0x05, 0x00, 0x31, 0x50, 0x30, 'q', 'r',                            // store "qr"
        0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30,                                      // print
        0x1D, 0x75, 0x30, 0x00, 0x01, 0x00, 0x02, 0x00, 0xB0, 0x0B, 0x0D, 0x0A, 0x0D,        // raster
    });
    // Runs from no bytes at all to the whole receipt. Only the size of the picture is checked,
    // since the warnings depend on where the cut falls.
    for (size_t length = 0; length <= receipt.size(); ++length) {
        SCOPED_TRACE(length);
        const preview::PreviewResult result = Draw(receipt.substr(0, length));
        EXPECT_EQ(result.image.cols, 576);
        EXPECT_GE(result.image.rows, 1);
    }
}

// Streams of random bytes, rich in command prefixes, never throw or hang.
TEST(EscPreview, RandomBytesNeverFail) {
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing stream
    // comes back on the next run under the number printed with it.
    std::mt19937 random(20261222);
    // About one byte in three is taken from this list. Evenly spread values would give each prefix
    // only once in 256 bytes, and few streams would get far into a command.
    const int likely[] = {0x1B, 0x1D, 0x1C, 0x10, 0x0A, 0x0D, 0xB0, 0x28, 0x6B, 0x76, 0x75, 0x30};
    for (int stream = 0; stream < 300; ++stream) {
        std::string bytes;
        const size_t length = random() % 300;
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(char(random() % 3 == 0 ? likely[random() % std::size(likely)] : random() % 256));
        EXPECT_NO_THROW({
            const preview::PreviewResult result = Draw(bytes);
            EXPECT_EQ(result.image.cols, 576);
        }) << stream;
    }
}

}  // namespace
}  // namespace orva::testing
