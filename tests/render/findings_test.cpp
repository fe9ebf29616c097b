// The findings of a rendering: one broken template or data per fault, each
// with its code, element key and place, and the bytes exactly as a rendering
// without a findings sink gives them.
#include "render/parse_template.h"

#include "render/element_findings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/findings_context.h"
#include "support/receipt_records.h"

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

// A record of a command kind with its two documents as texts.
std::string Record(const std::string& command, const std::string& layout, const std::string& style) {
    return orva::testing::FindingsRecord(command, layout, style);
}

// The style entry of a sound receipt element. The barcode cases write an opening brace and a
// "symbology" member themselves and append a style text from its second character on, so this one
// and the label's must begin with the brace and a first member right after it.
constexpr char kReceiptStyle[] =
    R"({"bold":0,"row_height":0,"scale":0,"color":0,"backgroundColor":0,"align":"left","fontFamily":"","width":100,"reverse":0})";
// A label entry has "x", "y", "height" and "fontSize", which the receipt entry lacks, and has no
// "row_height" or "align". The case without "x" shows that a missing member drops the element.
constexpr char kLabelStyle[] =
    R"({"bold":0,"scale":1,"backgroundColor":0,"fontFamily":"","fontSize":12,"color":0,"width":10,"height":10,"reverse":0,"x":0,"y":0})";
// What a label prints when no element adds anything. The faulty label elements below expect
// exactly this: the element is dropped, but the label still comes out.
constexpr char kEmptyLabel[] = "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\nPRINT 1\r\n";

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct Case {
    const char* name;
    std::string record;
    std::string data;
    // What parse_template returns: 0 when a faulty element or an unknown command kind is just
    // reported, 1 when layout, style or data is not JSON, 999 when the record itself is not.
    int status;
    // The whole output; empty for the JSON faults and for the command kind "esc", which still
    // returns 0.
    Bytes bytes;
    int severity;
    const char* code;
    const char* key;
    // The element's index in the layout, as innerJson[n], or the name of the document or record
    // member at fault, such as "data" or "width".
    const char* location;
    const char* messagePart;  // the message names the cause
};

TEST(Findings, EveryFaultIsReportedWithItsKeyAndPlaceAndTheBytesStay) {
    const std::string receiptStyles = std::string(R"({"a":)") + kReceiptStyle + "}";
    const std::string labelStyles = std::string(R"({"a":)") + kLabelStyle + "}";
    // ESC @ and a closing CR: a receipt whose elements print nothing. An unknown type and refused
    // barcode data leave a line end (0D 0A) between the two, while a missing member or style entry
    // leaves nothing.
    const Bytes emptyReceipt = {0x1B, 0x40, 0x0D};
    // Columns count from 1 and point at the character where reading fails, which for a cut-off
    // text is one past its end: {"qty": has 7 characters, so column 8. In {"a" 1} the 1 stands
    // where a colon is due, at column 6.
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
        // The byte put in beforehand must be gone afterwards, even in the cases that expect no
        // bytes: parse_template replaces the output and does not append to it.
        Bytes result{0x01};
        // The result of ParseRecord is dereferenced even for the record that is not JSON; that
        // fault comes out of parse_template, as status 999 and a finding.
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, context, result), c.status);
        EXPECT_EQ(result, c.bytes);
        // Without a sink the same bytes.
        Bytes silent{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, PlainContext(), silent), c.status);
        EXPECT_EQ(silent, c.bytes);

        // One fault, one finding: a repeated or follow-on report fails here. ASSERT leaves the
        // test before findings[0] could index an empty vector.
        ASSERT_EQ(findings.size(), 1u);
        ExpectFinding(findings[0], c.severity, c.code, c.key, c.location, c.messagePart);
    }
}

