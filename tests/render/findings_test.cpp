// The findings of a rendering: one broken template or data per fault, each
// with its code, element key and place, and the bytes exactly as a rendering
// without a findings sink gives them.
#include "render/parse_template.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::Bytes;
using orva::Finding;
using orva::parse_template;
using orva::ParseRecord;
using orva::RenderContext;

RenderContext PlainContext() {
    RenderContext context;
    context.utf8ToAnsi = [](const std::string& text) { return text; };
    context.log = [](int, const std::string&) {};
    context.epochSeconds = [] { return int64_t(0); };
    return context;
}

// PlainContext whose findings are collected into findings.
RenderContext CollectingContext(std::vector<Finding>& findings) {
    RenderContext context = PlainContext();
    context.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
    return context;
}

// A record of a command kind with its two documents as texts.
std::string Record(const std::string& command, const std::string& layout, const std::string& style) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        return out + "\"";
    };
    return "{\"command\":\"" + command + "\",\"width\":\"80\",\"innerJson\":" + quoted(layout) +
           ",\"innerStyleJson\":" + quoted(style) + "}";
}

constexpr char kReceiptStyle[] =
    R"({"bold":0,"row_height":0,"scale":0,"color":0,"backgroundColor":0,"align":"left","fontFamily":"","width":100,"reverse":0})";
constexpr char kLabelStyle[] =
    R"({"bold":0,"scale":1,"backgroundColor":0,"fontFamily":"","fontSize":12,"color":0,"width":10,"height":10,"reverse":0,"x":0,"y":0})";
constexpr char kEmptyLabel[] = "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n";

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct Case {
    const char* name;
    std::string record;
    std::string data;
    int status;
    Bytes bytes;
    int severity;
    const char* code;
    const char* key;
    const char* location;
    const char* messagePart;  // the message names the cause
};

