// The findings of the template documents alone: a member nothing reads (with
// the member meant), a rule where the renderer never applies it. One broken
// template each, the bytes exactly as without a findings sink.
#include "render/template_findings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/parse_template.h"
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

// A record whose two documents are given as JSON.
std::string Record(const std::string& command, const std::string& layout, const std::string& style) {
    // The cases below pair "ESC" with receipt styles and "TSC" with label styles.
    return orva::testing::FindingsRecord(command, layout, style);
}

// The members every receipt style entry needs, without its braces.
constexpr char kReceiptStyle[] =
    R"("bold":0,"row_height":0,"scale":0,"color":0,"backgroundColor":0,"align":0,"fontFamily":"","width":100,"reverse":0)";
// The label counterpart of kReceiptStyle, also without braces and without a trailing comma, so
// extra members go in front of it.
constexpr char kLabelStyle[] =
    R"("bold":0,"scale":1,"backgroundColor":0,"fontFamily":"","fontSize":0,"color":0,"width":10,"height":10,"reverse":0,"x":0,"y":0)";

// One named member of the style document. The text in more is placed before the required members,
// so it has to end in a comma when it is not empty: Entry("a", "\"fontSzie\":1,") gives
// "a":{"fontSzie":1,"bold":0, and so on. The caller adds the outer braces and the commas between
// entries.
std::string Entry(const std::string& name, const std::string& more = "") {
    return "\"" + name + "\":{" + more + kReceiptStyle + "}";
}

// A table "t" of rows "items" whose one line has the cells given.
std::string TableLayout(const std::string& cells, const std::string& more = "") {
    // The columns are a list of lines, each a list of cells, so the first cell given is reported
    // at innerJson[0].layout.columns[0][0]. Text in more must end in a comma, as the layout member
    // follows it directly.
    return R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder","tableName":"items",)" + more +
           R"("layout":{"title":[],"columns":[[)" + cells + "]]}}]";
}

// Ends in a comma so that it can be passed as the start of Entry's extra members.
constexpr char kCalcRule[] = R"("rule":{"key":"calcRule","formula":"#{qty}*#{price}"},)";

// One broken template and the single finding expected from it. An unknown member has severity 1, a
// rule that is not applied severity 2. For a table cell the key is that of the table, "t", while
// the location leads on to the cell. messagePart is a fragment of the message, such as the
// misspelt name or the suggestion.
struct Case {
    const char* name;
    std::string record;
    const char* data;
    int severity;
    const char* code;
    const char* key;
    const char* location;
    const char* messagePart;
};