TEST(Findings, APlaceholderPrintsOnlyTextsAndSaysWhatItGotInstead) {
    // The Cut in front makes the text the second element, so the expected place innerJson[1] shows
    // that the index counts over the whole layout.
    const std::string record =
        Record("ESC", R"([{"id":1,"key":"k","title":"t","type":"Cut","action":"text"},)"
                      R"({"id":2,"key":"qty","title":"t","type":"Text","action":"placeholder"}])",
               std::string(R"({"k":)") + kReceiptStyle + R"(,"qty":)" + kReceiptStyle + "}");
    // What a receipt with an empty text prints: the bytes every case below must give.
    Bytes emptyText;
    // The baseline is rendered, not written out as bytes, so the test holds the rule itself: a
    // value that is no text prints as "" does. ASSERT is needed because a failed baseline could
    // equal the output of cases that fail alike.
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"qty":""})", PlainContext(), emptyText), 0);
    struct DataCase {
        const char* data;
        int severity;
        const char* code;
        const char* messagePart;
    };
    // A value of the wrong kind has severity 2, an absent member severity 1. Nothing is converted:
    // the number 2 prints nothing, and the message offers "2" in quotes as the text to send.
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
        ExpectFinding(findings[0], c.severity, c.code, "qty", "innerJson[1]", c.messagePart);
    }
}

// Table rows are judged more mildly than a placeholder outside a table, where an absent member is
// a finding of severity 1: a row may leave a member out, but a member that is there must be a
// text.
TEST(Findings, ATableRowMemberThatIsNoTextIsAnErrorAndAMissingOneIsFine) {
    const std::string record = Record(
        "ESC",
        R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder","tableName":"items",)"
        R"("layout":{"title":[],"columns":[[{"key":"qty","type":"Text","action":"placeholder"}]]}}])",
        std::string(R"({"t":)") + kReceiptStyle + R"(,"qty":{"ratio":1,"row_height":"1"}})");
    Bytes emptyCell;
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"items":[{"qty":""}]})", PlainContext(), emptyCell), 0);
    // Kept apart from emptyCell, so the test assumes nothing about whether an absent member and an
    // empty text print alike.
    Bytes noCell;
    ASSERT_EQ(parse_template(*ParseRecord(record), R"({"items":[{}]})", PlainContext(), noCell), 0);
    struct RowCase {
        const char* data;
        // Refers to emptyCell or noCell, which outlive the loop.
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
        // The key is that of the cell, but the place is that of the table element: it names
        // neither the row nor the column.
        EXPECT_EQ(findings[0].location, "innerJson[0]");
    }
}

// The counterpart of the fault cases: a check that reports on a sound element fails here. The
// Cut's own bytes, GS V 66 0, stand between ESC @ and the closing CR.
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
    // Entry "b" lacks "row_height" and there is no entry "z", which gives two of the four faults.
    // The elements without "type" and with the type "text" use the sound entry "a", so their
    // faults lie in the layout alone.
    const std::string styles = std::string(R"({"a":)") + kReceiptStyle +
                               R"(,"b":{"bold":0,"scale":0,"color":0,"backgroundColor":0,"align":"left","fontFamily":"","width":100,"reverse":0}})";
    // The fifth element is sound and comes last: its bytes show that the faulty ones before it do
    // not end the rendering.
    const std::string layout = R"([{"id":1,"key":"a","title":"t","action":"text"},)"
                               R"({"id":2,"key":"z","title":"t","type":"Text","action":"text"},)"
                               R"({"id":3,"key":"b","title":"t","type":"Text","action":"text"},)"
                               R"({"id":4,"key":"a","title":"t","type":"text","action":"text"},)"
                               R"({"id":5,"key":"a","title":"t","type":"Empty","action":"text"}])";
    // Parsed outside the loop because the rounds must share one record; parsed inside it, each
    // round would be a first rendering.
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
    // Findings and result start empty in each round, so findings that are missing after the first
    // round, or that pile up in the record from round to round, show as a difference from the
    // expected list.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<Finding> findings;
        Bytes result;
        EXPECT_EQ(parse_template(*parsed, "{}", CollectingContext(findings), result), 0);
        EXPECT_EQ(result, bytes);
        std::vector<std::pair<std::string, std::string>> reported;
        for (const Finding& finding : findings) reported.emplace_back(finding.code, finding.location);
        // Compared as whole lists, so order and count matter too, and the Empty element must add
        // nothing.
        EXPECT_EQ(reported, expected);
    }
}

using orva::testing::Element;
using orva::testing::FromHex;
using orva::testing::Style;

// One expected finding, its fields in the order in which ExpectFinding takes them. Severity 0
// appears where the value is still printed and the finding is a note, as for a fixed time or a
// data member found under another case.
struct Expected {
    int severity;
    const char* code;
    const char* key;
    const char* location;
    const char* messagePart;
};

