/*
 * Checks how a field name is answered from a layout document and a data document, and how rules
 * use those answers. Small builders put layout JSON together from strings, Find runs one lookup
 * over it, and ExpectLookups compares the text and the numbers for a list of cases. Two rules run
 * through the cases: a matching binding adds one number even when its text is empty, and the text
 * comes from the last match in scan order. The later tests add a style document, reach its rules
 * through FindRule and MakeRuleLookups, and follow ApplyRule and Calculate down to the exact
 * trace.
 */
#include "rules/field_lookup.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/json.h"
#include "model/template_model.h"
#include "rules/rule_engine.h"

namespace {

using orva::FieldLookup;
using orva::FindRule;
using orva::model::Json;
using orva::model::Parse;
using Values = std::vector<double>;

// A stand-in for the printer's code page: the UTF-8 of 中 becomes its GBK bytes.
std::string FakeAnsi(const std::string& utf8) {
    std::string text = utf8;
    // The search resumes two bytes on because the replacement is two bytes long, so it starts
    // right behind what was just written.
    for (std::size_t at = text.find("\xE4\xB8\xAD"); at != std::string::npos; at = text.find("\xE4\xB8\xAD", at + 2))
        text.replace(at, 3, "\xD6\xD0");
    return text;
}

// A field binding (the members of an element or cell): bound to the field
// name, with its data member and default text.
std::string Binding(const std::string& name, const std::string& action, const std::string& member = "",
                    const std::string& fallback = "", const std::string& extra = "") {
    std::string binding = R"("isField":1,"exist":1,"action":")" + action + "\"";
    // An empty member leaves innerField_unique out altogether, which lets a case supply its own
    // through extra without a duplicate.
    if (!member.empty()) binding += R"(,"innerField_unique":")" + member + "\"";
    // The field name is the key of the second part. The first part is a label, and WhatIsABinding
    // shows that a value with one part or three is not taken as a binding.
    binding += R"(,"value":[{"key":"label","value":"Label"},{"key":")" + name + "\"";
    if (!fallback.empty()) binding += R"(,"value":")" + fallback + "\"";
    binding += "}]";
    if (!extra.empty()) binding += "," + extra;
    return binding;
}
std::string TextElement(const std::string& binding) { return R"({"id":1,"key":"e","type":"Text",)" + binding + "}"; }
std::string Cell(const std::string& binding, const std::string& type = "Text") {
    return R"({"key":"c","type":")" + type + "\"," + binding + "}";
}
// Title and columns go in as raw JSON, so a case can pass "{}" to test a layout member of the
// wrong kind. The default name matches the "items" array used in the data documents.
std::string Table(const std::string& title, const std::string& columns, const std::string& name = "items") {
    return R"({"id":1,"key":"t","type":"Table","tableName":")" + name + R"(","layout":{"title":)" + title +
           R"(,"columns":)" + columns + "}}";
}

struct Lookup {
    std::string text;
    Values values;
};
// Parses both documents and asks for the numbers twice and the text once. A null data pointer
// stands for no data document, which is different from a document that failed to parse; the latter
// fails the test.
Lookup Find(const std::string& layout, const char* data, const std::string& name) {
    Json layoutDoc = Parse(layout);
    Json dataDoc = data != nullptr ? Parse(data) : nullptr;
    EXPECT_NE(layoutDoc, nullptr) << layout;
    if (data != nullptr) {
        EXPECT_NE(dataDoc, nullptr) << data;
    }
    // The lookup gets plain pointers, so the two parsed documents must stay alive in this function
    // until the last answer is read.
    const FieldLookup lookup(layoutDoc.get(), dataDoc.get(), FakeAnsi);
    const Values values = lookup.LookupValues(name, false);
    // The flag must make no difference to the numbers, whichever value is asked for first.
    EXPECT_EQ(lookup.LookupValues(name, true), values);
    return {lookup.LookupText(name), values};
}

