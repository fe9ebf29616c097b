// Labels rendered by parseTsc, line for line; the label's size as its stored
// record gives it.
#include "render/label/parse_tsc.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/label_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;

// Stateless fixture whose helpers build on one another. Body wraps one element and its style into
// documents, hands them to Label, and strips the frame from the program that comes back. Render
// takes a complete stored record instead, for tests that vary the record's own members.
// Comparisons made through Body do not look at the frame's text; tests of the frame use Label or
// Render.
class Labels : public ::testing::Test {
protected:
    // The label program of a stored record as text; the status must be 0.
    std::string Render(const std::string& record, const std::string& data = "{}") {
        orva::Bytes bytes;
        // A non-fatal check, so a wrong status is reported and the caller's comparison of the text
        // still runs and shows what was rendered.
        EXPECT_EQ(RenderRecord(record, data, bytes), 0);
        // Built from the byte range, not from a C string, so a zero byte would not cut the text
        // short and code page bytes above 0x7F stay as they are.
        return std::string(bytes.begin(), bytes.end());
    }
    // An 80 x 30 mm label.
    std::string Label(const std::string& layout, const std::string& styles, const std::string& data = "{}") {
        // No status is asserted at this level, which lets a test expect an empty program from
        // documents that cannot be parsed.
        return RenderLabel(layout, styles, data);
    }
    // The commands of one element keyed "k" between the frame's head and tail.
    std::string Body(const std::string& element, const std::string& style, const std::string& data = "{}") {
        return LabelBody(Label(Layout({element}), Styles(style), data));
    }
};

// A layout that parses but holds no elements still gives a complete printable label: size, gap,
// clear and print. This differs from a layout that does not parse, which gives no output whatever.
TEST_F(Labels, EmptyLayoutIsTheFrame) {
    EXPECT_EQ(Label("[]", "{}"), "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n");
    // A layout that is not an array.
    EXPECT_EQ(Label("{}", "{}"), "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n");
    // Valid JSON again, but a bare string. Naming an element type in it must not make it count as
    // an element.
    EXPECT_EQ(Label("\"Text\"", "{}"), "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n");
}

// Absent and unreadable sizes take different paths: an absent or non-text member falls back to 80
// or 30, each on its own, while a text without leading digits counts as 0.
TEST_F(Labels, LabelSizeFromTheRecord) {
    struct Case {
        const char* name;
        const char* width;   // null: absent
        const char* height;  // null: absent
        const char* size;
    };
    // Texts are read as a leading integer after optional blanks and a sign, and the rest is
    // ignored: " 50.5mm" stops at the point and gives 50, "+25x" gives 25. Negative sizes go into
    // the SIZE line unchanged, with no clamping to zero or to the default.
    const Case cases[] = {
        {"60 x 40", "60", "40", "SIZE 60 mm,40 mm"},
        {"defaults", nullptr, nullptr, "SIZE 80 mm,30 mm"},
        {"height by default", "100", nullptr, "SIZE 100 mm,30 mm"},
        {"width by default", nullptr, "70", "SIZE 80 mm,70 mm"},
        {"decimal prefix", " 50.5mm", "+25x", "SIZE 50 mm,25 mm"},
        {"no number", "abc", "", "SIZE 0 mm,0 mm"},
        {"negative", "-40", "-1", "SIZE -40 mm,-1 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the whole program also shows that the gap stays 2 mm whatever the label's
        // size.
        EXPECT_EQ(Render(LabelRecord(c.width, c.height, "[]", "{}")),
                  std::string(c.size) + "\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n");
    }
    // Numbers instead of texts take the defaults.
    EXPECT_EQ(Render(R"({"command":"TSC","width":60,"height":40,"innerJson":"[]","innerStyleJson":"{}"})"),
              "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n");
}

// All three documents must parse before a single byte is written; otherwise even the frame is
// withheld. The data counts too when the layout is empty and no placeholder would read it, and an
// empty text is not taken as an empty object.
TEST_F(Labels, DocumentThatIsNotJsonGivesNothing) {
    struct Case {
        const char* name;
        std::string layout, styles, data;
    };
    const Case cases[] = {
        {"layout", "[", "{}", "{}"},
        {"styles", "[]", "{", "{}"},
        {"data", "[]", "{}", "not json"},
        {"empty data", "[]", "{}", ""},
        {"empty layout and styles", "", "", "{}"},  // neither document is JSON
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Label(c.layout, c.styles, c.data), "");
    }
}