// The parts of one template, which the loop at the end of the test puts together. Layout and
// styles come without their outer brackets because the loop adds these, along with the style
// entries that the cases share.
struct ReceiptCase {
    const char* name;
    std::string layout;  // the elements, without the array's brackets
    std::string rule;    // the rule of the style entry "s" ("" for none)
    std::string styles;  // more style entries, without the object's braces
    const char* data;
    std::string hex;  // the bytes, "%02X " each, as they were before any finding was reported
    std::vector<Expected> findings;
};

// Two hidden fields binding price 12.5 and qty 2, for formulas to read.
const std::string kPriceAndQty =
    Element("p", "Text", "default",
            R"("isField":1,"exist":1,"isFieldShow":0,"value":[{"key":"pl","value":""},{"key":"price","value":"12.5"}])") +
    "," +
    Element("q", "Text", "default",
            R"("isField":1,"exist":1,"isFieldShow":0,"value":[{"key":"ql","value":""},{"key":"qty","value":"2"}])");
// A shown field "total" styled by the entry "s", which holds the case's rule.
const std::string kTotal =
    Element("s", "Text", "default",
            R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"sl","value":""},{"key":"total","value":""}])");

// count blanks in "%02X " text.
std::string Blanks(size_t count) {
    // Each group ends in a space, so the pieces of a line join without separators: Blanks(2) is
    // "20 20 ". The total line takes 45 blanks because "0.0" fills 3 of the 48 columns that the
    // blank line fills with blanks alone.
    std::string hex;
    for (size_t i = 0; i < count; ++i) hex += "20 ";
    return hex;
}

// What the total field prints on 80 mm paper: its spacing and styles, "0.0"
// (what the rounding without "sets" gives) and the blanks to the line's end.
const std::string kTotalLine =
    "1B 40 1B 33 4C 1D 21 00 1D 42 00 1B 72 30 1D 42 00 1D 21 00 1B 45 00 30 2E 30 1D 21 00 1D 42 00 " +
    Blanks(45) + "0D 0A 0D";
// The same field when its rule gives no value: blanks only.
const std::string kBlankLine = "1B 40 1B 33 4C 1D 21 00 1D 42 00 1D 21 00 1D 42 00 " + Blanks(48) + "0D 0A 0D";

// A hidden field printing the data's "price", and the field qty of 2.
const std::string kDataPriceAndQty =
    Element("p", "Text", "placeholder",
            R"("isField":1,"exist":1,"isFieldShow":0,"innerField_unique":"price","value":[{"key":"pl","value":""},{"key":"price"}])") +
    "," +
    Element("q", "Text", "default",
            R"("isField":1,"exist":1,"isFieldShow":0,"value":[{"key":"ql","value":""},{"key":"qty","value":"2"}])");