struct Case {
    const char* name;
    std::string layout;
    const char* data;  // null: no data document
    const char* field;
    const char* text;
    // An empty list means that nothing matched, while {0} means that a binding matched but its
    // text gave no number. The cases rely on this difference.
    Values values;
};

// Runs each case through Find. The case name is in the scope trace and the layout in the message,
// so a failure shows which JSON caused it.
void ExpectLookups(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lookup found = Find(c.layout, c.data, c.field);
        EXPECT_EQ(found.text, c.text) << c.layout;
        EXPECT_EQ(found.values, c.values) << c.layout;
    }
}

// These constants are built at start-up in the order written here, so the cell must stand before
// the table that contains it.
const std::string kQtyCell = Cell(Binding("qty", "placeholder", "qty"));
// A layout of one table with an empty header and a single line holding the qty cell, so every
// number found comes from the data rows.
const std::string kQtyTable = "[" + Table("[]", "[[" + kQtyCell + "]]") + "]";

// Covers cells repeated for each row of the array named by tableName. Numbers are the leading part
// of the text: " 7x" gives 7 and "abc" gives 0. With two lines per row, the rows {1,2} and {3,4}
// give 1, 2, 3, 4, so a row is finished before the next begins. Without rows the list is empty,
// and a title or columns of the wrong kind drops the table's cells.
TEST(FieldLookup, TableRows) {
    ExpectLookups({
        {"one value per row, the last row's text", kQtyTable,
         R"({"items":[{"qty":"1"},{"qty":"2"},{"qty":"3"}]})", "qty", "3", {1, 2, 3}},
        {"a missing member and a number give 0", kQtyTable,
         R"({"items":[{"qty":"1"},{},{"qty":2},{"qty":"3"}]})", "qty", "3", {1, 0, 0, 3}},
        {"an empty last match overwrites", kQtyTable, R"({"items":[{"qty":"1"},{}]})", "qty", "", {1, 0}},
        {"data member names match without case", kQtyTable, R"({"ITEMS":[{"QTY":"4"}]})", "qty", "4", {4}},
        {"leading numbers", kQtyTable, R"({"items":[{"qty":" 7x"},{"qty":"abc"},{"qty":"12.5"}]})", "qty", "12.5",
         {7, 0, 12.5}},
        {"rows outside, lines inside",
         "[" + Table("[]", "[[" + Cell(Binding("q", "placeholder", "a")) + "],[" +
                               Cell(Binding("q", "placeholder", "b")) + "]]") + "]",
         R"({"items":[{"a":"1","b":"2"},{"a":"3","b":"4"}]})", "q", "4", {1, 2, 3, 4}},
        {"Null cells, cells without type and lines that are no arrays are passed over",
         "[" + Table("[]", "[[" + Cell(Binding("qty", "placeholder", "qty"), "Null") + "," +
                               R"({"key":"c",)" + Binding("qty", "placeholder", "qty") + "}],5,[" + kQtyCell + "]]") +
             "]",
         R"({"items":[{"qty":"1"}]})", "qty", "1", {1}},
        {"no rows member", kQtyTable, R"({"lines":[{"qty":"1"}]})", "qty", "", {}},
        {"rows that are no array", kQtyTable, R"({"items":{"qty":"1"}})", "qty", "", {}},
        {"no data document", kQtyTable, nullptr, "qty", "", {}},
        {"a row that is no object", kQtyTable, R"({"items":["1",{"qty":"2"}]})", "qty", "2", {0, 2}},
        {"a default row cell", "[" + Table("[]", "[[" + Cell(Binding("qty", "default", "qty", "5")) + "]]") + "]",
         R"({"items":[{"qty":"1"},{"qty":"2"}]})", "qty", "5", {5, 5}},
        {"title that is no array", "[" + Table("{}", "[[" + kQtyCell + "]]") + "]", R"({"items":[{"qty":"1"}]})",
         "qty", "", {}},
        {"columns that are no array", "[" + Table("[]", "{}") + "]", R"({"items":[{"qty":"1"}]})", "qty", "", {}},
        {"tableName that is no text",
         R"([{"id":1,"key":"t","type":"Table","tableName":5,"layout":{"title":[],"columns":[[)" + kQtyCell + "]]}}]",
         R"({"items":[{"qty":"1"}]})", "qty", "", {}},
    });
}

