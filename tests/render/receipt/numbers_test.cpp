// Amounts as shops write them ("6,40 €", "1.234,50") summed by a table's
// total: read as the style document's "numbers" says, or, without it, as
// always and reported as data.number_read_as. Printed texts never change.
#include "render/receipt/parse_esc.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/finding.h"
#include "support/esc_bytes.h"
#include "support/findings_context.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;
using orva::Finding;

// A table of rows whose cells "c" print each row's "amount", and a total
// field whose rule sums them to two decimals.
constexpr char kLayout[] = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
    "tableName":"items","layout":{"title":[],"columns":[[{"key":"c","type":"Text","action":"placeholder","isField":1,
    "exist":1,"isFieldShow":1,"innerField_unique":"amount","value":[{"key":"cl","value":""},{"key":"amount"}]}]]}},
    {"id":2,"key":"total","title":"t","type":"Text","action":"default","isField":1,"exist":1,"isFieldShow":1,
     "value":[{"key":"tl","value":"Total"},{"key":"sum","value":"?"}]}])";

// The style document: the table, its cell (with cellExtra), the total's rule,
// and documentExtra as further members of the document.
std::string Styles(const std::string& documentExtra, const std::string& cellExtra = "") {
    std::string styles = "{\"t\":" + Style() + R"(,"c":{"ratio":1)" + (cellExtra.empty() ? "" : "," + cellExtra) +
                         R"(},"cl":{"displayValue":1},"amount":{"row_height":"1"},"tl":{"displayValue":0},"total":)" +
                         Style("\"rule\":{\"key\":\"sum\",\"calcRule\":{\"formula\":\"sum(#{amount})\","
                               "\"sets\":{\"dot\":-2,\"way\":\"roud\"}}}");
    if (!documentExtra.empty()) styles += "," + documentExtra;
    return styles + "}";
}

// The items of the data, one row a text.
std::string Items(const std::vector<std::string>& amounts) {
    std::string data = R"({"items":[)";
    for (size_t i = 0; i < amounts.size(); ++i) data += std::string(i > 0 ? "," : "") + R"({"amount":")" + amounts[i] + "\"}";
    return data + "]}";
}

// A cell of plain text at the line's left: GS ! 0, GS B 0, the colour, reverse,
// size and bold switched off, the text, GS ! 0, GS B 0 and right blanks.
ByteList Cell(const std::string& text, size_t right) {
    const ByteList opening = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00, 0x1B, 0x72, 0x30, 0x1D, 0x42, 0x00,
                              0x1D, 0x21, 0x00, 0x1B, 0x45, 0x00};
    const ByteList closing = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00};
    return Cat({opening, ByteList(text.begin(), text.end()), closing, ByteList(right, 0x20)});
}

// The total's line: "Total" in 5 of the 48 columns, the sum in the other 43.
ByteList TotalLine(const std::string& sum) {
    return Cat({Spacing(76), Cell("Total", 0), Cell(sum, 43 - sum.size()), kCrLf, kCr});
}

// The bytes of the rendering, and its findings in found.
ByteList Render(const std::string& styles, const std::string& data, std::vector<Finding>& found) {
    orva::RenderContext context = TestContext();
    context.findings = [&found](Finding finding) { found.push_back(std::move(finding)); };
    return parseEsc(ParseJson(kLayout).get(), ParseJson(styles).get(), ParseJson(data).get(), 80, context);
}

constexpr char kComma[] = R"("numbers":{"decimal":",","grouping":".","strip":"€$£¥ "})";

struct NumbersCase {
    const char* name;
    std::string styles;
    std::vector<std::string> amounts;
    std::string sum;                    // the total as printed
    std::vector<std::string> readAs;    // the message part of each data.number_read_as, in order
};

TEST(ReceiptNumbers, AmountsAreReadAsTheStyleDocumentsNumbersSayOrReported) {
    const NumbersCase cases[] = {
        {"decimal commas, grouping points and a euro sign", Styles(kComma), {"6,40 €", "1.234,50"}, "1240.90", {}},
        {"the same without numbers, as always", Styles(""), {"6,40 €", "1.234,50"}, "7.23",
         {"the text \"6,40 €\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 6 ",
          "the text \"1.234,50\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number "
          "1.234 "}},
        {"numbers of the cell's own style entry", Styles("", R"("numbers":{"decimal":",","grouping":".","strip":"€ "})"),
         {"6,40 €", "1.234,50"}, "1240.90", {}},
        {"the cell's entry before the document's", Styles(kComma, R"("numbers":{"grouping":",","strip":"€"})"),
         {"€2.50", "1,234.50"}, "1237.00", {}},
        {"currency signs and grouping commas without numbers", Styles(""), {"€2.50", "1,234.50"}, "1.00",
         {"the text \"€2.50\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 0 ",
          "the text \"1,234.50\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 1 "}},
        {"a text numbers does not read in full", Styles(kComma), {"6,40 EUR", "2"}, "8.40",
         {"the text \"6,40 EUR\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 6.4 "}},
        {"the same text in two rows, reported once", Styles(""), {"6,40", "6,40"}, "12.00",
         {"the text \"6,40\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 6 "}},
        {"plain numbers", Styles(""), {"12.80", "-3", "1e3", " 7 ", "+.5", ""}, "1017.30", {}},
        {"a style entry keyed numbers is no number format", Styles(R"("numbers":{"row_height":"1"})"),
         {"6,40"}, "6.00",
         {"the text \"6,40\" of the field \"amount\", which the formula \"sum(#{amount})\" reads, is read as the number 6 "}},
    };
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> found;
        const ByteList bytes = Render(c.styles, Items(c.amounts), found);
        EXPECT_EQ(bytes, RenderReceipt(kLayout, c.styles, Items(c.amounts)));  // findings change no byte
        const ByteList total = TotalLine(c.sum);
        ASSERT_GE(bytes.size(), total.size());
        EXPECT_EQ(ByteList(bytes.end() - total.size(), bytes.end()), total);
        ASSERT_EQ(found.size(), c.readAs.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectFinding(found[i], 1, "data.number_read_as", "total", "innerJson[1]", c.readAs[i]);
            EXPECT_NE(found[i].message.find("give the style document \"numbers\""), std::string::npos);
        }
    }
}

TEST(ReceiptNumbers, PrintedAmountsStayAsTheDataWritesThem) {
    // The rows print "6,40 €" and "1.234,50" with and without "numbers": only the total differs.
    const std::string data = Items({"6,40 €", "1.234,50"});
    const ByteList read = RenderReceipt(kLayout, Styles(kComma), data);
    const ByteList asAlways = RenderReceipt(kLayout, Styles(""), data);
    const ByteList readTotal = TotalLine("1240.90");
    const ByteList asAlwaysTotal = TotalLine("7.23");
    ASSERT_GE(read.size(), readTotal.size());
    ASSERT_GE(asAlways.size(), asAlwaysTotal.size());
    EXPECT_EQ(ByteList(read.begin(), read.end() - readTotal.size()),
              ByteList(asAlways.begin(), asAlways.end() - asAlwaysTotal.size()));
    // "6,40 €" in the printer's code page (GBK writes the euro sign 0x80).
    const ByteList row = {'6', ',', '4', '0', ' ', 0x80};
    EXPECT_NE(std::search(read.begin(), read.end(), row.begin(), row.end()), read.end());
}

}  // namespace
