// Labelled fields, grids and item tables rendered by parseEsc, byte for byte.
#include "render/receipt/parse_esc.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;

using namespace orva::testing::esc;

struct Attributes {
    uint8_t color = 0, reverse = 0, size = 0, bold = 0;
};

// One cell of a printed row: GS ! 0, GS B 0, the left spaces, the attributes
// and the text (only when there is text), GS ! 0, GS B 0, the right spaces.
ByteList Cell(size_t left, const std::string& text, size_t right, Attributes a = {}) {
    ByteList bytes = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00};
    bytes.insert(bytes.end(), left, 0x20);
    if (!text.empty()) {
        const ByteList attributes = {0x1B, 0x72, uint8_t(a.color ? 0x31 : 0x30), 0x1D, 0x42, a.reverse,
                                     0x1D, 0x21, a.size,  0x1B, 0x45, a.bold};
        bytes.insert(bytes.end(), attributes.begin(), attributes.end());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    const ByteList reset = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00};
    bytes.insert(bytes.end(), reset.begin(), reset.end());
    bytes.insert(bytes.end(), right, 0x20);
    return bytes;
}

class ReceiptRows : public ::testing::Test {
protected:
    // A receipt of 80 mm; the rules' lines go to console when given.
    ByteList Receipt(const std::string& layout, const std::string& styles, const std::string& data = "{}",
                     std::ostream* console = nullptr) {
        return RenderReceipt(layout, styles, data, 80, console);
    }
};

// A "Text" field element: {"key":"f", ...} with its label part keyed "fl".
std::string FieldElement(const std::string& action, const std::string& visibility = "\"exist\":1,\"isFieldShow\":1",
                         const std::string& value = R"([{"key":"fl","value":"Name:"},{"key":"fv","value":"dflt"}])") {
    return Element("f", "Text", action, "\"isField\":1," + visibility + ",\"innerField_unique\":\"name\",\"value\":" + value);
}

TEST_F(ReceiptRows, TextFieldElements) {
    const std::string shown = "{\"f\":" + Style() + ",\"fl\":{\"displayValue\":0}}";
    const std::string hidden = "{\"f\":" + Style() + ",\"fl\":{\"displayValue\":1}}";
    struct Case {
        const char* name;
        std::string element;
        std::string styles;
        std::string data;
        ByteList expected;
    };
    const Case cases[] = {
        // Label ratio 5/48, value ratio 43/48; line spacing trunc(32 * 2 * 1.2) first.
        {"label and value", FieldElement("placeholder"), shown, R"({"name":"Li"})",
         Cat({Spacing(76), Cell(0, "Name:", 0), Cell(0, "Li", 41), kCrLf})},
        // A label style without "displayValue", or no label style at all, shows the label.
        {"label style without displayValue", FieldElement("placeholder"), "{\"f\":" + Style() + ",\"fl\":{}}",
         R"({"name":"Li"})", Cat({Spacing(76), Cell(0, "Name:", 0), Cell(0, "Li", 41), kCrLf})},
        {"no label style", FieldElement("placeholder"), "{\"f\":" + Style() + "}", R"({"name":"Li"})",
         Cat({Spacing(76), Cell(0, "Name:", 0), Cell(0, "Li", 41), kCrLf})},
        {"empty label text is not shown", FieldElement("placeholder", "\"exist\":1,\"isFieldShow\":1",
                                                       R"([{"key":"fl","value":""},{"key":"fv"}])"),
         shown, R"({"name":"Li"})", Cat({Spacing(76), Cell(0, "Li", 46), kCrLf})},
        {"no label, no data: only the spacing", FieldElement("placeholder"), hidden, "{}", Spacing(76)},
        {"no label, default value", FieldElement("default"), hidden, "{}", Cat({Spacing(76), Cell(0, "dflt", 44), kCrLf})},
        {"not shown", FieldElement("placeholder", "\"exist\":1,\"isFieldShow\":0"), shown, R"({"name":"Li"})", {}},
        {"not existing", FieldElement("placeholder", "\"exist\":0,\"isFieldShow\":1"), shown, R"({"name":"Li"})", {}},
        {"value not two parts: an empty line", FieldElement("placeholder", "\"exist\":1,\"isFieldShow\":1", "[{}]"),
         shown, R"({"name":"Li"})", Cat({Spacing(76), kCrLf})},
        // "isWhole" pads the value to its column of trunc(48 * 43/48) = 43, right-aligned by the
        // style's align code; the cell then has no room left for spaces of its own.
        {"whole width, right", FieldElement("placeholder"),
         "{\"f\":" + Style("\"isWhole\":1", 0, "1.2", 2) + ",\"fl\":{\"displayValue\":0}}", R"({"name":"Li"})",
         Cat({Spacing(76), Cell(0, "Name:", 0), Cell(0, std::string(41, ' ') + "Li", 0), kCrLf})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt("[" + c.element + "]", c.styles, c.data), Cat({kInit, c.expected, kCr}));
    }
}