TEST(FieldLookup, TableHeader) {
    // A header cell's binding kind is read from its "key".
    const auto header = [](const std::string& kind, const std::string& type = "Text") {
        // The action is "placeholder" for each kind, and so is the default text "dflt". Differing
        // results can therefore come only from the cell's "key".
        return R"({"key":")" + kind + R"(","type":")" + type + "\"," +
               Binding("h", "placeholder", "head", "dflt") + "}";
    };
    // No column lines, so only the header cell can answer.
    const auto table = [](const std::string& cell) { return "[" + Table("[" + cell + "]", "[]") + "]"; };
    // Header cells do not depend on rows: without data, or with a key that binds nothing, a
    // matching cell still gives one 0. Null cells and cells without type give no entry at all. In
    // the last case the header's "dflt" reads as 0 and the row then adds 3, hence {0, 3} and the
    // text "3".
    ExpectLookups({
        {"key placeholder binds the data root", table(header("placeholder")), R"({"head":"Head"})", "h", "Head", {0}},
        {"key default gives the default text", table(header("default")), R"({"head":"Head"})", "h", "dflt", {0}},
        {"an ordinary key binds nothing", table(header("c1")), R"({"head":"Head"})", "h", "", {0}},
        {"no data document", table(header("placeholder")), nullptr, "h", "", {0}},
        {"Null header cell", table(header("placeholder", "Null")), R"({"head":"Head"})", "h", "", {}},
        {"header cell without type",
         table(R"({"key":"placeholder",)" + Binding("h", "placeholder", "head") + "}"), R"({"head":"Head"})", "h", "",
         {}},
        {"header before rows",
         "[" + Table("[" + header("default") + "]", "[[" + Cell(Binding("h", "placeholder", "head")) + "]]") + "]",
         R"({"head":"9","items":[{"head":"3"}]})", "h", "3", {0, 3}},
    });
}

TEST(FieldLookup, GridAndText) {
    // Three cells bound to the same field with different results: isNull 1 would give 1, the cell
    // without isNull reads 2 from the data, and isNull 0 gives 3. The expected {2, 3} shows that
    // just the first is skipped.
    const std::string grid =
        R"([{"id":1,"key":"g","type":"Grid","layout":[{"key":"c","isNull":1,)" + Binding("f", "default", "", "1") +
        R"(},{"key":"c",)" + Binding("f", "placeholder", "f") + R"(},{"key":"c","isNull":0,)" +
        Binding("f", "default", "", "3") + "}]}]";
    // Placeholder texts come from the data root and default texts from the binding, and both pass
    // through the converter. TABs are treated differently: in data text each becomes two spaces
    // here, while a default text keeps them. A data number, a missing member or another action
    // still counts as a match, with empty text and the number 0.
    ExpectLookups({
        {"grid cells, isNull 1 passed over", grid, R"({"f":"2"})", "f", "3", {2, 3}},
        {"grid layout that is no array", R"([{"id":1,"key":"g","type":"Grid","layout":{"a":1}}])", R"({"f":"2"})",
         "f", "", {}},
        {"placeholder text", "[" + TextElement(Binding("name", "placeholder", "name")) + "]", R"({"name":"Ann"})",
         "name", "Ann", {0}},
        {"default text, converted", "[" + TextElement(Binding("greet", "default", "", "Hello \\u4e2d")) + "]",
         R"({"greet":"x"})", "greet", "Hello \xD6\xD0", {0}},
        {"default text without data", "[" + TextElement(Binding("greet", "default", "", "Hello")) + "]", nullptr,
         "greet", "Hello", {0}},
        {"data text converted", "[" + TextElement(Binding("name", "placeholder", "name")) + "]",
         R"({"name":"\u4e2d"})", "name", "\xD6\xD0", {0}},
        {"TABs of data expanded", "[" + TextElement(Binding("note", "placeholder", "note")) + "]",
         R"({"note":"a\tb\t"})", "note", "a  b  ", {0}},
        {"TABs of the default text kept", "[" + TextElement(Binding("note", "default", "", "a\\tb")) + "]", nullptr,
         "note", "a\tb", {0}},
        {"number in the data", "[" + TextElement(Binding("n", "placeholder", "n")) + "]", R"({"n":12})", "n", "", {0}},
        {"missing data member", "[" + TextElement(Binding("n", "placeholder", "n")) + "]", R"({"m":"1"})", "n", "",
         {0}},
        {"innerField_unique that is no text",
         "[" + TextElement(Binding("n", "placeholder", "", "", R"("innerField_unique":5)")) + "]", R"({"n":"1"})", "n",
         "", {0}},
        {"another binding kind", "[" + TextElement(Binding("n", "static", "n", "7")) + "]", R"({"n":"1"})", "n", "",
         {0}},
    });
}

