// Receipts rendered by parseEsc, byte for byte.
#include "render/receipt/parse_esc.h"

#include <string>

#include <gtest/gtest.h>

#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;

using namespace orva::testing::esc;

// A receipt of 80 mm of the given elements and styles.
ByteList Receipt(const std::string& layout, const std::string& styles, const std::string& data = "{}") {
    return RenderReceipt(layout, styles, data);
}

// A receipt from a stored record of the given width text, which the record
// reads by its numeric prefix; the rendering must succeed.
ByteList ReceiptOfRecord(const std::string& width, const std::string& layout, const std::string& styles) {
    ByteList bytes;
    // A failed status is reported here, but the bytes are still returned, so the caller's
    // comparison runs as well and shows what was rendered.
    EXPECT_EQ(RenderRecord(Record("ESC", width, layout, styles), "{}", bytes), 0);
    return bytes;
}

TEST(Receipts, Frame) {
    // The smallest receipt is the printer reset and the final CR, 1B 40 0D. Every receipt that
    // renders carries these two ends, so the other tests wrap their expected bytes in kInit and
    // kCr.
    EXPECT_EQ(Receipt("[]", "{}"), Cat({kInit, kCr}));
    EXPECT_EQ(Receipt("{}", "{}"), Cat({kInit, kCr}));  // a layout that is not an array
    // An element of an unknown type prints nothing but ends its line.
    EXPECT_EQ(Receipt("[" + Element("k", "Sticker", "default") + "]", "{\"k\":" + Style() + "}"),
              Cat({kInit, kCrLf, kCr}));
    // A document that is not JSON empties the receipt.
    for (const char* data : {"", "{", "not json"}) {
        // The data document is parsed even though this layout has no element that could bind to
        // it. A broken one removes the reset and the final CR too, which sets this result apart
        // from an empty layout's.
        SCOPED_TRACE(data);
        EXPECT_EQ(Receipt("[]", "{}", data), ByteList{});
    }
    EXPECT_EQ(Receipt("[", "{}"), ByteList{});
    EXPECT_EQ(Receipt("[]", "{"), ByteList{});
}

TEST(Receipts, SkippedElements) {
    // Each rejected element has a single fault. "k" has a complete style, so the records keyed by
    // it fail through their own missing member, while "nofamily" has every style member except
    // "fontFamily".
    const std::string styles = "{\"k\":" + Style() + ",\"nofamily\":{\"bold\":0,\"row_height\":\"1\",\"scale\":1," +
                               "\"color\":0,\"backgroundColor\":\"\",\"align\":0,\"width\":1,\"reverse\":0}}";
    const std::string skipped[] = {
        R"({"key":"k","title":"t","type":"Empty","action":"default"})",  // no "id"
        R"({"id":1,"key":"k","type":"Empty","action":"default"})",       // no "title"
        R"({"id":1,"key":"k","title":"t","type":"Empty"})",              // no "action"
        Element("missing", "Empty", "default"),                          // no style entry
        Element("nofamily", "Empty", "default"),                         // style without "fontFamily"
        R"({"id":1,"key":5,"title":"t","type":"Empty","action":"default"})",
    };
    for (const std::string& element : skipped) {
        SCOPED_TRACE(element);
        // A skipped element leaves no line end, unlike one of an unknown type, which passes the
        // checks and still ends its line. Adding a kCrLf here would put a blank line on paper for
        // each rejected element.
        EXPECT_EQ(Receipt("[" + element + "]", styles), Cat({kInit, kCr}));
    }
}

