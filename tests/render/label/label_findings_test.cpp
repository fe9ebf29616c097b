// The findings of labels: an element past the label's edge, a placeholder's
// data member missing or no text, a picture that holds or decodes to nothing
// printable. One broken template per fault, with its code, key and place,
// and the bytes exactly as a rendering without a findings sink gives them.
#include "render/parse_template.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/findings_context.h"

namespace {

using orva::Bytes;
using orva::Finding;
using orva::parse_template;
using orva::ParseRecord;
using orva::RenderContext;
using orva::testing::CollectingContext;
using orva::testing::ExpectFinding;
using orva::testing::PlainContext;
using orva::testing::WithoutSharpS;

// An 80 x 30 mm label (640 x 240 dots) of one element "e" with its style
// entry; position and size in template units (1.25 a dot).
std::string LabelRecord(const std::string& element, int fontSize, int x, int y, int width, int height) {
    const std::string style = "{\"e\":{\"bold\":0,\"scale\":1,\"backgroundColor\":0,\"fontFamily\":\"\",\"fontSize\":" +
                              std::to_string(fontSize) +
                              ",\"color\":0,\"reverse\":0,\"width\":" +
                              std::to_string(width) + ",\"height\":" + std::to_string(height) +
                              ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}}";
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    const std::string layout = "[{\"id\":1,\"key\":\"e\",\"title\":\"t\",\"isField\":0," + element + "}]";
    return "{\"command\":\"TSC\",\"width\":\"80\",\"height\":\"30\",\"innerJson\":" + quoted(layout) +
           ",\"innerStyleJson\":" + quoted(style) + "}";
}

// The label's frame around the element's command lines.
Bytes Label(const std::string& lines) {
    const std::string text = "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\n" + lines + "PRINT 1\r\n";
    return Bytes(text.begin(), text.end());
}

struct Case {
    const char* name;
    std::string record;
    std::string data;
    int status;
    Bytes bytes;
    int severity;      // of the first finding; -1: no finding at all
    const char* code;
    const char* messagePart;  // the message names the cause
};

TEST(LabelFindings, EveryFaultIsReportedWithItsKeyAndPlaceAndTheBytesStay) {
    const char* text = R"("type":"Text","action":"default","value":"abcdefghijklmn")";
    const char* named = R"("type":"Text","action":"placeholder","value":"","innerField_unique":"name")";
    const Case cases[] = {
        // 14 bytes of 12 dots from x 472 end at 640, the right edge; from 480 at 648.
        {"text up to the right edge", LabelRecord(text, 0, 590, 0, 10, 10), "{}", 0,
         Label("COLOR 0\r\nTEXT 472,3,\"TSS24.BF2\",0,1,1,1,\"abcdefghijklmn\"\r\n"), -1, "", ""},
        {"text past the right edge", LabelRecord(text, 0, 600, 0, 10, 10), "{}", 0,
         Label("COLOR 0\r\nTEXT 480,3,\"TSS24.BF2\",0,1,1,1,\"abcdefghijklmn\"\r\n"), 1, "label.past_edge",
         "reaches 8 dots past the label's right edge (the label is 80 x 30 mm, 640 x 240 dots)"},
        // fontSize 1: twice as wide and high, 48 dots from y 203 end 11 past 240.
        {"large text past the bottom", LabelRecord(R"("type":"Text","action":"default","value":"ab")",
                                                    1, 0, 250, 10, 10),
         "{}", 0, Label("COLOR 0\r\nTEXT 0,203,\"TSS24.BF2\",0,2,2,1,\"ab\"\r\n"), 1, "label.past_edge",
         "reaches 11 dots past the label's bottom edge"},
        {"time past both edges", LabelRecord(R"("type":"Time","action":"default","value":"2026-12-25")", 0,
                                             700, 280, 10, 10),
         "{}", 0, Label("COLOR 0\r\nTEXT 560,224,\"TSS24.BF2\",0,1,1,1,\"2026-12-25\"\r\n"), 1, "label.past_edge",
         "reaches 40 dots past the label's right edge and 8 dots past its bottom edge"},
        {"line past the bottom", LabelRecord(R"("type":"Line","action":"default","value":"")", 0, 0, 250, 10, 100),
         "{}", 0, Label("COLOR 0\r\nBAR 0,200,8,80\r\n"), 1, "label.past_edge",
         "reaches 40 dots past the label's bottom edge"},
        // A version 1 QR code is 21 cells of 4 dots: from x 560 at least to 644.
        {"QR code past the right edge", LabelRecord(R"("type":"Qrcode","action":"default","value":"abc")", 0, 700,
                                                    0, 10, 10),
         "{}", 0, Label("COLOR 0\r\nQRCODE 560,0,H,4,A,0,\"abc\"\r\n"), 1, "label.past_edge",
         "reaches at least 4 dots past the label's right edge"},
        {"barcode bars past the bottom", LabelRecord(R"("type":"Barcode","action":"default","value":"12")", 0, 0,
                                                     0, 10, 250),
         "{}", 0, Label("COLOR 0\r\nBARCODE 0,0,\"128\",250,2,0,2,2,\"12\"\r\n"), 1, "label.past_edge",
         "reaches at least 10 dots past the label's bottom edge"},
        {"placeholder without its member", LabelRecord(named, 0, 0, 0, 10, 10), R"({"title":"x"})", 0,
         Label("COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"\"\r\n"), 1, "data.member_missing",
         "no member \"name\""},
        {"placeholder of a number", LabelRecord(named, 0, 0, 0, 10, 10), R"({"name":12})", 0,
         Label("COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"\"\r\n"), 2, "data.not_text",
         "is a number, and a placeholder prints only texts, so it prints nothing; send it as the text \"12\""},
        {"placeholder of an object", LabelRecord(named, 0, 0, 0, 10, 10), R"({"name":{}})", 0,
         Label("COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"\"\r\n"), 2, "data.not_text", "is an object"},
        {"picture without base64", LabelRecord(R"("type":"Image","action":"default","value":"logo.png")", 0, 0, 0,
                                               80, 80),
         "{}", 0, Label(""), 2, "picture.not_base64", "holds no \"base64,\""},
        {"picture of no known format",
         LabelRecord(R"("type":"Image","action":"default","value":"data:image/png;base64,R0lGODlh")", 0, 0, 0, 80, 80),
         "{}", 999, {}, 2, "picture.undecodable", "not PNG, JPEG or WebP"},
        {"corrupt PNG",
         LabelRecord(R"("type":"Image","action":"default","value":"data:image/png;base64,)"
                     R"(iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAAAAADhZOFXZ2FyYmFnZSE=")",
                     0, 0, 0, 80, 80),
         "{}", 999, {}, 2, "picture.undecodable", "the picture does not decode"},
        {"BMP", LabelRecord(R"("type":"Image","action":"default","value":"data:image/bmp;base64,)"
                            R"(Qk0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")",
                            0, 0, 0, 80, 80),
         "{}", 999, {}, 2, "picture.undecodable", "BMP pictures are not printed"},
        {"PNG of 5000 x 5000 pixels",
         LabelRecord(R"("type":"Image","action":"default","value":"data:image/png;base64,)"
                     R"(iVBORw0KGgoAAAANSUhEUgAAE4gAABOICAAAAAB489gX")",
                     0, 0, 0, 80, 80),
         "{}", 999, {}, 2, "picture.too_large", "5000 x 5000 pixels is larger than 4096 x 4096"},
        // 600 x 8 white pixels at 5 x 5 units: 4 dots, under the 8 a bitmap needs.
        {"picture printed under 8 dots",
         LabelRecord(R"("type":"Image","action":"default","value":"data:image/png;base64,)"
                     R"(iVBORw0KGgoAAAANSUhEUgAAAlgAAAAICAAAAAAAHN7eAAAAKElEQVR42u3SQREAAAzCMPybBhPbL5HQawoPIgHGwlgYC4yFsTAW3BpHK65PacNT1AAAAABJRU5ErkJggg==")",
                     0, 0, 0, 5, 5),
         "{}", 999, {}, 2, "picture.unprintable", "under 8 x 8 dots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, context, result), c.status);
        EXPECT_EQ(result, c.bytes);
        Bytes silent{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, PlainContext(), silent), c.status);
        EXPECT_EQ(silent, c.bytes);

        if (c.severity < 0) {
            EXPECT_TRUE(findings.empty()) << findings[0].message;
            continue;
        }
        // A picture that fails the rendering is followed by the rendering's own failure.
        ASSERT_EQ(findings.size(), c.status == 0 ? 1u : 2u);
        ExpectFinding(findings[0], c.severity, c.code, "e", "innerJson[0]", c.messagePart);
        if (c.status != 0) {
            EXPECT_EQ(findings[1].code, "render.failed");
        }
    }
}

