/*
 * Checks the ZPL text a label builder writes, comparing whole strings byte for byte. Tables pair a
 * call on the builder with the exact commands expected, and one helper runs the call on a new
 * builder and hands back its bytes as a string. The field data escaping is tested first on its own
 * and then through text, QR and barcode fields. Pictures are tested for both their output and
 * their return value, and the resident font's character check needs no builder at all.
 */
#include "command/zpl_command.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

namespace {

using orva::LabelMedia;
using orva::LabelSettings;
using orva::Symbology;
using orva::ZplCommand;
using orva::ZplFieldData;

// What operations write on a fresh builder at dotsPerMm, as text.
std::string Written(int dotsPerMm, const std::function<void(ZplCommand&)>& operation,
                    LabelSettings settings = {}) {
    // A new builder for each call, so no row of a table can see commands left by the row before
    // it.
    ZplCommand zpl(dotsPerMm, settings);
    operation(zpl);
    // Kept in a named variable because begin() and end() below must come from the same object.
    const orva::Bytes bytes = zpl.GetCommand();
    return std::string(bytes.begin(), bytes.end());
}

// Constructing the builder writes nothing: the opening ^XA comes from Begin.
TEST(ZplCommand, FreshBuilderIsEmpty) { EXPECT_EQ(Written(8, [](ZplCommand&) {}), ""); }

// Sizes at 8 dots a millimetre (203 dpi) are as given; at 12 (300 dpi) one
// and a half times, at 24 (600 dpi) three times, worked out by hand.
TEST(ZplCommand, EachElementWritesItsField) {
    // The operation is a stored function, so one table can hold calls to different methods with
    // different arguments.
    struct Case {
        const char* name;
        int dotsPerMm;
        std::function<void(ZplCommand&)> operation;
        const char* expected;
    };
    // Positions, bar sizes and barcode heights are already dots and pass unchanged; millimetres,
    // letter height and module width scale. So 60 mm at 12 dots is 720, and text at multiplier 2
    // and 24 dots is 24 x 2 x 3 = 144. Fractions are cut: the reverse height 25 becomes 37, not
    // 37.5. The QR module of 4 would be 12 at 600 dpi and stops at 10. A bar's third number is its
    // shorter side. EAN and UPC data lose their last digit, since the printer adds the check
    // digit. A row of 12 dots takes two bytes.
    const Case cases[] = {
        {"60 x 40 mm at 203 dpi", 8, [](ZplCommand& z) { z.Begin(60, 40); }, "^XA\n^CI28\n^PW480\n^LL320\n^MNY\n"},
        {"60 x 40 mm at 300 dpi", 12, [](ZplCommand& z) { z.Begin(60, 40); }, "^XA\n^CI28\n^PW720\n^LL480\n^MNY\n"},
        {"60 x 40 mm at 600 dpi", 24, [](ZplCommand& z) { z.Begin(60, 40); }, "^XA\n^CI28\n^PW1440\n^LL960\n^MNY\n"},
        {"text, 24 dots", 8, [](ZplCommand& z) { z.Text(16, 11, 1, "AB"); }, "^FO16,11^A0N,24,24^FH^FDAB^FS\n"},
        {"text twice the size", 8, [](ZplCommand& z) { z.Text(16, 11, 2, "AB"); }, "^FO16,11^A0N,48,48^FH^FDAB^FS\n"},
        {"text at 300 dpi", 12, [](ZplCommand& z) { z.Text(24, 16, 1, "AB"); }, "^FO24,16^A0N,36,36^FH^FDAB^FS\n"},
        {"text at 600 dpi", 24, [](ZplCommand& z) { z.Text(48, 33, 2, "AB"); }, "^FO48,33^A0N,144,144^FH^FDAB^FS\n"},
        {"multiplier 0 is 1", 8, [](ZplCommand& z) { z.Text(0, 0, 0, "A"); }, "^FO0,0^A0N,24,24^FH^FDA^FS\n"},
        {"UTF-8 passes", 8, [](ZplCommand& z) { z.Text(0, 0, 1, "\xC3\xA9\xE2\x82\xAC"); },
         "^FO0,0^A0N,24,24^FH^FD\xC3\xA9\xE2\x82\xAC^FS\n"},
        {"a rule", 8, [](ZplCommand& z) { z.Bar(16, 104, 448, 2); }, "^FO16,104^GB448,2,2^FS\n"},
        {"a tall bar", 8, [](ZplCommand& z) { z.Bar(1, 2, 3, 40); }, "^FO1,2^GB3,40,3^FS\n"},
        {"an empty bar", 8, [](ZplCommand& z) { z.Bar(1, 2, 0, 40); }, ""},
        {"reverse", 8, [](ZplCommand& z) { z.Reverse(16, 123, 40); }, "^FO16,123^GB40,25,25^FR^FS\n"},
        {"reverse at 300 dpi", 12, [](ZplCommand& z) { z.Reverse(24, 184, 60); }, "^FO24,184^GB60,37,37^FR^FS\n"},
        {"Code 128", 8, [](ZplCommand& z) { z.Barcode(16, 232, 50, "AB-12"); },
         "^BY2,2.5,50\n^FO16,232^BCN,50,Y,N,N,A^FH^FDAB-12^FS\n"},
        {"Code 128 at 300 dpi", 12, [](ZplCommand& z) { z.Barcode(24, 348, 75, Symbology::kCode128, "AB"); },
         "^BY3,2.5,75\n^FO24,348^BCN,75,Y,N,N,A^FH^FDAB^FS\n"},
        {"Code 39 at 600 dpi", 24, [](ZplCommand& z) { z.Barcode(0, 0, 150, Symbology::kCode39, "AB 1"); },
         "^BY6,2.5,150\n^FO0,0^B3N,N,150,Y,N^FH^FDAB 1^FS\n"},
        {"EAN-13 without its check digit", 8,
         [](ZplCommand& z) { z.Barcode(0, 0, 50, Symbology::kEan13, "6901234567892"); },
         "^BY2,2.5,50\n^FO0,0^BEN,50,Y,N^FH^FD690123456789^FS\n"},
        {"EAN-8", 8, [](ZplCommand& z) { z.Barcode(0, 0, 50, Symbology::kEan8, "96385074"); },
         "^BY2,2.5,50\n^FO0,0^B8N,50,Y,N^FH^FD9638507^FS\n"},
        {"UPC-A", 8, [](ZplCommand& z) { z.Barcode(0, 0, 50, Symbology::kUpcA, "036000291452"); },
         "^BY2,2.5,50\n^FO0,0^BUN,50,Y,N,Y^FH^FD03600029145^FS\n"},
        {"ITF", 8, [](ZplCommand& z) { z.Barcode(0, 0, 50, Symbology::kItf, "1234"); },
         "^BY2,2.5,50\n^FO0,0^B2N,50,Y,N,N^FH^FD1234^FS\n"},
        {"Codabar's start and stop", 8, [](ZplCommand& z) { z.Barcode(0, 0, 50, Symbology::kCodabar, "A40156B"); },
         "^BY2,2.5,50\n^FO0,0^BKN,N,50,Y,N,A,B^FH^FD40156^FS\n"},
        {"QR", 8, [](ZplCommand& z) { z.QrCode(340, 112, "https://orva.example/p/1"); },
         "^FO340,112^BQN,2,4^FH^FDHA,https://orva.example/p/1^FS\n"},
        {"QR at 300 dpi", 12, [](ZplCommand& z) { z.QrCode(0, 0, "1"); }, "^FO0,0^BQN,2,6^FH^FDHA,1^FS\n"},
        {"QR at 600 dpi: at most 10", 24, [](ZplCommand& z) { z.QrCode(0, 0, "1"); },
         "^FO0,0^BQN,2,10^FH^FDHA,1^FS\n"},
        {"drawn dots", 8, [](ZplCommand& z) { z.Dots(1, 2, orva::PaintedLine{8, 2, {0x81, 0xFF}}); },
         "^FO1,2^GFA,2,2,1,81FF^FS\n"},
        {"drawn dots, 12 wide", 8, [](ZplCommand& z) { z.Dots(0, 0, orva::PaintedLine{12, 1, {0xA5, 0xF0}}); },
         "^FO0,0^GFA,2,2,2,A5F0^FS\n"},
        {"dots that do not match their size", 8, [](ZplCommand& z) { z.Dots(0, 0, orva::PaintedLine{8, 2, {1}}); },
         ""},
        {"no colour command", 8, [](ZplCommand& z) { z.SetColor(1); }, ""},
        {"the end", 8, [](ZplCommand& z) { z.End(1); }, "^PQ1\n^XZ\n"},
        {"three copies", 8, [](ZplCommand& z) { z.End(3); }, "^PQ3\n^XZ\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.dotsPerMm, c.operation), c.expected);
    }
}

TEST(ZplCommand, TheProfilesSettingsFollowTheSize) {
    struct Case {
        const char* name;
        LabelSettings settings;
        const char* expected;
    };
    // The size is 50 x 8 = 400 by 30 x 8 = 240 dots in each row. A darkness or speed of -1 writes
    // no command for it, and darkness is padded to two digits, so 5 gives ~SD05.
    const Case cases[] = {
        {"black mark", {0, -1, -1, LabelMedia::kMark, ""}, "^XA\n^CI28\n^PW400\n^LL240\n^MNM\n"},
        {"continuous", {0, -1, -1, LabelMedia::kContinuous, ""}, "^XA\n^CI28\n^PW400\n^LL240\n^MNN\n"},
        {"darkness 5, speed 4", {0, 5, 4, LabelMedia::kGap, ""}, "^XA\n^CI28\n^PW400\n^LL240\n^MNY\n~SD05\n^PR4\n"},
        {"darkness 30", {0, 30, -1, LabelMedia::kGap, ""}, "^XA\n^CI28\n^PW400\n^LL240\n^MNY\n~SD30\n"},
        {"a downloaded font as font 0", {0, -1, -1, LabelMedia::kGap, "E:NOTOCJK.TTF"},
         "^XA\n^CI28\n^PW400\n^LL240\n^MNY\n^CW0,E:NOTOCJK.TTF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begin alone is called, as it is the call that writes the settings.
        EXPECT_EQ(Written(8, [](ZplCommand& z) { z.Begin(50, 30); }, c.settings), c.expected);
    }
}

// Data never ends its field nor starts a command: every caret, tilde,
// underscore (the ^FH mark itself) and control byte as _ and two hex digits.
TEST(ZplCommand, FieldDataIsEscaped) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, so that the row with a NUL byte keeps what follows
        // it; its length of 6 is given by hand.
        std::string data;
        const char* expected;
    };
    // Bytes from 0x80 up pass as they are, so UTF-8 stays whole, while DEL at 0x7F is still
    // escaped. A caret is byte 0x5E and becomes _5E.
    const Case cases[] = {
        {"plain", "Apple 1kg", "Apple 1kg"},
        {"a format's end and start", "^XZ^XA", "_5EXZ_5EXA"},
        {"a field's end", "x^FS^FO0,0^GB999,999,999^FS", "x_5EFS_5EFO0,0_5EGB999,999,999_5EFS"},
        {"a tilde command", "~JR~HS", "_7EJR_7EHS"},
        {"the escape mark", "a_b_", "a_5Fb_5F"},
        {"line ends and NUL", std::string("a\r\nb\0c", 6), "a_0D_0Ab_00c"},
        {"DEL and ESC", "\x7F\x1B", "_7F_1B"},
        {"UTF-8 unchanged", "\xE5\x94\xAE", "\xE5\x94\xAE"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZplFieldData(c.data), c.expected);
    }
    // In a text field the caret of the data is no command.
    EXPECT_EQ(Written(8, [](ZplCommand& z) { z.Text(0, 0, 1, "^XZ^XA"); }), "^FO0,0^A0N,24,24^FH^FD_5EXZ_5EXA^FS\n");
    // The HA, prefix is the builder's own and stands before the escaped data.
    EXPECT_EQ(Written(8, [](ZplCommand& z) { z.QrCode(0, 0, "~HS^XZ"); }), "^FO0,0^BQN,2,4^FH^FDHA,_7EHS_5EXZ^FS\n");
    // Without a symbology the barcode is Code 128.
    EXPECT_EQ(Written(8, [](ZplCommand& z) { z.Barcode(0, 0, 10, "^XZ"); }),
              "^BY2,2.5,10\n^FO0,0^BCN,10,Y,N,N,A^FH^FD_5EXZ^FS\n");
}

// The smallest pictures: 8 x 8 dots, one black dot top left; a red one is left out.
TEST(ZplCommand, PicturesPrintTheirBlackLayer) {
    cv::Mat picture(8, 8, CV_8UC3, cv::Scalar(255, 255, 255));
    // The leftmost dot is the highest bit, so this one makes the first byte 80; eight rows of one
    // byte give the 8,8,1 of the expected field.
    picture.at<cv::Vec3b>(0, 0) = cv::Vec3b(0, 0, 0);
    // Starts true, so the false expected below can only come from the call.
    bool redLeftOut = true;
    EXPECT_EQ(Written(8, [&](ZplCommand& z) { redLeftOut = z.Picture(8, 16, picture); }),
              "^FO8,16^GFA,8,8,1,8000000000000000^FS\n");
    EXPECT_FALSE(redLeftOut);

    cv::Mat red(8, 8, CV_8UC3, cv::Scalar(255, 255, 255));
    // Row 7, column 7, the last bit of the last byte: printed as black it would end the data in
    // 01.
    red.at<cv::Vec3b>(7, 7) = cv::Vec3b(0, 0, 255);  // BGR
    // The field is still written, all white, and the return value tells the caller that red was
    // dropped.
    EXPECT_EQ(Written(8, [&](ZplCommand& z) { redLeftOut = z.Picture(0, 0, red); }),
              "^FO0,0^GFA,8,8,1,0000000000000000^FS\n");
    EXPECT_TRUE(redLeftOut);

    // An empty picture writes no field. The flag is still true from the red picture, so this also
    // proves that the call returns false.
    EXPECT_EQ(Written(8, [&](ZplCommand& z) { redLeftOut = z.Picture(0, 0, cv::Mat()); }), "");
    EXPECT_FALSE(redLeftOut);
}

TEST(ZplCommand, TheResidentFontsCharacters) {
    EXPECT_TRUE(ZplCommand::ResidentFontHas(U'A'));
    EXPECT_TRUE(ZplCommand::ResidentFontHas(U'\u00E9'));  // é
    EXPECT_TRUE(ZplCommand::ResidentFontHas(U'\u0416'));  // Ж
    EXPECT_TRUE(ZplCommand::ResidentFontHas(U'\u20AC'));  // €
    EXPECT_FALSE(ZplCommand::ResidentFontHas(U'\u552E'));  // 售
    EXPECT_FALSE(ZplCommand::ResidentFontHas(U'\u0627'));  // Arabic alef
    // The last code before the space, so a control character just under the printable range.
    EXPECT_FALSE(ZplCommand::ResidentFontHas(U'\x1F'));
}

}  // namespace