TEST_F(ReceiptRows, Grids) {
    // All cells empty: nothing printed, no line end.
    EXPECT_EQ(Receipt(R"([{"id":1,"key":"g","title":"t","type":"Grid","action":"default",
                          "layout":[{"key":"c1","isNull":1},{"key":"c2","isNull":1}]}])",
                      "{\"g\":" + Style() + ",\"c1\":{\"ratio\":0.5},\"c2\":{\"ratio\":0.5}}"),
              Cat({kInit, kCr}));
    // A grid layout that is not an array: only the line end.
    EXPECT_EQ(Receipt(R"([{"id":1,"key":"g","title":"t","type":"Grid","action":"default","layout":{}}])",
                      "{\"g\":" + Style() + "}"),
              Cat({kInit, kCrLf, kCr}));

    // A plain cell and a field cell; the spacing is the largest contribution:
    // plain 32*(0+2)*1 = 64, label 32*(1+2)*2 = 192 (no "fontSize": 1), value 32*3*1 = 96.
    const std::string layout = R"([{"id":1,"key":"g","title":"t","type":"Grid","action":"default","layout":[
        {"key":"g1","action":"default","value":"Qty"},
        {"key":"g2","isField":1,"exist":1,"isFieldShow":1,"action":"placeholder","innerField_unique":"qty",
         "value":[{"key":"gl","value":"x"},{"key":"gv"}]}]}])";
    const std::string styles = "{\"g\":" + Style() + R"(,"g1":{"ratio":0.5,"row_height":"1","fontSize":0},
        "g2":{"ratio":0.5},"gl":{"displayValue":0,"row_height":"2"},"gv":{"row_height":"1","align":2,"bold":1}})";
    // Widths: 24 for "Qty", 1 for the label (1/48 of the line), 48 - 25 = 23 for the value.
    EXPECT_EQ(Receipt(layout, styles, R"({"qty":"3"})"),
              Cat({kInit, Spacing(0xC0), Cell(0, "Qty", 21), Cell(0, "x", 0), Cell(22, "3", 0, {0, 0, 0, 1}), kCrLf,
                   kCr}));
}

// A table with a header, two lines per row and three rows.
const std::string kTable = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
    "tableName":"items","layout":{"title":[{"key":"h1","type":"Text","value":"Item"}],
    "columns":[[{"key":"a","type":"Text","action":"placeholder"}],[{"key":"b","type":"Text","action":"placeholder"}]]}}])";
const std::string kTableStyles =
    "{\"t\":" + Style() + R"(,"h1":{"ratio":1,"row_height":"1"},"a":{"ratio":1,"row_height":"1"},
    "b":{"ratio":1,"row_height":"1"}})";