// Each of the eleven members a label style entry needs leaves the element out
// when it is missing, and the finding names it.
TEST(LabelFindings, AStyleEntryLackingAnyOfItsMembersNamesIt) {
    const std::string element = R"("type":"Line","action":"default","value":"")";
    const std::string whole = LabelRecord(element, 0, 0, 0, 10, 10);
    for (const char* member : {"bold", "scale", "backgroundColor", "fontFamily", "fontSize", "color", "width", "height",
                               "reverse", "x", "y"}) {
        SCOPED_TRACE(member);
        std::string record = whole;
        // The member's name, escaped inside the record's style text, and its value up to the next comma or brace.
        const std::string name = std::string("\\\"") + member + "\\\":";
        const size_t at = record.find(name);
        ASSERT_NE(at, std::string::npos);
        const size_t end = record.find_first_of(",}", at + name.size());
        // With its comma: the one after it, or before it for the last member.
        if (record[end] == ',') record.erase(at, end - at + 1);
        else record.erase(at - 1, end - at + 1);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result;
        EXPECT_EQ(parse_template(*ParseRecord(record), "{}", context, result), 0);
        EXPECT_EQ(result, Label(""));
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].severity, 2);
        EXPECT_EQ(findings[0].code, "element.style_member_missing");
        EXPECT_EQ(findings[0].key, "e");
        EXPECT_NE(findings[0].message.find(std::string("the member \"") + member + "\""), std::string::npos)
            << findings[0].message;
    }
}

// A label text with a character the code page lacks prints it as "?" and
// says which, at the element.
TEST(LabelFindings, CharactersTheCodePageCannotPrintAreNamedAtTheElement) {
    std::vector<Finding> findings;
    const RenderContext context = WithoutSharpS(CollectingContext(findings));
    Bytes result;
    ASSERT_EQ(parse_template(*ParseRecord(LabelRecord(R"("type":"Text","action":"default","value":"Straße")", 0, 0,
                                                      0, 10, 10)),
                             "{}", context, result),
              0);
    EXPECT_EQ(result, Label("COLOR 0\r\nTEXT 0,3,\"TSS24.BF2\",0,1,1,1,\"Stra?e\"\r\n"));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, "text.unprintable");
    EXPECT_EQ(findings[0].key, "e");
    EXPECT_EQ(findings[0].location, "innerJson[0]");
    EXPECT_NE(findings[0].message.find("\"ß\""), std::string::npos) << findings[0].message;
}

}  // namespace