TEST(FieldLookup, WhatIsABinding) {
    // A complete binding except for isField, which the cases add with 1, with 0 or not at all.
    const std::string plain = R"("exist":1,"action":"default","value":[{"key":"l"},{"key":"f","value":"1"}])";
    const auto text = [](const std::string& members) {
        return R"([{"id":1,"key":"e","type":"Text",)" + members + "}]";
    };
    // Each case changes one condition of the accepted binding in the first entry. A rejected one
    // gives an empty list, not {0}, because it is no match at all. Both isField and exist must be
    // present and not 0, and the name must equal the second part's key in full and in case.
    ExpectLookups({
        {"a binding", text(R"("isField":1,)" + plain), nullptr, "f", "1", {1}},
        {"isField 0", text(R"("isField":0,)" + plain), nullptr, "f", "", {}},
        {"no isField", text(plain), nullptr, "f", "", {}},
        {"exist 0", text(R"("isField":1,"exist":0,"action":"default","value":[{"key":"l"},{"key":"f","value":"1"}])"),
         nullptr, "f", "", {}},
        {"no exist", text(R"("isField":1,"action":"default","value":[{"key":"l"},{"key":"f","value":"1"}])"), nullptr,
         "f", "", {}},
        {"three parts",
         text(R"("isField":1,"exist":1,"action":"default","value":[{"key":"l"},{"key":"f","value":"1"},{}])"), nullptr,
         "f", "", {}},
        {"one part", text(R"("isField":1,"exist":1,"action":"default","value":[{"key":"f","value":"1"}])"), nullptr,
         "f", "", {}},
        {"value that is text", text(R"("isField":1,"exist":1,"action":"default","value":"f")"), nullptr, "f", "", {}},
        {"value part that is no object", text(R"("isField":1,"exist":1,"action":"default","value":[{},"f"])"),
         nullptr, "f", "", {}},
        {"key that is no text", text(R"("isField":1,"exist":1,"action":"default","value":[{},{"key":5}])"), nullptr,
         "5", "", {}},
        {"the key matches with its case", text(R"("isField":1,)" + plain), nullptr, "F", "", {}},
        {"the key matches whole", text(R"("isField":1,)" + plain), nullptr, "ff", "", {}},
    });
}