TEST_F(ReceiptRows, TableLinesAndRows) {
    // Spacing 32*(1+2)*1 = 96 for every line. CR LF between a row's lines, none after its last
    // line; the element's line end after the last row.
    const ByteList header = Cat({Spacing(0x60), Cell(0, "Item", 44), kCrLf});
    auto row = [](const char* a, const char* b) {
        return Cat({Spacing(0x60), Cell(0, a, 47), kCrLf, Spacing(0x60), Cell(0, b, 47)});
    };
    EXPECT_EQ(Receipt(kTable, kTableStyles,
                      R"({"items":[{"a":"1","b":"x"},{"a":"2","b":"y"},{"a":"3","b":"z"}]})"),
              Cat({kInit, header, row("1", "x"), row("2", "y"), row("3", "z"), kCrLf, kCr}));

    struct Case {
        const char* name;
        const char* data;
        ByteList after;  // what follows the header
    };
    const Case cases[] = {
        {"rows missing: no line end", "{}", {}},
        {"rows not an array: the line end", R"({"items":"none"})", kCrLf},
        {"no rows: no line end", R"({"items":[]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt(kTable, kTableStyles, c.data), Cat({kInit, header, c.after, kCr}));
    }
}

TEST_F(ReceiptRows, RowCellsWithoutTheirData) {
    const std::string layout = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
        "tableName":"items","layout":{"title":[],"columns":[[
          {"key":"a","type":"Text","action":"placeholder"},{"key":"b","type":"Text","action":"placeholder"}]]}}])";
    const std::string styles = "{\"t\":" + Style() + R"(,"a":{"ratio":0.5,"row_height":"1"},
        "b":{"ratio":0.5,"row_height":"1"}})";
    // The first row has one printable cell; the second none: it is not printed, and the
    // element ends without its line end.
    EXPECT_EQ(Receipt(layout, styles, R"({"items":[{"a":"1"},{}]})"),
              Cat({kInit, Spacing(0x60), Cell(0, "1", 23), Cell(0, "", 24), kCr}));
}

// A table with one header field cell ("hf", its label part "hl", its value part "hv") and no rows.
std::string HeaderFieldTable(const std::string& label) {
    return R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder","tableName":"items",
        "layout":{"title":[{"key":"hf","type":"Text","isField":1,"exist":1,"isFieldShow":1,
        "innerField_unique":"shop","value":[{"key":"hl","value":")" +
           label + R"("},{"key":"hv"}]}],"columns":[]}}])";
}

TEST_F(ReceiptRows, HeaderFieldCells) {
    // The label (17/48 of the line) is wider than its cell (1/4): it gets the cell's share, 12
    // columns, and is cut (labels in tables do not wrap). The value's share is 0, but as the last
    // cell it takes the rest of the line. Header values keep their TABs until printing blanks them.
    EXPECT_EQ(Receipt(HeaderFieldTable("A very long label"),
                      "{\"t\":" + Style() + R"(,"hf":{"ratio":0.25},"hl":{"displayValue":0},"hv":{"row_height":"1"}})",
                      R"({"shop":"S\tT"})"),
              Cat({kInit, Spacing(0x60), Cell(0, "A very long ", 0), Cell(0, "S T", 33), kCrLf, kCr}));

    // A rule outcome that sets bold but not reverse: bold from the outcome, reverse from the style.
    const std::string styles = "{\"t\":" + Style() + R"(,"hf":{"ratio":1},"hl":{"displayValue":1},
        "hv":{"row_height":"1","reverse":1,"rule":{"key":"hv","condRule":[{"detail":[],"action":{"bold":1}}]}}})";
    EXPECT_EQ(Receipt(HeaderFieldTable("L"), styles, R"({"shop":"S"})"),
              Cat({kInit, Spacing(0x60), Cell(0, "S", 47, {0, 1, 0, 1}), kCrLf, kCr}));
}

TEST_F(ReceiptRows, CalculationOverATableColumn) {
    // Row cells bound to the field "amount" (the lookups read a row cell's own "action"); a total
    // field whose rule sums them, a refund included.
    const std::string layout = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
        "tableName":"items","layout":{"title":[],"columns":[[{"key":"c","type":"Text","action":"placeholder","isField":1,"exist":1,
        "isFieldShow":1,"innerField_unique":"amount","value":[{"key":"cl","value":""},{"key":"amount"}]}]]}},
        {"id":2,"key":"total","title":"t","type":"Text","action":"default","isField":1,"exist":1,"isFieldShow":1,
         "value":[{"key":"tl","value":"Total"},{"key":"sum","value":"?"}]}])";
    const std::string styles = "{\"t\":" + Style() + R"(,"c":{"ratio":1},"cl":{"displayValue":1},
        "amount":{"row_height":"1"},"tl":{"displayValue":0},
        "total":)" + Style("\"rule\":{\"key\":\"sum\",\"calcRule\":{\"formula\":\"sum(#{amount})\","
                           "\"sets\":{\"dot\":-2,\"way\":\"roud\"}}}") + "}";
    const ByteList bytes = Receipt(layout, styles, R"({"items":[{"amount":"10.5"},{"amount":"4.5"},{"amount":"-2"}]})");
    // "Total" takes 5/48 of the line, the calculated text the remaining 43 columns.
    const ByteList total = Cat({Spacing(76), Cell(0, "Total", 0), Cell(0, "13.00", 38), kCrLf, kCr});
    ASSERT_GE(bytes.size(), total.size());
    EXPECT_EQ(ByteList(bytes.end() - total.size(), bytes.end()), total);
}