// Text sends bold, colour, alignment, reverse, size and spacing before its characters, and does so
// even when the bound text is empty. The spacings in these cases fit the row height times 64 at
// single size and times 96 at double size, truncated: 1 gives 64 and 96, and 1.2 at double size
// gives 115, which is 0x73. A height of "nan" gives 76, while "abc" counts as 0.
TEST(Receipts, PlainText) {
    struct Case {
        const char* name;
        std::string element;
        std::string style;
        std::string data;
        ByteList expected;
    };
    // The whole-line case pads with blanks as well as sending the alignment. An 80 mm line holds
    // 48 single-size characters, so 24 at double size; "AB" takes 2 and leaves 22 blanks in front.
    // An "align" of 5 is sent as 2, right, just as 2 itself is. In the last case the three UTF-8
    // bytes of the Chinese character become BF CD, and the yen sign becomes the double-byte A3 A4.
    const Case cases[] = {
        {"double size, bold, centred", Element("k", "Text", "default", "\"value\":\"A\""),
         Style("\"fontSize\":1", 1, "1.2", 1), "{}",
         Cat({Bold(1), Red(0), Align(1), Reverse(0), Size(0x11), Spacing(0x73), {0x41}})},
        {"placeholder, member in any case, TABs expanded", Element("name", "Text", "placeholder"), Style(),
         R"({"NAME":"a\tb"})", Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), Ascii("a  b")})},
        {"placeholder without member", Element("name", "Text", "placeholder"), Style(), "{}",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76)})},
        {"a number binds empty", Element("name", "Text", "placeholder"), Style(), R"({"name":12})",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76)})},
        {"unknown binding kind", Element("name", "Text", "static", "\"value\":\"A\""), Style(), "{}",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76)})},
        {"row height nan", Element("k", "Text", "default", "\"value\":\"A\""), Style("", 0, "nan"), "{}",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), {0x41}})},
        {"row height abc", Element("k", "Text", "default", "\"value\":\"A\""), Style("", 0, "abc"), "{}",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(0), {0x41}})},
        {"red, reverse, right", Element("k", "Text", "default", "\"value\":\"A\""),
         R"({"bold":0,"row_height":"1","scale":1,"color":1,"backgroundColor":"","align":5,"fontFamily":"",
            "width":1,"reverse":1})",
         "{}", Cat({Bold(0), Red(1), Align(2), Reverse(1), Size(0), Spacing(64), {0x41}})},
        {"whole line, right, double size", Element("k", "Text", "default", "\"value\":\"AB\""),
         Style("\"fontSize\":1,\"isWhole\":1", 0, "1", 2), "{}",
         Cat({Bold(0), Red(0), Align(2), Reverse(0), Size(0x11), Spacing(96), Repeat(0x20, 22), Ascii("AB")})},
        {"chinese", Element("k", "Text", "default", "\"value\":\"\xE5\xAE\xA2\xC2\xA5\""), Style(), "{}",
         Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), {0xBF, 0xCD, 0xA3, 0xA4}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every element here is keyed "k" or "name"; both name the same style entry.
        const std::string styles = "{\"k\":" + c.style + ",\"name\":" + c.style + "}";
        EXPECT_EQ(Receipt("[" + c.element + "]", styles, c.data), Cat({kInit, c.expected, kCrLf, kCr}));
    }
}

TEST(Receipts, TimeLineAndEmpty) {
    // The row height in this style is a text, so R is 0: (0 - 21.5) / 0.5625 is -38.2, truncated
    // to -38 and sent as the byte 0xDA. A Time element prints its own "value" even when its action
    // is "placeholder", and the "fontSize" of 2 brings no size command.
    const std::string styles = "{\"k\":" + Style("\"fontSize\":2") + "}";
    // Time: R is the integer value of "row_height" (0 for a text), spacing trunc((R - 21.5) / 0.5625).
    EXPECT_EQ(Receipt("[" + Element("k", "Time", "placeholder", "\"value\":\"12:30\"") + "]", styles,
                      R"({"k":"ignored"})"),
              Cat({kInit, Bold(0), Red(0), Spacing(0xDA), Align(0), Reverse(0), Ascii("12:30"), kCrLf, kCr}));
    // A numeric row height is used as it is: (60 - 21.5) / 0.5625 is 68.4, so the spacing is 68.
    // Spacing comes before alignment here, the reverse of the order in a Text element.
    EXPECT_EQ(Receipt("[" + Element("k", "Time", "default", "\"value\":\"9\"") + "]",
                      R"({"k":{"bold":1,"row_height":60,"scale":1,"color":0,"backgroundColor":"","align":1,
                          "fontFamily":"","width":1,"reverse":0}})"),
              Cat({kInit, Bold(1), Red(0), Spacing(68), Align(1), Reverse(0), Ascii("9"), kCrLf, kCr}));

    struct Width {
        const char* width;
        size_t dashes;
    };
    // These go through a stored record because the width is a text there. Of these widths just 58
    // shortens the line to 32 dashes; 76 and "abc", which has no numeric prefix, fall back to the
    // 48 of 80 mm paper.
    for (const Width& w : {Width{"80", 48}, Width{"58", 32}, Width{"76", 48}, Width{"abc", 48}}) {
        SCOPED_TRACE(w.width);
        EXPECT_EQ(ReceiptOfRecord(w.width, "[" + Element("k", "Line", "default") + "]", styles),
                  Cat({kInit, Align(0), Size(0), Red(0), Reverse(0), Spacing(38), Repeat('-', w.dashes), kCrLf, kCr}));
    }
    // An Empty element prints one blank at normal size, with red and reverse turned off first so
    // that settings of an earlier element don't carry over. It sends neither bold nor alignment.
    EXPECT_EQ(Receipt("[" + Element("k", "Empty", "default") + "]", styles),
              Cat({kInit, Red(0), Size(0), Reverse(0), {0x20}, kCrLf, kCr}));
}