// Every source gives a different number, so the list of values spells out the order in which the
// layout was scanned.
TEST(FieldLookup, ScanOrder) {
    // The header cell gives 1 through its "default" key, although its action says placeholder, and
    // the rows give 2 and 3. The std::string is needed because two string literals cannot be
    // joined with +.
    const std::string table = Table("[" + std::string(R"({"key":"default","type":"Text",)") +
                                        Binding("t", "placeholder", "", "1") + "}]",
                                    "[[" + Cell(Binding("t", "placeholder", "t")) + "]]");
    const std::string grid =
        R"({"id":2,"key":"g","type":"Grid","layout":[{"key":"c",)" + Binding("t", "default", "", "4") + "}]}";
    const std::string text = TextElement(Binding("t", "default", "", "5"));
    const char* data = R"({"items":[{"t":"2"},{"t":"3"}]})";
    // Three elements joined by commas but without brackets, to be put inside a layout array. Each
    // would add an 8 if its type were scanned.
    const std::string passedOver = R"({"id":3,"key":"x","type":"Time",)" + Binding("t", "default", "", "8") +
                                   R"(},{"id":4,"key":"x","type":"Barcode",)" + Binding("t", "default", "", "8") +
                                   R"(},{"id":5,"key":"x","type":"Image",)" + Binding("t", "default", "", "8") + "}";
    // In layout order the header gives 1, the rows 2 and 3, the grid 4 and the text 5; reversed,
    // the table's own 1, 2, 3 stay in order. An element without type, or an entry that is no
    // object, ends the scan and keeps what was found before it. A type that is present but no text
    // is merely passed over.
    ExpectLookups({
        {"elements in order", "[" + table + "," + grid + "," + text + "]", data, "t", "5", {1, 2, 3, 4, 5}},
        {"reversed elements", "[" + text + "," + grid + "," + table + "]", data, "t", "3", {5, 4, 1, 2, 3}},
        {"other types passed over", "[" + text + "," + passedOver + "]", data, "t", "5", {5}},
        {"an element without type stops the scan", "[" + grid + R"(,{"id":9,"key":"x"},)" + text + "]", data, "t",
         "4", {4}},
        {"an element without type first", R"([{"id":9,"key":"x"},)" + text + "]", data, "t", "", {}},
        {"a type that is no text is passed over", R"([{"id":9,"key":"x","type":null},)" + text + "]", data, "t", "5",
         {5}},
        {"an entry that is no object stops the scan", "[" + grid + ",5," + text + "]", data, "t", "4", {4}},
        {"a layout that is no array", "{\"a\":" + text + "}", data, "t", "", {}},
    });
}

// Data alone answers nothing, even when it has a member of that name: a field exists through its
// binding in the layout. The list is empty, not {0}.
TEST(FieldLookup, NoLayout) {
    Json data = Parse(R"({"t":"1"})");
    const FieldLookup lookup(nullptr, data.get(), FakeAnsi);
    EXPECT_EQ(lookup.LookupText("t"), "");
    EXPECT_EQ(lookup.LookupValues("t", true), Values{});
}

TEST(FindRule, StyleEntries) {
    Json styles = Parse(R"({
        "total": {"bold": 0, "rule": {"key": "total"}},
        "plain": {"bold": 0},
        "odd": {"rule": "total"}
    })");
    // Fetched straight from the document, because FindRule must return this very node and the
    // cases compare addresses.
    const cJSON* rule = cJSON_GetObjectItem(cJSON_GetObjectItem(styles.get(), "total"), "rule");
    // A null here would make the "total" cases expect null and pass without a rule being found.
    ASSERT_NE(rule, nullptr);
    struct Case {
        const char* key;
        const cJSON* rule;
    };
    // Entry names match without case, so "TOTAL" finds the same node. An entry without a rule, or
    // whose rule is text and no object, gives null just like a missing entry.
    const Case cases[] = {
        {"total", rule}, {"TOTAL", rule}, {"plain", nullptr}, {"odd", nullptr}, {"missing", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(FindRule(styles.get(), c.key), c.rule);
    }
    EXPECT_EQ(FindRule(nullptr, "total"), nullptr);
}