TEST(Findings, EveryFaultIsReportedWithItsKeyAndPlaceAndTheBytesStay) {
    const std::string receiptStyles = std::string(R"({"a":)") + kReceiptStyle + "}";
    const std::string labelStyles = std::string(R"({"a":)") + kLabelStyle + "}";
    const Bytes emptyReceipt = {0x1B, 0x40, 0x0D};
    const Case cases[] = {
        {"element without type", Record("ESC", R"([{"id":1,"key":"a","title":"t","action":"text"}])", receiptStyles),
         "{}", 0, emptyReceipt, 2, "element.member_missing", "a", "innerJson[0]", "\"type\""},
        {"element without id, key, title and action", Record("ESC", R"([{"type":"Cut"}])", receiptStyles), "{}", 0,
         emptyReceipt, 2, "element.member_missing", "", "innerJson[0]", "\"id\", \"key\", \"title\", \"action\""},
        {"no style entry",
         Record("ESC", R"([{"id":1,"key":"z","title":"t","type":"Text","action":"text"}])", receiptStyles), "{}", 0,
         emptyReceipt, 2, "element.style_missing", "z", "innerJson[0]", "no entry \"z\""},
        {"style entry without row_height",
         Record("ESC", R"([{"id":1,"key":"a","title":"t","type":"Text","action":"text"}])",
                R"({"a":{"bold":0,"scale":0,"color":0,"backgroundColor":0,"align":"left","fontFamily":"","width":100,"reverse":0}})"),
         "{}", 0, emptyReceipt, 2, "element.style_member_missing", "a", "innerJson[0]", "\"row_height\""},
        {"unknown type in lower case",
         Record("ESC", R"([{"id":1,"key":"a","title":"t","type":"text","action":"text"}])", receiptStyles), "{}", 0,
         {0x1B, 0x40, 0x0D, 0x0A, 0x0D}, 1, "element.unknown_type", "a", "innerJson[0]", "did you mean \"Text\""},
        {"layout not JSON", Record("ESC", "[\n{\"id\":", "{}"), "{}", 1, {}, 2, "json.layout", "", "innerJson",
         "line 2, column 7"},
        {"style not JSON", Record("TSC", "[]", "{\"a\" 1}"), "{}", 1, {}, 2, "json.style", "", "innerStyleJson",
         "line 1, column 6"},
        {"data not JSON", Record("ESC", "[]", "{}"), "{\"qty\":", 1, {}, 2, "json.data", "", "data",
         "line 1, column 8"},
        {"record not JSON", "{\"command\":", "{}", 999, {}, 2, "json.record", "", "record", "line 1, column 12"},
        {"receipt on 76 mm paper", std::string(R"({"command":"ESC","width":"76","innerJson":"[]","innerStyleJson":"{}"})"),
         "{}", 0, emptyReceipt, 1, "record.width", "", "width", "laid out for 80 mm paper"},
        {"command kind in lower case", Record("esc", "[]", "{}"), "{}", 0, {}, 2, "record.unknown_command", "",
         "command", "did you mean \"ESC\""},
        {"label style entry without x",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Text","action":"text","value":"v","isField":0}])",
                R"({"a":{"bold":0,"scale":1,"backgroundColor":0,"fontFamily":"","fontSize":12,"color":0,"width":10,"height":10,"reverse":0,"y":0}})"),
         "{}", 0, Of(kEmptyLabel), 2, "element.style_member_missing", "a", "innerJson[0]", "\"x\""},
        {"label element without value",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Text","action":"text","isField":0}])", labelStyles),
         "{}", 0, Of(kEmptyLabel), 2, "element.member_missing", "a", "innerJson[0]", "\"value\""},
        {"CODE39 data in lower case",
         Record("ESC", R"([{"id":1,"key":"code","title":"t","type":"Barcode","action":"placeholder"}])",
                std::string(R"({"code":{"symbology":"CODE39",)") + (kReceiptStyle + 1) + "}"),
         R"({"code":"ab-1"})", 0, {0x1B, 0x40, 0x0D, 0x0A, 0x0D}, 2, "barcode.data_refused", "code", "innerJson[0]",
         "as \"CODE39\""},
        {"label EAN13 of letters",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Barcode","action":"default","value":"12ab","isField":0}])",
                std::string(R"({"a":{"symbology":"EAN13",)") + (kLabelStyle + 1) + "}"),
         "{}", 0, Of(kEmptyLabel), 2, "barcode.data_refused", "a", "innerJson[0]", "as \"EAN13\""},
        {"label type a receipt has",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Table","action":"text","value":"v","isField":0}])",
                labelStyles),
         "{}", 0, Of(kEmptyLabel), 1, "element.unknown_type", "a", "innerJson[0]", "type \"Table\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, context, result), c.status);
        EXPECT_EQ(result, c.bytes);
        // Without a sink the same bytes.
        Bytes silent{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, PlainContext(), silent), c.status);
        EXPECT_EQ(silent, c.bytes);

        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_EQ(findings[0].code, c.code);
        EXPECT_EQ(findings[0].key, c.key);
        EXPECT_EQ(findings[0].location, c.location);
        EXPECT_NE(findings[0].message.find(c.messagePart), std::string::npos) << findings[0].message;
    }
}

TEST(Findings, APlaceholderPrintsOnlyTextsAndSaysWhatItGotInstead) {
    const std::string record =
        Record("ESC", R"([{"id":1,"key":"k","title":"t","type":"Cut","action":"text"},)"
                      R"({"id":2,"key":"qty","title":"t","type":"Text","action":"placeholder"}])",
               std::string(R"({"k":)") + kReceiptStyle + R"(,"qty":)" + kReceiptStyle + "}");
    // What a receipt with an empty text prints: the bytes every case below must give.
    Bytes emptyText;
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"qty":""})", PlainContext(), emptyText), 0);
    struct DataCase {
        const char* data;
        int severity;
        const char* code;
        const char* messagePart;
    };
    const DataCase cases[] = {
        {R"({"qty":2})", 2, "data.not_text", "is a number, and a placeholder prints only texts, so it prints nothing; "
                                             "send it as the text \"2\""},
        {R"({"qty":true})", 2, "data.not_text", "is a boolean"},
        {R"({"qty":null})", 2, "data.not_text", "is null"},
        {R"({"qty":{"n":1}})", 2, "data.not_text", "is an object"},
        {R"({"quantity":"2"})", 1, "data.member_missing", "no member \"qty\""},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result;
        EXPECT_EQ(parse_template(*ParseRecord(record), c.data, context, result), 0);
        EXPECT_EQ(result, emptyText);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_EQ(findings[0].code, c.code);
        EXPECT_EQ(findings[0].key, "qty");
        EXPECT_EQ(findings[0].location, "innerJson[1]");
        EXPECT_NE(findings[0].message.find(c.messagePart), std::string::npos) << findings[0].message;
    }
}

