/*
 * Compares the bytes that TscCommand builds for label printer commands with the expected command
 * text. Most cases run one small operation on a fresh builder through Written, so nothing carries
 * over from case to case, and the last test chains calls on a single builder. Besides the plain
 * commands, the tests cover signed numbers up to the limits of int, the replacement of quotes and
 * control bytes in quoted content, and raw text that must pass unchanged.
 */
#include "command/tsc_command.h"

#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::Bytes;
using orva::TscCommand;

// Copies by the string's length, so NUL bytes inside an expected text are compared too.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What one operation writes on a fresh builder.
Bytes Written(const std::function<void(TscCommand&)>& operation) {
    // The builder lives for one call only; the returned bytes are all that is left of it.
    TscCommand tsc;
    operation(tsc);
    return tsc.GetCommand();
}

TEST(TscCommand, FreshBuilderIsEmpty) {
    TscCommand tsc;
    EXPECT_EQ(tsc.GetCommand(), Bytes{});
}

TEST(TscCommand, EachOperationWritesItsCommand) {
    struct Case {
        const char* name;
        std::function<void(TscCommand&)> operation;
        std::string expected;
    };
    // Operations write no line end themselves, which is why cases without NewLine expect none. The
    // number just before a barcode's content is 5 for CODE39, ITF and CODABAR and 2 for the
    // others. EAN and UPC-A content loses its last digit: 5901234123457 is sent as 590123412345.
    // Colours other than 0, such as 5 and -1, are written as COLOR 1.
    const Case cases[] = {
        {"new line", [](TscCommand& t) { t.NewLine(); }, "\r\n"},
        {"size", [](TscCommand& t) { t.SetSize(80, 30).NewLine(); }, "SIZE 80 mm,30 mm\r\n"},
        {"size 60 x 40", [](TscCommand& t) { t.SetSize(60, 40); }, "SIZE 60 mm,40 mm"},
        {"gap", [](TscCommand& t) { t.SetGap().NewLine(); }, "GAP 2 mm,2 mm\r\n"},
        {"clear", [](TscCommand& t) { t.AppendText(TscCommand::kClear).NewLine(); }, "CLS\r\n"},
        {"print", [](TscCommand& t) { t.AppendText(std::string(TscCommand::kPrint) + "1").NewLine(); },
         "PRINT 1\r\n"},
        {"bar", [](TscCommand& t) { t.DrawBar(10, 20, 300, 2).NewLine(); }, "BAR 10,20,300,2\r\n"},
        {"reverse", [](TscCommand& t) { t.ReverseArea(10, 20, 200).NewLine(); }, "REVERSE 10,20,200,25\r\n"},
        {"text", [](TscCommand& t) { t.PrintText(10, 20, 1, 1, "abc").NewLine(); },
         "TEXT 10,20,\"TSS24.BF2\",0,1,1,1,\"abc\"\r\n"},
        {"text, multipliers 2 and 3", [](TscCommand& t) { t.PrintText(10, 20, 2, 3, "abc"); },
         "TEXT 10,20,\"TSS24.BF2\",0,2,3,1,\"abc\""},
        {"barcode", [](TscCommand& t) { t.PrintBarcode(10, 20, 80, "abc").NewLine(); },
         "BARCODE 10,20,\"128\",80,2,0,2,2,\"abc\"\r\n"},
        {"barcode CODE128", [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kCode128, "A-1"); },
         "BARCODE 1,2,\"128\",80,2,0,2,2,\"A-1\""},
        {"barcode CODE39", [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kCode39, "A-1"); },
         "BARCODE 1,2,\"39\",80,2,0,2,5,\"A-1\""},
        {"barcode ITF", [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kItf, "1234"); },
         "BARCODE 1,2,\"25\",80,2,0,2,5,\"1234\""},
        {"barcode CODABAR", [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kCodabar, "A40156B"); },
         "BARCODE 1,2,\"CODA\",80,2,0,2,5,\"A40156B\""},
        {"barcode EAN-13 without its check digit",
         [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kEan13, "5901234123457"); },
         "BARCODE 1,2,\"EAN13\",80,2,0,2,2,\"590123412345\""},
        {"barcode EAN-8 without its check digit",
         [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kEan8, "96385074"); },
         "BARCODE 1,2,\"EAN8\",80,2,0,2,2,\"9638507\""},
        {"barcode UPC-A without its check digit",
         [](TscCommand& t) { t.PrintBarcode(1, 2, 80, orva::Symbology::kUpcA, "036000291452"); },
         "BARCODE 1,2,\"UPCA\",80,2,0,2,2,\"03600029145\""},
        {"qr code", [](TscCommand& t) { t.PrintQrCode(10, 20, "abc").NewLine(); },
         "QRCODE 10,20,H,4,A,0,\"abc\"\r\n"},
        {"colour 0", [](TscCommand& t) { t.SetColor(0); }, "COLOR 0"},
        {"colour 1", [](TscCommand& t) { t.SetColor(1); }, "COLOR 1"},
        {"colour 5", [](TscCommand& t) { t.SetColor(5); }, "COLOR 1"},
        {"colour -1", [](TscCommand& t) { t.SetColor(-1); }, "COLOR 1"},
        {"colours in turn", [](TscCommand& t) { t.SetColor(0).NewLine().SetColor(5).NewLine(); },
         "COLOR 0\r\nCOLOR 1\r\n"},
        {"empty content", [](TscCommand& t) { t.PrintText(0, 0, 1, 1, ""); }, "TEXT 0,0,\"TSS24.BF2\",0,1,1,1,\"\""},
    };
    // The trace adds the case's name to a failure, since all cases share the one expectation
    // below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.operation), Text(c.expected));
    }
}