// Pins the TEXT line together with the REVERSE line that may follow it. REVERSE starts at the
// text's own position, is 12 dots wide per byte and 25 high, so "hello" gives 5 * 12 = 60 and an
// empty text gives a width of 0.
TEST_F(Labels, TextAtItsPositionWithItsOffsets) {
    struct Case {
        const char* name;
        std::string element;
        std::string style;
        std::string expected;
    };
    // Widths count code page bytes before quoting: two Chinese characters are 4 bytes, 48 dots,
    // while a"b is 3 bytes, 36 dots, although its quote is sent as four characters. A font size n
    // scales by n + 1, except that the int limit stays put instead of overflowing. The yen literal
    // is split because its last hex escape would otherwise swallow the digits "12" that follow it.
    const Case cases[] = {
        {"x 100 y 100", LabelElement("Text", "default", R"({"value":"hello"})"), LabelStyle(R"({"x":100,"y":100})"),
         "COLOR 0\r\nTEXT 80,83,\"TSS24.BF2\",0,1,1,1,\"hello\"\r\n"},
        {"reverse, 5 bytes", LabelElement("Text", "default", R"({"value":"hello"})"),
         LabelStyle(R"({"x":100,"y":100,"reverse":1})"),
         "COLOR 0\r\nTEXT 80,83,\"TSS24.BF2\",0,1,1,1,\"hello\"\r\nREVERSE 80,83,60,25\r\n"},
        {"reverse, two Chinese characters are 4 bytes", LabelElement("Text", "default", R"({"value":"中文"})"),
         LabelStyle(R"({"x":10,"y":0,"reverse":7})"),
         "COLOR 0\r\nTEXT 8,3,\"TSS24.BF2\",0,1,1,1,\"\xD6\xD0\xCE\xC4\"\r\nREVERSE 8,3,48,25\r\n"},
        {"reverse, empty", LabelElement("Text", "default"), LabelStyle(R"({"reverse":1})"),
         "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"\"\r\nREVERSE 0,3,0,25\r\n"},
        {"reverse covers a quote as one byte", LabelElement("Text", "default", R"({"value":"a\"b"})"),
         LabelStyle(R"({"reverse":1})"),
         "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"a\\[\"]b\"\r\nREVERSE 0,3,36,25\r\n"},
        {"font size 1 doubles", LabelElement("Text", "default", R"({"value":"A"})"), LabelStyle(R"({"fontSize":1})"),
         "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,2,2,1,\"A\"\r\n"},
        {"font size 3", LabelElement("Text", "default", R"({"value":"A"})"), LabelStyle(R"({"fontSize":3})"),
         "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,4,4,1,\"A\"\r\n"},
        {"font size at the int limit", LabelElement("Text", "default", R"({"value":"A"})"),
         LabelStyle(R"({"fontSize":2147483647})"),
         "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,2147483647,2147483647,1,\"A\"\r\n"},
        {"red", LabelElement("Text", "default", R"({"value":"A"})"), LabelStyle(R"({"color":1})"),
         "COLOR 1\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"A\"\r\n"},
        {"any non-zero colour is red", LabelElement("Text", "default", R"({"value":"A"})"),
         LabelStyle(R"({"color":-3})"), "COLOR 1\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"A\"\r\n"},
        {"Chinese through the code page", LabelElement("Text", "default", R"({"value":"售价 ¥12.80"})"),
         LabelStyle(), "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"\xCA\xDB\xBC\xDB \xA3\xA4" "12.80\"\r\n"},
        {"negative coordinates", LabelElement("Text", "default", R"({"value":"A"})"),
         LabelStyle(R"({"x":-100,"y":-10})"), "COLOR 0\r\nTEXT -80,-4,\"TSS24.BF2\",0,1,1,1,\"A\"\r\n"},
        {"negative coordinates, reverse", LabelElement("Text", "default", R"({"value":"A"})"),
         LabelStyle(R"({"x":-2,"y":-6,"reverse":1})"),
         "COLOR 0\r\nTEXT -1,-1,\"TSS24.BF2\",0,1,1,1,\"A\"\r\nREVERSE -1,-1,12,25\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Body(c.element, c.style), c.expected);
    }
}

// d(v) = truncate(v / 1.25) for positions and sizes; a text's y is
// truncate((y + 3.5) / 1.25 + 1).
TEST_F(Labels, UnitsConvertToDotsTowardZero) {
    // The same number of units gives two results: dots for x, a line's y, width and height, and
    // textY for a text's y with its offset added before truncation.
    struct Case {
        int units;
        int dots;
        int textY;
    };
    // Values around zero tell truncation from rounding down: -6 / 1.25 is -4.8 and gives -4, not
    // -5. For the text's y, -5 gives -1.5 / 1.25 + 1 = -0.2, hence 0. The offset must be added
    // before truncating: 1 unit gives 4.5 / 1.25 + 1 = 4.6, so 4, where converting first and
    // adding 3 would give 3.
    const Case cases[] = {
        {0, 0, 3},       {1, 0, 4},      {2, 1, 5},     {4, 3, 7},     {5, 4, 7},
        {100, 80, 83},   {124, 99, 103}, {125, 100, 103}, {-1, 0, 3},  {-2, -1, 2},
        {-5, -4, 0},     {-6, -4, -1},   {-10, -8, -4}, {-100, -80, -76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::string u = std::to_string(c.units);
        // One value goes into position and size alike, so a single BAR line checks all four
        // conversions, negative widths and heights included.
        EXPECT_EQ(Body(LabelElement("Line", "default"),
                       LabelStyle("{\"x\":" + u + ",\"y\":" + u + ",\"width\":" + u + ",\"height\":" + u + "}")),
                  "COLOR 0\r\nBAR " + std::to_string(c.dots) + "," + std::to_string(c.dots) + "," +
                      std::to_string(c.dots) + "," + std::to_string(c.dots) + "\r\n");
        // Only y is set, which keeps x at 0 and isolates the text's vertical offset.
        EXPECT_EQ(Body(LabelElement("Text", "default", R"({"value":"A"})"), LabelStyle("{\"y\":" + u + "}")),
                  "COLOR 0\r\nTEXT 0," + std::to_string(c.textY) + ",\"TSS24.BF2\",0,1,1,1,\"A\"\r\n");
    }
    // Template numbers are read as integers: 100.9 is 100.
    EXPECT_EQ(Body(LabelElement("Line", "default"), LabelStyle(R"({"x":100.9,"y":0,"width":10,"height":1})")),
              "COLOR 0\r\nBAR 80,0,8,0\r\n");
}

// The non-text elements differ from Text in what they take from the style. None of them gets the
// vertical text offset: a Time at y 225 prints at 225 / 1.25 = 180.
TEST_F(Labels, LinesBarcodesQrCodesAndTimes) {
    struct Case {
        const char* name;
        std::string element;
        std::string style;
        std::string data;
        std::string expected;
    };
    const Case cases[] = {
        {"line", LabelElement("Line", "default"), LabelStyle(R"({"x":10,"y":20,"width":300,"height":2,"color":1})"),
         "{}", "COLOR 1\r\nBAR 8,16,240,1\r\n"},
        {"barcode height unconverted", LabelElement("Barcode", "default", R"({"value":"6901234567892"})"),
         LabelStyle(R"({"x":100,"y":50,"height":80})"), "{}",
         "COLOR 0\r\nBARCODE 80,40,\"128\",80,2,0,2,2,\"6901234567892\"\r\n"},
        {"barcode from data", LabelElement("Barcode", "placeholder", R"({"innerField_unique":"code"})"),
         LabelStyle(R"({"x":-10,"y":-20,"height":50,"width":999})"), R"({"code":"A-1"})",
         "COLOR 0\r\nBARCODE -8,-16,\"128\",50,2,0,2,2,\"A-1\"\r\n"},
        {"barcode keeps its TAB, printed as a blank", LabelElement("Barcode", "placeholder",
                                                                    R"({"innerField_unique":"code"})"),
         LabelStyle(R"({"height":10})"), R"({"code":"a\tb"})", "COLOR 0\r\nBARCODE 0,0,\"128\",10,2,0,2,2,\"a b\"\r\n"},
        {"qr code", LabelElement("Qrcode", "placeholder", R"({"innerField_unique":"url"})"),
         LabelStyle(R"({"x":425,"y":140})"), R"({"url":"https://orva.example/p/1"})",
         "COLOR 0\r\nQRCODE 340,112,H,4,A,0,\"https://orva.example/p/1\"\r\n"},
        {"qr code, red, default", LabelElement("Qrcode", "default", R"({"value":"x"})"), LabelStyle(R"({"color":1})"),
         "{}", "COLOR 1\r\nQRCODE 0,0,H,4,A,0,\"x\"\r\n"},
        {"time: no text offset, size 1 whatever the font size",
         LabelElement("Time", "default", R"({"value":"2026-12-22 12:30"})"),
         LabelStyle(R"({"x":20,"y":225,"fontSize":2,"reverse":1})"), "{}",
         "COLOR 0\r\nTEXT 16,180,\"TSS24.BF2\",0,1,1,1,\"2026-12-22 12:30\"\r\n"},
        {"time from data, TABs expanded", LabelElement("Time", "placeholder", R"({"innerField_unique":"t"})"),
         LabelStyle(), R"({"T":"12:30\t1"})", "COLOR 0\r\nTEXT 0,0,\"TSS24.BF2\",0,1,1,1,\"12:30  1\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Body(c.element, c.style, c.data), c.expected);
    }
}

// "symbology" picks the BARCODE type; data outside its rules prints nothing, not even its COLOR line.
TEST_F(Labels, BarcodeSymbologies) {
    struct Case {
        const char* name;
        std::string symbology;
        std::string value;
        std::string expected;
    };
    // EAN and UPC values may carry their check digit; it is verified and then left out of the
    // command. For 590123412345 the digit is 7, so a final 0 is refused. The last two numbers
    // before the data are 2,2 for 128, EAN and UPC but 2,5 for 39, 25 and CODA. An unknown name
    // prints nothing and does not fall back to CODE128.
    const Case cases[] = {
        {"CODE128", "CODE128", "a-1", "COLOR 1\r\nBARCODE 0,0,\"128\",80,2,0,2,2,\"a-1\"\r\n"},
        {"128", "128", "a-1", "COLOR 1\r\nBARCODE 0,0,\"128\",80,2,0,2,2,\"a-1\"\r\n"},
        {"CODE128 refuses double-byte text", "CODE128", "\u5408", ""},
        {"EAN-13 goes without its check digit", "EAN13", "5901234123457",
         "COLOR 1\r\nBARCODE 0,0,\"EAN13\",80,2,0,2,2,\"590123412345\"\r\n"},
        {"EAN-13 of 12 digits", "EAN13", "590123412345",
         "COLOR 1\r\nBARCODE 0,0,\"EAN13\",80,2,0,2,2,\"590123412345\"\r\n"},
        {"EAN-13 of a wrong check digit", "EAN13", "5901234123450", ""},
        {"EAN-8", "EAN8", "96385074", "COLOR 1\r\nBARCODE 0,0,\"EAN8\",80,2,0,2,2,\"9638507\"\r\n"},
        {"UPC-A", "UPCA", "036000291452", "COLOR 1\r\nBARCODE 0,0,\"UPCA\",80,2,0,2,2,\"03600029145\"\r\n"},
        {"39", "39", "A-1", "COLOR 1\r\nBARCODE 0,0,\"39\",80,2,0,2,5,\"A-1\"\r\n"},
        {"CODE39 refuses lower case", "CODE39", "a-1", ""},
        {"ITF", "ITF", "1234", "COLOR 1\r\nBARCODE 0,0,\"25\",80,2,0,2,5,\"1234\"\r\n"},
        {"ITF of odd length", "ITF", "123", ""},
        {"CODABAR, guards added", "CODABAR", "40156", "COLOR 1\r\nBARCODE 0,0,\"CODA\",80,2,0,2,5,\"A40156A\"\r\n"},
        {"unknown symbology", "EAN", "123", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Value and symbology are spliced into JSON without escaping, so a new case must not
        // contain a bare quote or backslash. Colour 1 makes the expected COLOR line differ from
        // the usual COLOR 0.
        EXPECT_EQ(Body(LabelElement("Barcode", "default", R"({"value":")" + c.value + R"("})"),
                       LabelStyle(R"({"height":80,"color":1,"symbology":")" + c.symbology + R"("})"), "{}"),
                  c.expected);
    }
}

// The rule the table spells out: isField 0 prints whatever exist says, isField 1 prints if exist
// is 1, and other combinations, an absent isField among them, stay hidden.
TEST_F(Labels, Visibility) {
    struct Case {
        const char* name;
        std::string members;  // JSON object text
        bool printed;
    };
    const Case cases[] = {
        {"isField absent", "{}", false},
        {"isField 0, exist absent", R"({"isField":0})", true},
        {"isField 0, exist 0", R"({"isField":0,"exist":0})", true},
        {"isField 0, exist 1", R"({"isField":0,"exist":1})", true},
        {"isField 1, exist absent", R"({"isField":1})", false},
        {"isField 1, exist 0", R"({"isField":1,"exist":0})", false},
        {"isField 1, exist 1", R"({"isField":1,"exist":1})", true},
        {"isField 2, exist 1", R"({"isField":2,"exist":1})", false},
        {"isField 1, exist 2", R"({"isField":1,"exist":2})", false},
    };
    // Each visibility case is run against these types, because hiding must drop the COLOR line as
    // well as the command. Line is kept out of the table since it does not follow the rule.
    struct Type {
        const char* type;
        std::string shown;  // the element's commands when it prints
    };
    const Type types[] = {
        {"Text", "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"v\"\r\n"},
        {"Time", "COLOR 0\r\nTEXT 0,0,\"TSS24.BF2\",0,1,1,1,\"v\"\r\n"},
        {"Barcode", "COLOR 0\r\nBARCODE 0,0,\"128\",0,2,0,2,2,\"v\"\r\n"},
        {"Qrcode", "COLOR 0\r\nQRCODE 0,0,H,4,A,0,\"v\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Type& t : types) {
            SCOPED_TRACE(t.type);
            // The case's members are joined with a value so that a shown element has something to
            // print. The element's usual isField is dropped in the next step, leaving the case's
            // own isField, or its absence, to decide.
            const std::string members = Merged(c.members, R"({"value":"v"})", {});
            EXPECT_EQ(Body(LabelElement(t.type, "default", members, {"isField"}), LabelStyle()),
                      c.printed ? t.shown : "");
        }
        // Lines print whatever their visibility.
        EXPECT_EQ(Body(LabelElement("Line", "default", c.members, {"isField"}), LabelStyle(R"({"width":5})")),
                  "COLOR 0\r\nBAR 0,0,4,0\r\n");
    }
}

// Where an element's content comes from: "default" takes the template's value, "placeholder" takes
// the data member named by innerField_unique, and another action yields empty content even when
// both are present.
TEST_F(Labels, ContentBinding) {
    struct Case {
        const char* name;
        std::string members;  // of a Text element
        std::string data;
        std::string content;
    };
    // An action in the members replaces the "default" passed to the helper. Data names match in
    // any case, but the element's own key is not used as a fallback. A number is not turned into
    // text, neither as a value nor as data. A TAB shows the two paths apart: one blank from a
    // template value, two from a placeholder.
    const Case cases[] = {
        {"default takes the value", R"({"value":"fixed"})", R"({"k":"data"})", "fixed"},
        {"default, value not a string", R"({"value":5})", "{}", ""},
        {"default keeps TABs (printed as blanks)", R"({"value":"a\tb"})", "{}", "a b"},
        {"placeholder by innerField_unique, not key", R"({"action":"placeholder","innerField_unique":"f"})",
         R"({"k":"by key","f":"by field"})", "by field"},
        {"placeholder matches any case", R"({"action":"placeholder","innerField_unique":"Name"})",
         R"({"NAME":"Wang"})", "Wang"},
        {"placeholder expands TABs", R"({"action":"placeholder","innerField_unique":"f"})", R"({"f":"a\tb"})",
         "a  b"},
        {"missing data field", R"({"action":"placeholder","innerField_unique":"f"})", R"({"g":"x"})", ""},
        {"data field not a string", R"({"action":"placeholder","innerField_unique":"f"})", R"({"f":12})", ""},
        {"no innerField_unique", R"({"action":"placeholder"})", R"({"k":"x","":"y"})", ""},
        {"data that is not an object", R"({"action":"placeholder","innerField_unique":"f"})", R"(["f"])", ""},
        {"other action", R"({"action":"static","value":"fixed","innerField_unique":"f"})", R"({"f":"x"})", ""},
        {"Chinese data", R"({"action":"placeholder","innerField_unique":"f"})", R"({"f":"中文"})",
         "\xD6\xD0\xCE\xC4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Content that cannot be found does not skip the element: its COLOR and TEXT lines are
        // still printed, with nothing between the quotes.
        EXPECT_EQ(Body(LabelElement("Text", "default", c.members), LabelStyle(), c.data),
                  "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"" + c.content + "\"\r\n");
    }
}

// Data must not end the quoted string or the command line, nor carry escape sequences.
TEST_F(Labels, QuotesLineBreaksAndControlBytesInContent) {
    // The raw string keeps the backslashes, so these are JSON escapes that become real quotes,
    // line breaks and control bytes when the data is parsed. Member g tries to close its string
    // and start a PRINT command of its own.
    const std::string data =
        R"({"f":"Li \"Xiao\" Ming","g":"\"\r\nPRINT 99\r\n","h":"a\u0001\u001b@\u007fb","i":"x\u001dV\u0001y"})";
    // Four types take hostile data through placeholders; the last element has a quote and a line
    // break in the template's own value, which must be treated the same way.
    const std::string layout = Layout({
        LabelElement("Text", "placeholder", R"({"innerField_unique":"f"})"),
        LabelElement("Time", "placeholder", R"({"innerField_unique":"g"})"),
        LabelElement("Barcode", "placeholder", R"({"innerField_unique":"h"})"),
        LabelElement("Qrcode", "placeholder", R"({"innerField_unique":"i"})"),
        LabelElement("Text", "default", R"({"value":"say \"cheese\"\nnow"})"),
    });
    // A quote becomes \["] and each control byte becomes one blank, so CR LF gives two blanks and
    // PRINT 99 stays inside the quoted text. Printable bytes next to a control byte survive: ESC @
    // leaves " @", and GS V leaves " V".
    EXPECT_EQ(Label(layout, Styles(LabelStyle()), data),
              kLabelHead +
                  "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"Li \\[\"]Xiao\\[\"] Ming\"\r\n"
                  "COLOR 0\r\nTEXT 0,0,\"TSS24.BF2\",0,1,1,1,\"\\[\"]  PRINT 99  \"\r\n"
                  "COLOR 0\r\nBARCODE 0,0,\"128\",0,2,0,2,2,\"a  @ b\"\r\n"
                  "COLOR 0\r\nQRCODE 0,0,H,4,A,0,\"x V y\"\r\n"
                  "COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"say \\[\"]cheese\\[\"] now\"\r\n" +
                  kLabelTail);
}

// An element that cannot be used is left out alone; the label around it is still rendered.
TEST_F(Labels, SkippedElements) {
    std::vector<std::pair<std::string, std::string>> skipped;  // element, style entry
    // Removes one required element member at a time from an otherwise printable text, so a skip
    // can be due to that member alone. isField is covered by the Visibility test.
    for (const char* member : {"id", "key", "title", "type", "action", "value"})
        skipped.emplace_back(LabelElement("Text", "default", "{}", {member}), LabelStyle());
    // The style entry needs its full set of members even for a Line, which makes no use of
    // fontFamily or fontSize.
    for (const char* member : {"bold", "scale", "backgroundColor", "fontFamily", "fontSize", "color", "width",
                               "height", "reverse", "x", "y"})
        skipped.emplace_back(LabelElement("Line", "default"), LabelStyle("{}", {member}));
    skipped.emplace_back(LabelElement("Text", "default", R"({"key":"other"})"), LabelStyle());   // no style entry
    skipped.emplace_back(LabelElement("Text", "default", R"({"key":5})"), LabelStyle());         // key not a text
    skipped.emplace_back(LabelElement("Sticker", "default", R"({"value":"A"})"), LabelStyle());  // unknown type
    skipped.emplace_back(LabelElement("text", "default", R"({"value":"A"})"), LabelStyle());     // types match exactly
    skipped.emplace_back(LabelElement("Empty", "default"), LabelStyle());                        // receipts only
    // A picture value without "base64," prints nothing, not even its colour lines.
    skipped.emplace_back(LabelElement("Image", "default", R"({"value":"logo.png"})"), LabelStyle());
    for (const auto& [element, style] : skipped) {
        SCOPED_TRACE(element + " " + style);
        // An empty body also means that no COLOR line was left behind by a skipped element.
        EXPECT_EQ(Body(element, style), "");
    }
    // "fontColor" may be absent; style members match in any case.
    EXPECT_EQ(Body(LabelElement("Line", "default"), LabelStyle("{}", {"fontColor"})), "COLOR 0\r\nBAR 0,0,0,0\r\n");
    // The element's member name KEY and its value "K" both differ in case from what they are
    // matched with, yet the style entry is found, and X gives 10 / 1.25 = 8.
    EXPECT_EQ(Body(LabelElement("Line", "default", R"({"KEY":"K"})", {"key"}), LabelStyle(R"({"X":10})", {"x"})),
              "COLOR 0\r\nBAR 8,0,0,0\r\n");
}

// Output follows the layout array, a hidden element leaves no trace between its neighbours, and
// two elements may share one key.
TEST_F(Labels, ElementsInLayoutOrder) {
    const std::string layout = Layout({
        LabelElement("Text", "default", R"({"key":"a","value":"one"})"),
        LabelElement("Text", "default", R"({"key":"hidden","value":"two","isField":1,"exist":0})"),
        LabelElement("Line", "default", R"({"key":"b"})"),
        LabelElement("Qrcode", "default", R"({"key":"a","value":"three"})"),
    });
    // Both elements keyed "a" use the same entry, yet land on different rows: the text at (10 +
    // 3.5) / 1.25 + 1 = 11.8, so 11, the QR code at 10 / 1.25 = 8.
    const std::string styles = "{\"a\":" + LabelStyle(R"({"x":25,"y":10})") + ",\"hidden\":" + LabelStyle() +
                               ",\"b\":" + LabelStyle(R"({"y":50,"width":500,"height":5,"color":1})") + "}";
    // COLOR is repeated for every printed element, so the line's red does not carry over to the QR
    // code after it.
    EXPECT_EQ(Label(layout, styles),
              kLabelHead +
                  "COLOR 0\r\nTEXT 20,11,\"TSS24.BF2\",0,1,1,1,\"one\"\r\n"
                  "COLOR 1\r\nBAR 0,40,400,4\r\n"
                  "COLOR 0\r\nQRCODE 20,8,H,4,A,0,\"three\"\r\n" +
                  kLabelTail);
}

}  // namespace