TEST(Findings, ATableRowMemberThatIsNoTextIsAnErrorAndAMissingOneIsFine) {
    const std::string record = Record(
        "ESC",
        R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder","tableName":"items",)"
        R"("layout":{"title":[],"columns":[[{"key":"qty","type":"Text","action":"placeholder"}]]}}])",
        std::string(R"({"t":)") + kReceiptStyle + R"(,"qty":{"ratio":1,"row_height":"1"}})");
    Bytes emptyCell;
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"items":[{"qty":""}]})", PlainContext(), emptyCell), 0);
    Bytes noCell;
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"items":[{}]})", PlainContext(), noCell), 0);
    struct RowCase {
        const char* data;
        const Bytes& bytes;
        size_t findings;
    };
    for (const RowCase& c : {RowCase{R"({"items":[{"qty":2}]})", emptyCell, 1}, RowCase{R"({"items":[{}]})", noCell, 0}}) {
        SCOPED_TRACE(c.data);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result;
        EXPECT_EQ(parse_template(*ParseRecord(record), c.data, context, result), 0);
        EXPECT_EQ(result, c.bytes);
        ASSERT_EQ(findings.size(), c.findings);
        if (c.findings == 0) continue;
        EXPECT_EQ(findings[0].code, "data.not_text");
        EXPECT_EQ(findings[0].key, "qty");
        EXPECT_EQ(findings[0].location, "innerJson[0]");
    }
}

TEST(Findings, AWellFormedTemplateGivesNone) {
    std::vector<Finding> findings;
    const RenderContext context = CollectingContext(findings);
    const std::string record =
        Record("ESC", R"([{"id":1,"key":"a","title":"t","type":"Cut","action":"text"}])",
               std::string(R"({"a":)") + kReceiptStyle + "}");
    Bytes result;
    EXPECT_EQ(parse_template(*ParseRecord(record), "{}", context, result), 0);
    EXPECT_EQ(result, (Bytes{0x1B, 0x40, 0x1D, 0x56, 0x42, 0x00, 0x0D}));
    EXPECT_TRUE(findings.empty());
}

}  // namespace

namespace {

// A record parsed once and rendered again and again, as the record cache
// hands it out: its element checks are made once, but every rendering
// reports their findings, in layout order, and prints the same bytes.
TEST(Findings, ARecordRenderedAgainReportsItsElementFindingsEveryTime) {
    const std::string styles = std::string(R"({"a":)") + kReceiptStyle +
                               R"(,"b":{"bold":0,"scale":0,"color":0,"backgroundColor":0,"align":"left","fontFamily":"","width":100,"reverse":0}})";
    const std::string layout = R"([{"id":1,"key":"a","title":"t","action":"text"},)"
                               R"({"id":2,"key":"z","title":"t","type":"Text","action":"text"},)"
                               R"({"id":3,"key":"b","title":"t","type":"Text","action":"text"},)"
                               R"({"id":4,"key":"a","title":"t","type":"text","action":"text"},)"
                               R"({"id":5,"key":"a","title":"t","type":"Empty","action":"text"}])";
    const auto parsed = ParseRecord(Record("ESC", layout, styles));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"element.member_missing", "innerJson[0]"},
        {"element.style_missing", "innerJson[1]"},
        {"element.style_member_missing", "innerJson[2]"},
        {"element.unknown_type", "innerJson[3]"},
    };
    // ESC @, the unknown type's line end, the blank line's size, colour, reverse, space and line end, CR.
    const Bytes bytes = {0x1B, 0x40, 0x0D, 0x0A, 0x1B, 0x72, 0x30, 0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00,
                         0x20, 0x0D, 0x0A, 0x0D};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<Finding> findings;
        Bytes result;
        EXPECT_EQ(parse_template(*parsed, "{}", CollectingContext(findings), result), 0);
        EXPECT_EQ(result, bytes);
        std::vector<std::pair<std::string, std::string>> reported;
        for (const Finding& finding : findings) reported.emplace_back(finding.code, finding.location);
        EXPECT_EQ(reported, expected);
    }
}

}  // namespace