// Renders each record twice, with and without a place to collect findings, then compares the bytes
// and checks the one finding.
TEST(TemplateFindings, EachMisplacedMemberOrRuleIsReportedAndTheBytesStay) {
    // Left open after the value, so a case can append further members before closing it with "}]".
    const std::string textElement = R"([{"id":1,"key":"a","title":"t","type":"Text","action":"default","value":"x")";
    // An unknown member is located in the document that holds it: innerStyleJson.a for a style
    // entry, innerJson[0] for an element. A rule is written in the style but located at the
    // element or cell it was meant for. Whether a member is known depends on the element:
    // "tableName" belongs to a table and is reported on a text. "fontSzie" is close enough to
    // "fontSize" to bring a suggestion, while "colourScheme" is near nothing and the message says
    // to remove it.
    const Case cases[] = {
        {"misspelt style member",
         Record("ESC", R"([{"id":1,"key":"code","title":"t","type":"Barcode","action":"default","value":"A1"}])",
                "{" + Entry("code", R"("symbolgy":"CODE128",)") + "}"),
         "{}", 1, "member.unknown", "code", "innerStyleJson.code", "\"symbolgy\"", },
        {"misspelt style member, nearest named",
         Record("ESC", textElement + "}]", "{" + Entry("a", R"("fontSzie":1,)") + "}"), "{}", 1, "member.unknown",
         "a", "innerStyleJson.a", "did you mean \"fontSize\"?"},
        {"misspelt element member", Record("ESC", textElement + R"(,"tableNmae":"x"}])", "{" + Entry("a") + "}"),
         "{}", 1, "member.unknown", "a", "innerJson[0]", "\"tableNmae\""},
        {"table member on a text", Record("ESC", textElement + R"(,"tableName":"x"}])", "{" + Entry("a") + "}"),
         "{}", 1, "member.unknown", "a", "innerJson[0]", "\"tableName\""},
        {"misspelt cell member",
         Record("ESC", TableLayout(R"({"key":"c","type":"Text","action":"placeholder","formla":"#{qty}"})"),
                "{" + Entry("t") + "," + Entry("c", R"("ratio":1,)") + "}"),
         R"({"items":[{"c":"1"}]})", 1, "member.unknown", "t", "innerJson[0].layout.columns[0][0]",
         "did you mean \"formula\"?"},
        {"misspelt member of a field's part",
         Record("ESC",
                R"([{"id":1,"key":"a","title":"t","type":"Text","action":"default","isField":1,"exist":1,)"
                R"("isFieldShow":1,"value":[{"key":"l","value":"L"},{"key":"a","valeu":"v"}]}])",
                "{" + Entry("a") + "," + Entry("l") + "}"),
         "{}", 1, "member.unknown", "a", "innerJson[0].value[1]", "did you mean \"value\"?"},
        {"member nothing is near",
         Record("ESC", textElement + "}]", "{" + Entry("a", R"("colourScheme":1,)") + "}"), "{}", 1,
         "member.unknown", "a", "innerStyleJson.a", "remove it"},
        {"misspelt label style member",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Text","action":"default","value":"v","isField":0}])",
                std::string(R"({"a":{"fontSzie":1,)") + kLabelStyle + "}}"),
         "{}", 1, "member.unknown", "a", "innerStyleJson.a", "did you mean \"fontSize\"?"},
        {"calculation on a plain table row cell",
         Record("ESC", TableLayout(R"({"key":"amount","type":"Text","action":"placeholder"})"),
                "{" + Entry("t") + "," + Entry("amount", std::string(kCalcRule) + R"("ratio":1,)") + "}"),
         R"({"items":[{"amount":"1"}]})", 2, "rule.not_applied", "t", "innerJson[0].layout.columns[0][0]",
         "\"isField\": 1 with a two-part \"value\""},
        {"condition on a barcode",
         Record("ESC", R"([{"id":1,"key":"code","title":"t","type":"Barcode","action":"default","value":"A1"}])",
                "{" + Entry("code", R"("rule":{"key":"condRule","cond":[]},)") + "}"),
         "{}", 2, "rule.not_applied", "code", "innerJson[0]", "an element that is no text field"},
        {"rule on a field cell's own entry",
         Record("ESC",
                TableLayout(R"({"key":"share","type":"Text","action":"placeholder","isField":1,"exist":1,)"
                            R"("isFieldShow":1,"innerField_unique":"qty",)"
                            R"("value":[{"key":"l","value":""},{"key":"v","value":""}]})"),
                "{" + Entry("t") + "," + Entry("share", std::string(kCalcRule) + R"("ratio":1,)") + "," +
                    Entry("l", R"("displayValue":1,)") + "," + Entry("v") + "}"),
         R"({"items":[{"qty":"1"}]})", 2, "rule.not_applied", "t", "innerJson[0].layout.columns[0][0]",
         "a field cell's own entry"},
        {"rule on a label",
         Record("TSC", R"([{"id":1,"key":"a","title":"t","type":"Text","action":"default","value":"v","isField":0}])",
                std::string(R"({"a":{"rule":{"key":"calcRule","formula":"1+1"},)") + kLabelStyle + "}}"),
         "{}", 2, "rule.not_applied", "a", "innerJson[0]", "labels apply no rules"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all of them run through the same assertions.
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        // Both outputs start from the same byte, so the comparison below covers the whole of each
        // vector on equal terms.
        Bytes result{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, CollectingContext(findings), result), 0);
        Bytes silent{0x01};
        // The record is parsed anew for the second run, so nothing carries over from the first
        // one.
        EXPECT_EQ(parse_template(*ParseRecord(c.record), c.data, PlainContext(), silent), 0);
        // Reporting must not alter the printout: a template with a finding still renders, returns
        // 0 and gives the same bytes.
        EXPECT_EQ(silent, result);
        ASSERT_EQ(findings.size(), 1u) << findings[0].code << " " << findings[0].message;
        ExpectFinding(findings[0], c.severity, c.code, c.key, c.location, c.messagePart);
    }
}

// The members the renderers and the designer use are not reported, in any
// case of their letters; nor is a rule where it applies.
TEST(TemplateFindings, KnownMembersAndAppliedRulesSayNothing) {
    // Puts the accepted forms side by side. "FontSize" differs from "fontSize" in case alone.
    // "numbers" stands both at the top of the style document, where it is no element's entry, and
    // inside the entry of "a". The calculation sits on "v", the second part of a two-part field,
    // which is where it applies; the cases above put it on a plain cell or on the field cell's own
    // entry and are reported.
    const std::string record = Record(
        "ESC",
        R"([{"id":1,"key":"a","title":"t","type":"Text","action":"default","isField":1,"exist":1,"isFieldShow":1,)"
        R"("innerField_unique":"a","value":[{"key":"l","value":"L"},{"key":"v","value":"2"}]},)"
        R"({"id":2,"key":"now","title":"t","type":"Time","action":"default","value":"","format":"%H:%M"},)"
        R"({"id":3,"key":"d","title":"t","type":"Drawer","action":"default"}])",
        R"({"numbers":{"decimal":","},)" + Entry("a", R"("FontSize":0,"fontColor":"#000","numbers":{},)") + "," +
            Entry("l") + "," + Entry("v", R"("rule":{"key":"calcRule","formula":"1+1"},)") + "," +
            Entry("now") + "," + Entry("d", R"("pin":2,"pulseOn":100,"pulseOff":500,)") + "}");
    std::vector<Finding> findings;
    Bytes result;
    parse_template(*ParseRecord(record), "{}", CollectingContext(findings), result);
    // Findings with other codes are let through, so this test does not depend on what else may be
    // reported about the record; the message is printed to show which member or rule was wrongly
    // named.
    for (const Finding& finding : findings) {
        EXPECT_NE(finding.code, "member.unknown") << finding.message;
        EXPECT_NE(finding.code, "rule.not_applied") << finding.message;
    }
}

}  // namespace