TEST_F(ReceiptRows, AnOutcomeIsComputedOncePerRendering) {
    // Two fields with the same key: the second reuses the first one's outcome. Every evaluation
    // writes its "map size :" line to the console.
    const std::string field = R"({"id":1,"key":"e","title":"t","type":"Text","action":"default","isField":1,
        "exist":1,"isFieldShow":1,"value":[{"key":"el","value":""},{"key":"total","value":"x"}]})";
    const std::string styles =
        "{\"e\":" + Style("\"rule\":{\"key\":\"total\",\"calcRule\":{\"formula\":\"1+2\"," "\"sets\":{\"way\":\"roud\"}}}") +
        "}";
    std::ostringstream lines;
    const ByteList bytes = Receipt("[" + field + "," + field + "]", styles, "{}", &lines);
    const std::string console = lines.str();
    const ByteList line = Cat({Spacing(76), Cell(0, "3.00", 44), kCrLf});
    EXPECT_EQ(bytes, Cat({kInit, line, line, kCr}));
    EXPECT_EQ(console.find("map size :"), console.rfind("map size :"));
    EXPECT_NE(console.find("map size :0"), std::string::npos);
}

// A table of rows "items" with a name cell and an amount cell computed by formula (no
// "formula": the amount member is printed as it is), each half the line.
std::string ComputedTable(const std::string& formula) {
    const std::string amount = formula.empty() ? "" : ",\"formula\":\"" + formula + "\"";
    return R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder","tableName":"items",
        "layout":{"title":[],"columns":[[{"key":"name","type":"Text","action":"placeholder"},
        {"key":"amount","type":"Text","action":"placeholder")" + amount + "}]]}}]";
}

std::string ComputedStyles(const std::string& sets = "") {
    return "{\"t\":" + Style() + R"(,"name":{"ratio":0.5,"row_height":"1"},"amount":{"ratio":0.5,"row_height":"1")" +
           (sets.empty() ? "" : ",\"sets\":" + sets) + "}}";
}

TEST_F(ReceiptRows, RowFormulasComputeEachRowAndRoundAsTheCellsStyleSays) {
    // A row's one line; rows follow each other without a line end, the element ends with one.
    auto line = [](const std::string& name, const std::string& amount) {
        return Cat({Spacing(0x60), Cell(0, name, 24 - name.size()), Cell(0, amount, 24 - amount.size())});
    };
    struct Case {
        const char* name;
        std::string formula;
        std::string sets;
        const char* data;
        ByteList expected;
    };
    const Case cases[] = {
        {"two decimals without sets", "#{qty}*#{price}", "",
         R"({"items":[{"name":"Tea","qty":"2","price":"3.20"},{"name":"Cake","qty":3,"price":2.75}]})",
         Cat({kInit, line("Tea", "6.40"), line("Cake", "8.25"), kCrLf, kCr})},
        {"half away from zero on the first dropped digit", "#{qty}*#{price}", "",
         R"({"items":[{"name":"A","qty":"1","price":"1.005"}]})", Cat({kInit, line("A", "1.01"), kCrLf, kCr})},
        {"no decimals, down", "#{qty}*#{price}", R"({"dot":0,"way":"down"})",
         R"({"items":[{"name":"A","qty":"3","price":"2.75"}]})", Cat({kInit, line("A", "8"), kCrLf, kCr})},
        {"one decimal, up", "#{qty}*#{price}", R"({"dot":-1,"way":"up"})",
         R"({"items":[{"name":"A","qty":"3","price":"2.75"}]})", Cat({kInit, line("A", "8.3"), kCrLf, kCr})},
        {"member names without regard to case; a missing one is 0", "#{QTY}*#{price}+#{tip}", "",
         R"({"items":[{"name":"A","qty":"2","price":"1.5"}]})", Cat({kInit, line("A", "3.00"), kCrLf, kCr})},
        {"a formula that cannot be evaluated prints nothing", "#{qty}*", "",
         R"({"items":[{"name":"A","qty":"2"}]})", Cat({kInit, line("A", ""), kCrLf, kCr})},
        {"the row's own amount is passed over", "#{qty}*#{price}", "",
         R"({"items":[{"name":"A","qty":"2","price":"2","amount":"99"}]})",
         Cat({kInit, line("A", "4.00"), kCrLf, kCr})},
        {"without formula the amount member prints as today", "", "",
         R"({"items":[{"name":"A","qty":"2","price":"2","amount":"99"}]})", Cat({kInit, line("A", "99"), kCrLf, kCr})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt(ComputedTable(c.formula), ComputedStyles(c.sets), c.data), c.expected);
    }
}