// The documents do not change during a rendering: each name is answered once
// and kept, and a formula met again is not expanded again.
TEST(FieldLookup, AnswersAreKeptForTheRendering) {
    Json layout = Parse("[" + Table("[]", "[[" + Cell(Binding("amount", "placeholder", "amount")) + "]]") + "]");
    Json data = Parse(R"({"items":[{"amount":"10"},{"amount":"20.5"}]})");
    int conversions = 0;
    // The converter counts its calls, which makes visible whether an answer was worked out again
    // or taken from what was kept.
    const FieldLookup fields(layout.get(), data.get(), [&conversions](const std::string& text) {
        ++conversions;
        return text;
    });
    EXPECT_EQ(fields.LookupValues("amount", true), (std::vector<double>{10, 20.5}));
    // One conversion for each of the two rows.
    EXPECT_EQ(conversions, 2);
    // Asked with the other flag, the kept numbers must serve again. The count of 3 further down
    // leaves no room for another conversion here.
    EXPECT_EQ(fields.LookupValues("amount", false), (std::vector<double>{10, 20.5}));
    EXPECT_EQ(fields.LookupText("amount"), "20.5");
    EXPECT_EQ(fields.LookupText("amount"), "20.5");
    EXPECT_EQ(conversions, 3);  // the text once more, for its own answer

    std::ostringstream trace;
    EXPECT_EQ(fields.Calculate("sum(#{amount})*2", trace), 61);
    EXPECT_EQ(fields.Calculate("sum(#{amount})*2", trace), 61);
    // Two calls, but one result and one expansion in the trace: the second call took the kept
    // result. (10 + 20.5) * 2 = 61.
    EXPECT_EQ(trace.str(), "61\n(10.000000+20.500000)*2=61.000000\n");
    // The sum used the numbers already kept for amount, so no text was converted again.
    EXPECT_EQ(conversions, 3);
}

TEST(MakeRuleLookups, RuleOverARendering) {
    // The field is called "member" but reads the data member "level", so a mix-up of the two names
    // would leave the condition without its text.
    Json layout = Parse("[" + TextElement(Binding("member", "placeholder", "level")) + "," +
                        Table("[]", "[[" + Cell(Binding("amount", "placeholder", "amount")) + "]]") + "]");
    // The condition of "total" depends on the field "member", which has a rule of its own.
    // Applying "total" therefore has to bring in the other rule as well.
    Json styles = Parse(R"({
        "member": {"rule": {"key": "member", "condRule": [{"detail": [], "action": {"reverse": 1}}]}},
        "total": {"rule": {"key": "total",
            "condRule": [{"judge": 1, "detail": [{"when": "member", "cond": "contain", "value": "VIP"}],
                          "action": {"bold": 1}}],
            "calcRule": {"formula": "sum(#{amount})*0.9", "sets": {"dot": -2, "way": "roud"}}}}
    })");
    Json data = Parse(R"({"level":"VIP member","items":[{"amount":"10"},{"amount":"20.5"}]})");
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(styles, nullptr);
    ASSERT_NE(data, nullptr);

    const FieldLookup fields(layout.get(), data.get(), FakeAnsi);
    const orva::model::MemberIndex styleIndex(styles.get());
    // Built last, since it joins the style index with the field answers; both must exist before it
    // and outlive the rule run.
    const orva::RuleLookups lookups = orva::MakeRuleLookups(styleIndex, fields);
    orva::RuleOutcomeMap map;
    std::ostringstream trace;
    const orva::RuleEnvironment environment{1700000000, FakeAnsi, trace};
    const auto outcome = orva::ApplyRule(FindRule(styles.get(), "total"), map, lookups, environment);

    ASSERT_TRUE(outcome.has_value());
    // The data text "VIP member" contains "VIP", so the condition holds and its action applies.
    EXPECT_EQ(outcome->bold, true);
    // Reverse belongs to the rule of "member". It is kept under that name in the map and must not
    // leak into the outcome of "total".
    EXPECT_EQ(outcome->reverse, std::nullopt);
    EXPECT_EQ(outcome->value, std::nullopt);
    EXPECT_EQ(outcome->calc, "27.45");  // (10 + 20.5) * 0.9
    ASSERT_EQ(map.count("member"), 1u);
    EXPECT_EQ(map.at("member").reverse, true);
    // The exact text also fixes the order: two map sizes, then the rounded result, then the
    // expanded formula.
    EXPECT_EQ(trace.str(),
              "map size :0\n\nmap size :0\n\n27.45\n(10.000000+20.500000)*0.9=27.450000\n");
}