TEST(TscCommand, NumbersAreDecimalWithTheirSign) {
    struct Case {
        const char* name;
        std::function<void(TscCommand&)> operation;
        std::string expected;
    };
    // Numbers are written as given, without clamping or rejection, even where a negative size or
    // height makes no sense on paper. INT_MIN is the hard one: its positive counterpart does not
    // fit in an int, so writing a minus sign and then the negated value would overflow.
    const Case cases[] = {
        {"text at negative x", [](TscCommand& t) { t.PrintText(-5, 20, 1, 1, "a"); },
         "TEXT -5,20,\"TSS24.BF2\",0,1,1,1,\"a\""},
        {"bar, every number negative", [](TscCommand& t) { t.DrawBar(-1, -20, -300, -4000); },
         "BAR -1,-20,-300,-4000"},
        {"reverse at negative y", [](TscCommand& t) { t.ReverseArea(0, -7, 12); }, "REVERSE 0,-7,12,25"},
        {"barcode, negative height", [](TscCommand& t) { t.PrintBarcode(-8, -16, -80, "1"); },
         "BARCODE -8,-16,\"128\",-80,2,0,2,2,\"1\""},
        {"qr code at negative x and y", [](TscCommand& t) { t.PrintQrCode(-100, -1, "1"); },
         "QRCODE -100,-1,H,4,A,0,\"1\""},
        {"negative size", [](TscCommand& t) { t.SetSize(-60, 0); }, "SIZE -60 mm,0 mm"},
        {"int limits", [](TscCommand& t) { t.DrawBar(INT_MIN, INT_MAX, 0, 100000); },
         "BAR -2147483648,2147483647,0,100000"},
        {"no leading zeros", [](TscCommand& t) { t.PrintText(0, 7, 10, 0, "a"); },
         "TEXT 0,7,\"TSS24.BF2\",0,10,0,1,\"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.operation), Text(c.expected));
    }
}

// Content stays one quoted string on one command line, whatever the data holds.
TEST(TscCommand, ContentIsQuotedAndNeutralised) {
    struct Case {
        const char* name;
        std::string content;
        std::string quoted;  // as written between the command's own quotes
    };
    // A bare quote would end the string and a line break would end the command, letting the rest
    // of the data be read as a new command. So a quote becomes \["] and each control byte, DEL
    // included, becomes one space: CR LF gives two spaces. The 29 spaces stand for bytes 0x01 to
    // 0x1F without LF and CR, which have their own cases. Bytes from 0x80 up stay, since
    // double-byte characters are made of them.
    const Case cases[] = {
        {"plain", "abc", "abc"},
        {"a nickname in quotes", "Li \"Xiao\" Ming", "Li \\[\"]Xiao\\[\"] Ming"},
        {"only a quote", "\"", "\\[\"]"},
        {"quote then new command", "\"\r\nPRINT 99\r\n", "\\[\"]  PRINT 99  "},
        {"CR LF", "line 1\r\nline 2", "line 1  line 2"},
        {"LF", "a\nb", "a b"},
        {"CR", "a\rb", "a b"},
        {"NUL", std::string("a\0b", 3), "a b"},
        {"every control byte",
         std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                     "\x1A\x1B\x1C\x1D\x1E\x1F"),
         std::string(29, ' ')},
        {"ESC and DEL", "\x1B@x\x7F", " @x "},
        {"TAB", "a\tb", "a b"},
        {"printable edges pass", " ~!#$\\[]'", " ~!#$\\[]'"},
        {"double-byte characters pass", "\xD6\xD0\xCE\xC4 \xA3\xA4" "12", "\xD6\xD0\xCE\xC4 \xA3\xA4" "12"},
        {"high bytes pass", "\x80\xFE\xFF", "\x80\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same content goes through text, barcode and QR code in turn, because each of them
        // puts data from outside between quotes.
        EXPECT_EQ(Written([&](TscCommand& t) { t.PrintText(1, 2, 1, 1, c.content); }),
                  Text("TEXT 1,2,\"TSS24.BF2\",0,1,1,1,\"" + c.quoted + "\""));
        // This overload names no symbology and writes "128", whose content is not shortened, so
        // the quoted text can be compared whole.
        EXPECT_EQ(Written([&](TscCommand& t) { t.PrintBarcode(1, 2, 3, c.content); }),
                  Text("BARCODE 1,2,\"128\",3,2,0,2,2,\"" + c.quoted + "\""));
        EXPECT_EQ(Written([&](TscCommand& t) { t.PrintQrCode(1, 2, c.content); }),
                  Text("QRCODE 1,2,H,4,A,0,\"" + c.quoted + "\""));
    }
}

TEST(TscCommand, AppendTextKeepsEveryByte) {
    // The explicit length of 10 keeps the NUL and the byte after it; without it the string would
    // end at the NUL. AppendText does no quoting, so content from outside belongs in the quoting
    // operations instead.
    const std::string bytes("\"CLS\"\r\n\x1B\0\xFF", 10);
    EXPECT_EQ(Written([&](TscCommand& t) { t.AppendText(bytes); }), Text(bytes));
    EXPECT_EQ(Written([](TscCommand& t) { t.AppendText(""); }), Bytes{});
}

TEST(TscCommand, OperationsChainInCallOrder) {
    TscCommand tsc;
    TscCommand& chained = tsc.SetSize(80, 30).NewLine().SetGap().NewLine().AppendText("CLS").NewLine();
    // Each call must return the builder itself. If one returned a copy, the rest of the chain
    // would write to that copy and be missing from tsc.
    EXPECT_EQ(&chained, &tsc);
    // Continues on the reference while the result is read from tsc, so both halves must end up in
    // one buffer, in call order.
    chained.SetColor(1).NewLine().DrawBar(1, 2, 3, 4).NewLine().AppendText("PRINT 1").NewLine();
    const Bytes expected =
        Text("SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nCOLOR 1\r\nBAR 1,2,3,4\r\nPRINT 1\r\n");
    EXPECT_EQ(tsc.GetCommand(), expected);
    // GetCommand hands out a copy and leaves the buffer as it was.
    EXPECT_EQ(tsc.GetCommand(), expected);
}

}  // namespace