// A row's amounts written as the shop writes them are read with the style's
// "numbers" before the formula computes, as the rules read them.
TEST_F(ReceiptRows, RowFormulasReadAmountsAsTheStylesNumbersSay) {
    auto line = [](const std::string& name, const std::string& amount) {
        return Cat({Spacing(0x60), Cell(0, name, 24 - name.size()), Cell(0, amount, 24 - amount.size())});
    };
    const char* data = R"({"items":[{"name":"Tea","qty":"2","price":"6,40 €"},{"name":"Box","qty":"1","price":"1.234,50"}]})";
    const std::string numbers = R"("numbers":{"decimal":",","grouping":".","strip":"€ "})";
    // On the style document, and on the cell's own entry.
    std::string atTop = ComputedStyles();
    atTop = atTop.substr(0, atTop.size() - 1) + "," + numbers + "}";
    std::string onCell = ComputedStyles();
    onCell.replace(onCell.find(R"("amount":{)") + 10, 0, numbers + ",");
    for (const std::string& styles : {atTop, onCell}) {
        SCOPED_TRACE(styles);
        EXPECT_EQ(Receipt(ComputedTable("#{qty}*#{price}"), styles, data),
                  Cat({kInit, line("Tea", "12.80"), line("Box", "1234.50"), kCrLf, kCr}));
    }
    // Without "numbers" each is read up to its first comma or stop, as before.
    EXPECT_EQ(Receipt(ComputedTable("#{qty}*#{price}"), ComputedStyles(), data),
              Cat({kInit, line("Tea", "12.00"), line("Box", "1.23"), kCrLf, kCr}));
}

TEST_F(ReceiptRows, AggregatesSumTheAmountsRowFormulasPrint) {
    // Each amount rounded to one decimal before the total adds them: 0.35 -> 0.4, 0.45 -> 0.5.
    const std::string total = R"(,{"id":2,"key":"total","title":"t","type":"Text","action":"default","isField":1,
        "exist":1,"isFieldShow":1,"value":[{"key":"tl","value":"Total"},{"key":"sum","value":"?"}]}])";
    std::string layout = ComputedTable("#{qty}*#{price}");
    layout = layout.substr(0, layout.size() - 1) + total;
    std::string styles = ComputedStyles(R"({"dot":-1,"way":"roud"})");
    styles = styles.substr(0, styles.size() - 1) + R"(,"tl":{"displayValue":0},"total":)" +
             Style("\"rule\":{\"key\":\"sum\",\"calcRule\":{\"formula\":\"sum(#{amount})\","
                   "\"sets\":{\"dot\":-2,\"way\":\"roud\"}}}") + "}";
    const ByteList bytes =
        Receipt(layout, styles,
                R"({"items":[{"name":"A","qty":"1","price":"0.35"},{"name":"B","qty":"1","price":"0.45"}]})");
    const ByteList printed = Cat({Spacing(76), Cell(0, "Total", 0), Cell(0, "0.90", 39), kCrLf, kCr});
    ASSERT_GE(bytes.size(), printed.size());
    EXPECT_EQ(ByteList(bytes.end() - printed.size(), bytes.end()), printed);
}

}  // namespace