TEST(Receipts, BarcodesAndQrCodes) {
    // This form of GS k has no length: the data runs up to the closing 00, so a zero byte inside
    // it would end the barcode early.
    const ByteList barcodeAbc = {0x1D, 0x6B, 0x04, 0x41, 0x42, 0x43, 0x00};
    // With "displayValue" 0 the GS H command is left out. The next case has no such member, and
    // there GS H 2 asks for the readable text below the bars.
    EXPECT_EQ(Receipt("[" + Element("code", "Barcode", "default", "\"value\":\"ABC\"") + "]",
                      "{\"code\":" + Style("\"displayValue\":0", 0, "1", 1) + "}"),
              Cat({kInit, Align(1), Red(0), barcodeAbc, kCrLf, kCr}));
    EXPECT_EQ(Receipt("[" + Element("code", "Barcode", "placeholder") + "]",
                      "{\"code\":" + Style("", 0, "1", 1) + "}", R"({"code":"ABC"})"),
              Cat({kInit, Align(1), Red(0), {0x1D, 0x48, 0x02}, barcodeAbc, kCrLf, kCr}));

    // A QR code ends without a line end: the next element's commands follow directly.
    const std::string layout =
        "[" + Element("qr", "Qrcode", "placeholder") + "," + Element("k", "Text", "default", "\"value\":\"A\"") + "]";
    // The store command's length counts the three bytes 31 50 30 as well as the data: 5 + 3 = 8.
    // Because the printer reads by that count, the TAB and ESC inside are taken as data, so they
    // need no replacing; a TAB here is not expanded as it is in a Text element.
    const ByteList qr = {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00,  // model 2
                         0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x08,        // module size 8
                         0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31,        // level M
                         0x1D, 0x28, 0x6B, 0x08, 0x00, 0x31, 0x50, 0x30,        // store 5 bytes
                         'h',  't',  0x09, 'p',  0x1B,                          // data as it came
                         0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30};       // print
    EXPECT_EQ(Receipt(layout, "{\"qr\":" + Style("", 0, "1", 2) + ",\"k\":" + Style() + "}",
                      R"({"qr":"ht\tp\u001b"})"),
              Cat({kInit, Align(2), Red(0), qr, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), {0x41},
                   kCrLf, kCr}));
}