// Several formula cases expect the same line with "0.0", so the bytes could not tell their faults
// apart; the findings do. A field without its closing brace, a rule that is no object and the
// condition cases leave the line blank instead.
TEST(Findings, ReceiptRuleAndTableFaultsAreReportedAndTheBytesStay) {
    // Entries for keys that several cases use. The loop adds "s" to each case, and a case brings
    // "b", "g" or "qty" itself where it needs them.
    const std::string plainStyles = "\"p\":" + Style() + ",\"q\":" + Style() + ",\"a\":" + Style();
    // An element that is faulty itself and also ends the search for fields: "qty" is bound behind
    // it, so the case expects one finding at this element and a second, lookup.stopped, at the
    // total that wanted the field.
    const char* untyped = R"({"id":9,"key":"u","title":"t","action":"text"})";
    // An aggregate closes its bracket right after its one field: with price 12.5 and qty 2,
    // sum(#{price}*#{qty}) expands to (12.500000)*2.000000), whose last bracket is left over,
    // hence two findings. Numbers in the data are read up to the first character that does not
    // fit: "6,40" as 6, "1,234.50" as 1, "€2.50" as 0. Formula findings carry the element's key
    // "s", those of conditions the field's key "total".
    const ReceiptCase cases[] = {
        {"formula not read whole", kPriceAndQty + "," + kTotal,
         R"~({"key":"total","calcRule":{"formula":"#{price}*#{qty})"}})~", "", "{}", kTotalLine,
         {{2, "formula.not_whole", "s", "innerJson[2]", "\"12.500000*2.000000\" and \")\" is left over"}}},
        {"aggregate over a product", kPriceAndQty + "," + kTotal,
         R"~({"key":"total","calcRule":{"formula":"sum(#{price}*#{qty})"}})~", "", "{}", kTotalLine,
         {{2, "formula.aggregate_not_one_field", "s", "innerJson[2]", "\"sum(\" must hold one field alone"},
          {2, "formula.not_whole", "s", "innerJson[2]", "expands to \"(12.500000)*2.000000)\""}}},
        {"aggregate without its closing bracket", kPriceAndQty + "," + kTotal,
         R"~({"key":"total","calcRule":{"formula":"sum(#{price}"}})~", "", "{}", kTotalLine,
         {{2, "formula.unbalanced", "s", "innerJson[2]", "the \"(\" before \"#{price}\" is not closed"}}},
        {"field without its closing brace", kPriceAndQty + "," + kTotal,
         R"~({"key":"total","calcRule":{"formula":"sum(#{price)"}})~", "", "{}", kBlankLine,
         {{2, "formula.unbalanced", "s", "innerJson[2]", "the field \"#{price)\" has no closing \"}\""}}},
        {"lookup stopped by an element without type",
         Element("p", "Text", "default",
                 R"("isField":1,"exist":1,"isFieldShow":0,"value":[{"key":"pl","value":""},{"key":"price","value":"12.5"}])") +
             "," + untyped + "," +
             Element("q", "Text", "default",
                     R"("isField":1,"exist":1,"isFieldShow":0,"value":[{"key":"ql","value":""},{"key":"qty","value":"2"}])") +
             "," + kTotal,
         R"({"key":"total","calcRule":{"formula":"#{price}*#{qty}"}})", "", "{}", kTotalLine,
         {{2, "element.member_missing", "u", "innerJson[1]", "\"type\""},
          {2, "lookup.stopped", "s", "innerJson[3]", "the element without \"type\" at innerJson[1]"}}},
        {"decimal comma in a formula's data", kDataPriceAndQty + "," + kTotal,
         R"({"key":"total","calcRule":{"formula":"#{price}*#{qty}"}})", "", R"({"price":"6,40"})", kTotalLine,
         {{1, "data.number_read_as", "s", "innerJson[2]",
           "the text \"6,40\" of the field \"price\", which the formula \"#{price}*#{qty}\" reads, is read as the number 6 "}}},
        {"currency sign in an aggregate's data", kDataPriceAndQty + "," + kTotal,
         R"~({"key":"total","calcRule":{"formula":"sum(#{price})"}})~", "", R"({"price":"€2.50"})", kTotalLine,
         {{1, "data.number_read_as", "s", "innerJson[2]", "the text \"€2.50\" of the field \"price\", which the formula \"sum(#{price})\" reads, is read as the number 0 "}}},
        {"grouping comma in a condition's data", kDataPriceAndQty + "," + kTotal,
         R"({"key":"total","condRule":[{"detail":[{"when":"price","cond":">","value":"100"}],"action":{"bold":1}}]})",
         "", R"({"price":"1,234.50"})", kBlankLine,
         {{1, "data.number_read_as", "total", "innerJson[2]",
           "the text \"1,234.50\" of the field \"price\", which a condition compares as a number, is read as the number 1 "}}},
        {"rule that is a text", kPriceAndQty + "," + kTotal, R"("total")", "", "{}", kBlankLine,
         {{2, "rule.missing", "total", "innerJson[2]", "is not an object"}}},
        {"condition on a field nothing binds", kPriceAndQty + "," + kTotal,
         R"({"key":"total","condRule":[{"detail":[{"when":"Qty","cond":"nnull"}],"action":{"bold":1}}]})", "", "{}",
         kBlankLine,
         {{2, "rule.missing", "total", "innerJson[2]", "did you mean \"qty\"?"}}},
        {"condition on a calculated field", kPriceAndQty + "," + kTotal,
         R"({"key":"total","condRule":[{"detail":[{"when":"qty","cond":">","value":"10"}],"action":{"bold":1}}]})",
         R"("qty":{"rule":{"key":"qty","calcRule":{"formula":"#{price}*2"}}})", "{}", kBlankLine,
         {{1, "rule.condition_on_calculation", "total", "innerJson[2]", "not the calculated value"}}},
        {"table rows missing",
         Element("a", "Table", "placeholder", R"("tableName":"items","layout":{"title":[],"columns":[[]]})"), "", "",
         R"({"item":[]})", "1B 40 0D",
         {{1, "table.rows_missing", "a", "innerJson[0]", "no member \"items\""}}},
        {"table rows not an array",
         Element("a", "Table", "placeholder", R"("tableName":"items","layout":{"title":[],"columns":[[]]})"), "", "",
         R"({"items":{"name":"rice"}})", "1B 40 0D 0A 0D",
         {{2, "table.rows_not_array", "a", "innerJson[0]", "is an object, not an array"}}},
        {"control bytes in the data", Element("a", "Text", "placeholder"), "", "", "{\"a\":\"x\\u001by\\ty\"}",
         "1B 40 1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 4C 78 20 79 20 20 79 0D 0A 0D",
         {{1, "text.control_blanked", "a", "innerJson[0]", "the control bytes 0x1B, which print as blanks"}}},
        {"row height written in dots", Element("b", "Text", "text"), "", "\"b\":" + Style("", 0, "30"), "{}",
         "1B 40 1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 80 0D 0A 0D",
         {{1, "style.tall_line", "b", "innerJson[0]", "a line spacing of 1920 dots for a text 24 dots high; the printer "
                                                     "takes 0 to 255, so it gets 128"}}},
        {"time row height of 0", Element("b", "Time", "text", R"("value":"12:00")"), "", "\"b\":" + Style("", 0, "0"),
         "{}", "1B 40 1B 45 00 1B 72 30 1B 33 DA 1B 61 00 1D 42 00 31 32 3A 30 30 0D 0A 0D",
         {{1, "style.tall_line", "b", "innerJson[0]", "the printer takes 0 to 255, so it gets 218"},
          {0, "time.fixed", "b", "innerJson[0]", "prints its \"value\" \"12:00\" as it is, the same on every receipt"}}},
        {"time format with a day's name", Element("b", "Time", "text", R"("format":"%a %H")"), "",
         "\"b\":" + Style("", 0, "0"), "{}", "1B 40 1B 45 00 1B 72 30 1B 33 DA 1B 61 00 1D 42 00 25 61 20 30 30 0D 0A 0D",
         {{1, "style.tall_line", "b", "innerJson[0]", "the printer takes 0 to 255, so it gets 218"},
          {1, "time.format_unknown", "b", "innerJson[0]", "holds \"%a\", which print as written"}}},
        {"text right below a QR code",
         Element("q", "Qrcode", "default", R"("value":"A")") + "," + Element("a", "Text", "text"),
         "", "", "{}",
         // GS ( k: model 2, module size 8, error correction M, "A" stored, printed; then the text.
         "1B 40 1B 61 00 1B 72 30 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 08 1D 28 6B 03 00 31 45 31 "
         "1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30 "
         "1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 4C 0D 0A 0D",
         {{1, "qr.quiet_zone", "a", "innerJson[1]", "directly below the QR code at innerJson[0]"}}},
        {"a blank line after the QR code",
         Element("q", "Qrcode", "default", R"("value":"A")") + "," + Element("g", "Empty", "text") + "," +
             Element("a", "Text", "text"),
         "", "\"g\":" + Style(), "{}",
         "1B 40 1B 61 00 1B 72 30 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 08 1D 28 6B 03 00 31 45 31 "
         "1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30 "
         "1B 72 30 1D 21 00 1D 42 00 20 0D 0A 1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 4C 0D 0A 0D",
         {}},
        {"characters the code page lacks", Element("a", "Text", "placeholder"), "", "", R"({"a":"Straße"})",
         "1B 40 1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 4C 53 74 72 61 3F 65 0D 0A 0D",
         {{1, "text.unprintable", "a", "innerJson[0]", "has no \"ß\" in \"Straße\": each prints as \"?\""}}},
        {"data member differing in case", Element("a", "Text", "placeholder"), "", "", R"({"A":"x"})",
         "1B 40 1B 45 00 1B 72 30 1B 61 00 1D 42 00 1D 21 00 1B 33 4C 78 0D 0A 0D",
         {{0, "data.member_case", "a", "innerJson[0]", "prints the data member \"A\""}}},
    };
    for (const ReceiptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry "s" is there with or without a rule. The rule "total", quotes included, becomes
        // "rule":"total", a text where an object is expected; an empty rule adds no member at all.
        std::string styles = "{" + plainStyles + ",\"s\":" + Style(c.rule.empty() ? "" : "\"rule\":" + c.rule);
        if (!c.styles.empty()) styles += "," + c.styles;
        styles += "}";
        const std::string record = Record("ESC", "[" + c.layout + "]", styles);
        std::vector<Finding> findings;
        Bytes result;
        // Both renderings go through WithoutSharpS, so their contexts differ in the sink alone.
        // The status is 0 throughout, since none of these faults stops a receipt.
        EXPECT_EQ(parse_template(*ParseRecord(record), c.data, WithoutSharpS(CollectingContext(findings)), result), 0);
        Bytes silent;
        EXPECT_EQ(parse_template(*ParseRecord(record), c.data, WithoutSharpS(PlainContext()), silent), 0);
        EXPECT_EQ(result, silent);
        // Some bytes can be worked out: a spacing of 1920 is 7 * 256 + 128, so ESC 3 gets 80 in
        // hex, and 218 is DA. "ß" is two bytes in UTF-8 but prints as a single "?" (3F). "%a"
        // stays as 25 61 while "%H" becomes "00". An ESC in the data turns into one blank, the tab
        // there into two.
        EXPECT_EQ(result, Bytes(FromHex(c.hex)));
        // The two QR cases belong together: a text right below the code is reported at the text,
        // not at the code, and an Empty element in between must give no finding.
        EXPECT_EQ(findings.size(), c.findings.size());
        // The count above is checked with EXPECT, so after a wrong count the findings both lists
        // have are still compared; the smaller size keeps both indexes in range.
        for (size_t i = 0; i < std::min(findings.size(), c.findings.size()); ++i) {
            SCOPED_TRACE(i);
            const Expected& expected = c.findings[i];
            ExpectFinding(findings[i], expected.severity, expected.code, expected.key, expected.location,
                          expected.messagePart);
        }
    }
}

}  // namespace

namespace {

// The checks name the fields the calculation looks up, no more and no other:
// "#{a#{b}" is one field "a#{b" to both (the checks once read "b" as well).
TEST(Findings, AFormulasUnknownFieldsAreTheFieldsTheCalculationReads) {
    struct Case {
        const char* formula;
        std::vector<std::string> named;
    };
    // A field runs from "#{" to the first "}" after it, and a second "#{" on the way belongs to
    // the name. A name with a newline in it and one that is not closed count as no field, so "#{a"
    // gives no finding at all. The aggregate names sum and max are not reported either.
    const Case cases[] = {
        {"#{price}*#{qty}", {"price", "qty"}},
        {"#{a#{b}", {"a#{b"}},
        {"sum(#{a})+max(#{b})", {"a", "b"}},
        {"#{a\n}+#{b}", {"b"}},
        {"#{a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        std::vector<Finding> findings;
        // Called directly, without a template. The empty third argument makes no field known, so
        // each field the check reads out of the formula is reported, and the findings show how it
        // was read.
        orva::CheckFormulaFields(CollectingContext(findings), c.formula, {}, "total", "innerJson[0]");
        std::vector<std::string> named;
        for (const Finding& finding : findings) {
            EXPECT_EQ(finding.code, "formula.unknown_field");
            // The searched phrase, with its quote, is 17 characters long, so open is the first
            // character of the name, which ends at the next quote. With the phrase at position 0
            // and the name "price", open is 17 and the closing quote is at 22, which gives 5
            // characters.
            const size_t open = finding.message.find("names the field \"") + 17;
            named.push_back(finding.message.substr(open, finding.message.find('"', open) - open));
        }
        // Order and count matter: a field reported twice, or the "b" inside "a#{b" reported on its
        // own, fails here.
        EXPECT_EQ(named, c.named);
    }
}

}  // namespace