// A condition and a sum over amounts written "1.234,50": read as the style
// document's "numbers" says, the condition holds and the sum is right;
// without it, as always, the leading numbers.
TEST(FieldLookup, NumbersOfTheStyleDocumentReadConditionsAndSums) {
    Json layout = Parse(R"([{"type":"Text","key":"price",)" + Binding("price", "placeholder", "price") + R"(}])");
    ASSERT_NE(layout, nullptr);
    Json data = Parse(R"({"price":"1.234,50 €"})");
    ASSERT_NE(data, nullptr);
    // Members without outer braces, so each case can add its own "numbers" behind them. The ~
    // delimiter is needed because the formula contains )" and would end a plain raw string early.
    const std::string rule = R"~("total": {"rule": {"key": "total",
        "condRule": [{"detail": [{"when": "price", "cond": ">", "value": "1000"}], "action": {"bold": 1}}],
        "calcRule": {"formula": "sum(#{price})", "sets": {"dot": -2, "way": "roud"}}}})~";
    struct Case {
        const char* name;
        std::string styles;
        std::optional<bool> bold;
        const char* calc;
        double value;
        bool whole;
    };
    // With the settings, "€ " is stripped, "." dropped as grouping and "," read as the decimal
    // sign: 1234.5 is above 1000, so bold is set and two decimals give "1234.50". Without them
    // reading stops at the comma: 1.234 is not above 1000, bold stays unset and the result is
    // "1.23". Since ",50 €" was left over, whole is false.
    const Case cases[] = {
        {"the document's numbers", "{" + rule + R"(,"numbers": {"decimal": ",", "grouping": ".", "strip": "€ "}})",
         true, "1234.50", 1234.5, true},
        {"the field's own entry", "{" + rule + R"(,"price": {"numbers": {"decimal": ",", "grouping": ".", "strip": "€ "}}})",
         true, "1234.50", 1234.5, true},
        {"without numbers", "{" + rule + "}", std::nullopt, "1.23", 1.234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json styles = Parse(c.styles);
        ASSERT_NE(styles, nullptr);
        const orva::model::MemberIndex styleIndex(styles.get());
        // The style index is the fourth argument here, which is how the number settings reach the
        // lookup. It is declared first and so outlives the lookup that points to it.
        const FieldLookup fields(layout.get(), data.get(), FakeAnsi, &styleIndex);
        const orva::RuleLookups lookups = orva::MakeRuleLookups(styleIndex, fields);
        orva::RuleOutcomeMap map;
        std::ostringstream trace;
        const orva::RuleEnvironment environment{1700000000, FakeAnsi, trace};
        const auto outcome = orva::ApplyRule(FindRule(styles.get(), "total"), map, lookups, environment);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->bold, c.bold);
        EXPECT_EQ(outcome->calc, c.calc);
        const auto number = fields.LastNumber("price");
        ASSERT_TRUE(number.has_value());
        // The text is kept as written in the data, whichever way its number was read.
        EXPECT_EQ(number->text, "1.234,50 €");
        EXPECT_EQ(number->value, c.value);
        EXPECT_EQ(number->whole, c.whole);
        // The list used for sums must agree with the number used for the condition.
        EXPECT_EQ(fields.LookupValues("price", true), Values{c.value});
    }
}

}  // namespace