// "symbology" picks the barcode; data outside its rules prints nothing but the line end.
TEST(Receipts, BarcodeSymbologies) {
    struct Case {
        const char* name;
        // Pasted into the style as it stands, so a text must bring its own quotes. That is what
        // lets one case pass the number 4.
        std::string symbology;  // the style member, or empty for none
        std::string value;
        ByteList barcode;  // empty: refused
    };
    // Code 0x04 ends its data with 00, while the codes from 0x41 up put a length byte first. For
    // CODE128 that length includes the two-byte set selector: "a-1" in set B is 2 + 3 = 5, and
    // "1234" in set C packs digit pairs into 0C and 22, so 2 + 2 = 4. The EAN-13 check digit of
    // 590123412345 is 7: the digits at odd places sum to 17, those at even places to 22, and 17 +
    // 3 x 22 = 83 needs 7 to reach 90.
    const Case cases[] = {
        {"no symbology: CODE39 as it is, lower case too", "", "a-1", {0x1D, 0x6B, 0x04, 0x61, 0x2D, 0x31, 0x00}},
        {"CODE39", "\"CODE39\"", "A-1", {0x1D, 0x6B, 0x04, 0x41, 0x2D, 0x31, 0x00}},
        {"CODE39 refuses lower case", "\"CODE39\"", "a-1", {}},
        {"CODE128, set B", "\"CODE128\"", "a-1", {0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x42, 0x61, 0x2D, 0x31}},
        {"CODE128, set C", "\"code128\"", "1234", {0x1D, 0x6B, 0x49, 0x04, 0x7B, 0x43, 0x0C, 0x22}},
        {"CODE128 refuses a TAB", "\"CODE128\"", "a\\tb", {}},
        {"EAN-13, check digit added", "\"EAN13\"", "590123412345",
         {0x1D, 0x6B, 0x43, 0x0D, 0x35, 0x39, 0x30, 0x31, 0x32, 0x33, 0x34, 0x31, 0x32, 0x33, 0x34, 0x35, 0x37}},
        {"EAN-13, check digit verified", "\"EAN13\"", "4006381333931",
         {0x1D, 0x6B, 0x43, 0x0D, 0x34, 0x30, 0x30, 0x36, 0x33, 0x38, 0x31, 0x33, 0x33, 0x33, 0x39, 0x33, 0x31}},
        {"EAN-13 of a wrong check digit", "\"EAN13\"", "4006381333932", {}},
        {"EAN-8", "\"EAN8\"", "9638507", {0x1D, 0x6B, 0x44, 0x08, 0x39, 0x36, 0x33, 0x38, 0x35, 0x30, 0x37, 0x34}},
        {"UPC-A", "\"UPCA\"", "03600029145",
         {0x1D, 0x6B, 0x41, 0x0C, 0x30, 0x33, 0x36, 0x30, 0x30, 0x30, 0x32, 0x39, 0x31, 0x34, 0x35, 0x32}},
        {"ITF", "\"ITF\"", "123456", {0x1D, 0x6B, 0x46, 0x06, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36}},
        {"ITF of odd length", "\"ITF\"", "12345", {}},
        {"CODABAR, guards added", "\"CODABAR\"", "40156", {0x1D, 0x6B, 0x47, 0x07, 0x41, 0x34, 0x30, 0x31, 0x35, 0x36, 0x41}},
        {"unknown symbology", "\"QR\"", "ABC", {}},
        {"symbology not a text", "4", "ABC", {}},
        {"empty data", "\"CODE128\"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string extra = c.symbology.empty() ? "" : "\"symbology\":" + c.symbology;
        const ByteList bytes = Receipt("[" + Element("code", "Barcode", "default", "\"value\":\"" + c.value + "\"") + "]",
                                       "{\"code\":" + Style(extra, 0, "1", 1) + "}");
        // A refusal comes before any command is sent: no alignment, colour or GS H reaches the
        // printer, yet the element still ends its line, unlike a skipped one.
        if (c.barcode.empty()) {
            EXPECT_EQ(bytes, Cat({kInit, kCrLf, kCr}));
        } else {
            EXPECT_EQ(bytes, Cat({kInit, Align(1), Red(0), {0x1D, 0x48, 0x02}, c.barcode, kCrLf, kCr}));
        }
    }
}

// Data from online orders must not reach the printer as commands.
TEST(Receipts, ControlBytesInDataPrintAsBlanks) {
    // One text and one barcode, since each has its own way to the printer. The barcode names no
    // symbology, so its data isn't checked against a character set and replacing the control bytes
    // is what keeps the GS out.
    const std::string layout = "[" + Element("note", "Text", "placeholder") + "," +
                               Element("code", "Barcode", "placeholder") + "]";
    const std::string styles = "{\"note\":" + Style() + ",\"code\":" + Style("\"displayValue\":0") + "}";
    // Each control byte becomes one blank, so ESC p 0 19 arrives as blank, p, 0, blank. The
    // character U+00FA is converted to the two bytes A8 B2, and so the single byte FA of the
    // drawer command doesn't appear either.
    const ByteList text = Cat({Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76)});
    // ESC p 0 25 250: the drawer kick; GS V 1: a cut.
    EXPECT_EQ(Receipt(layout, styles, R"({"note":"\u001bp0\u0019\u00fa","code":"\u001dV\u0001"})"),
              Cat({kInit, text, {0x20, 'p', '0', 0x20, 0xA8, 0xB2}, kCrLf, Align(0), Red(0),
                   {0x1D, 0x6B, 0x04, 0x20, 'V', 0x20, 0x00}, kCrLf, kCr}));
}

}  // namespace
