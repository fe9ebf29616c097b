// Documents of malicious size through get_command: each renders, or fails
// with a status, and nothing crashes or grows without bound.
#include "orva_pos_sdk.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/base64_text.h"
#include "fixtures/tiny_png.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;

// The status, and the bytes of a success.
struct Rendering {
    int status;
    ByteList bytes;
};

class Limits : public ::testing::Test {
protected:
    ScratchDir dir;

    Rendering Render(const std::string& record, const std::string& data, size_t outSize = size_t(64) << 20) {
        dir.Put("G#N", record);
        std::vector<char> out(outSize, '\0');
        const int status = get_command("G", data.data(), int(data.size()), "N", out.data(), int(out.size()));
        return {status, status == 0 ? FromHex(out.data()) : ByteList{}};
    }
    Rendering Receipt(const std::string& layout, const std::string& styles, const std::string& data = "{}") {
        return Render(Record("ESC", "80", layout, styles), data);
    }
};

std::string Nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

const std::string kTextStyles = "{\"k\":" + Style() + "}";

// A plain text element printing its own value.
std::string TextElement(const std::string& value) {
    return Element("k", "Text", "default", "\"value\":\"" + value + "\"");
}

// The bytes of one plain text element with the style above: its six
// attribute commands, the text, CR LF.
ByteList TextBytes(const std::string& text) {
    return Cat({{0x1B, 0x45, 0x00, 0x1B, 0x72, 0x30, 0x1B, 0x61, 0x00, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x33,
                 0x4C},
                Ascii(text),
                {0x0D, 0x0A}});
}

// How often needle stands in the bytes.
size_t Occurrences(const ByteList& bytes, const std::string& needle) {
    const std::string text(bytes.begin(), bytes.end());
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Table data: rows items of name "item" and amount "1.5".
std::string ItemRows(int rows) {
    std::string data = "{\"items\":[";
    for (int i = 0; i < rows; ++i) data += std::string(i ? "," : "") + R"({"name":"item","amount":"1.5"})";
    return data + "]}";
}

const ByteList kInit = {0x1B, 0x40};
const ByteList kCr = {0x0D};

TEST_F(Limits, JsonNestingUpToCJsonsLimit) {
    // cJSON reads 1000 levels of arrays and objects and refuses a text that goes deeper.
    struct Case {
        const char* name;
        size_t depth;
        bool parses;
    };
    const Case cases[] = {
        {"1000 levels", 1000, true},
        {"1001 levels", 1001, false},
        {"100000 levels", 100000, false},
    };
    const ByteList empty = Cat({kInit, kCr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Data: the receipt is rendered, or empty when the data is not read.
        Rendering data = Receipt("[]", "{}", Nested(c.depth));
        EXPECT_EQ(data.status, c.parses ? 0 : 1);  // a text that does not read is the JSON status
        EXPECT_EQ(data.bytes, c.parses ? empty : ByteList{});
        // Layout: a nested array is no element and prints nothing.
        Rendering layout = Receipt(Nested(c.depth), "{}");
        EXPECT_EQ(layout.status, c.parses ? 0 : 1);  // a text that does not read is the JSON status
        EXPECT_EQ(layout.bytes, c.parses ? empty : ByteList{});
        // Style document: "k" holds the nesting.
        Rendering style = Receipt("[]", "{\"k\":" + Nested(c.depth - 1) + "}");
        EXPECT_EQ(style.status, c.parses ? 0 : 1);  // a text that does not read is the JSON status
        EXPECT_EQ(style.bytes, c.parses ? empty : ByteList{});
        // The record itself: one that does not read is no record.
        const std::string record = R"({"command":"ESC","width":"80","innerJson":"[]","innerStyleJson":"{}","x":)" +
                                   Nested(c.depth - 1) + "}";
        Rendering stored = Render(record, "{}");
        EXPECT_EQ(stored.status, c.parses ? 0 : 999);
        EXPECT_EQ(stored.bytes, c.parses ? empty : ByteList{});
    }
}

TEST_F(Limits, HundredThousandElements) {
    constexpr size_t kElements = 100000;
    std::string layout = "[";
    for (size_t i = 0; i < kElements; ++i) layout += (i ? "," : "") + TextElement("x");
    layout += "]";
    const Rendering shared = Receipt(layout, kTextStyles);
    ASSERT_EQ(shared.status, 0);
    EXPECT_EQ(shared.bytes.size(), kInit.size() + kElements * TextBytes("x").size() + kCr.size());

    // Every element with a style entry of its own.
    std::string own = "[";
    std::string styles = "{";
    for (size_t i = 0; i < kElements; ++i) {
        const std::string key = "k" + std::to_string(i);
        own += (i ? "," : "") + Element(key, "Text", "default", "\"value\":\"x\"");
        styles += (i ? ",\"" : "\"") + key + "\":" + Style();
    }
    own += "]";
    styles += "}";
    const Rendering separate = Receipt(own, styles);
    ASSERT_EQ(separate.status, 0);
    EXPECT_EQ(separate.bytes, shared.bytes);

    // Every element printing a data member of its own.
    std::string bound = "[";
    std::string data = "{";
    for (size_t i = 0; i < kElements; ++i) {
        const std::string key = "k" + std::to_string(i);
        bound += (i ? "," : "") + Element(key, "Text", "placeholder");
        data += (i ? ",\"" : "\"") + key + "\":\"x\"";
    }
    bound += "]";
    data += "}";
    const Rendering placeholders = Receipt(bound, styles, data);
    ASSERT_EQ(placeholders.status, 0);
    EXPECT_EQ(placeholders.bytes, shared.bytes);
}

TEST_F(Limits, FiftyThousandFieldsWithRules) {
    // Each field's rule makes it bold when the next field reads "x".
    constexpr size_t kFields = 50000;
    std::string layout = "[";
    std::string styles = "{\"l\":{\"displayValue\":1}";
    for (size_t i = 0; i < kFields; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = std::to_string((i + 1) % kFields);
        layout += (i ? "," : "") + Element("e" + n, "Text", "default",
                                           R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"l","value":""},
                                              {"key":"v)" + n + R"(","value":"x"}])");
        styles += ",\"e" + n + "\":" +
                  Style(R"("rule":{"key":"v)" + n + R"(","condRule":[{"detail":[{"when":"v)" + next +
                        R"(","cond":"==","value":"x"}],"action":{"bold":1}}]})");
    }
    layout += "]";
    styles += "}";
    const Rendering fields = Receipt(layout, styles);
    ASSERT_EQ(fields.status, 0);
    EXPECT_EQ(Occurrences(fields.bytes, "\x1B\x45\x01x"), kFields);
}

TEST_F(Limits, ThousandRowTableWithATotal) {
    constexpr int kRows = 1000;
    const std::string layout = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
        "tableName":"items","layout":{"title":[],"columns":[[{"key":"name","type":"Text","action":"placeholder"},
        {"key":"cell","type":"Text","action":"placeholder","isField":1,"exist":1,"isFieldShow":1,
         "innerField_unique":"amount","value":[{"key":"al","value":""},{"key":"amount","value":""}]}]]}},)" +
                               Element("total", "Text", "default",
                                       R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"tl","value":"T:"},
                                          {"key":"tv","value":""}])") +
                               "]";
    const std::string styles =
        "{\"t\":" + Style() + R"(,"name":{"ratio":0.5},"cell":{"ratio":0.5},"al":{"displayValue":1},
        "tl":{"displayValue":0},"total":)" +
        Style(R"J("rule":{"key":"tv","calcRule":{"formula":"sum(#{amount})","sets":{"dot":-2,"way":"roud"}}})J") + "}";
    const Rendering table = Receipt(layout, styles, ItemRows(kRows));
    ASSERT_EQ(table.status, 0);
    EXPECT_EQ(Occurrences(table.bytes, "item"), size_t(kRows));
    EXPECT_EQ(Occurrences(table.bytes, std::string("\x1B\x45\x00", 3) + "1500.00"), 1u);
}

TEST_F(Limits, TenMegabyteDataText) {
    const std::string big(10u << 20, 'x');
    // Ten megabytes that no element uses.
    Rendering unused = Receipt("[" + TextElement("a") + "]", kTextStyles, "{\"pad\":\"" + big + "\"}");
    ASSERT_EQ(unused.status, 0);
    EXPECT_EQ(unused.bytes, Cat({kInit, TextBytes("a"), kCr}));
    // Ten megabytes printed: rendered whole when the buffer takes them.
    const std::string placeholder = "[" + Element("k", "Text", "placeholder") + "]";
    Rendering printed = Receipt(placeholder, kTextStyles, "{\"k\":\"" + big + "\"}");
    ASSERT_EQ(printed.status, 0);
    EXPECT_EQ(printed.bytes, Cat({kInit, TextBytes(big), kCr}));
    // A ten-megabyte text that is not JSON.
    Rendering broken = Receipt(placeholder, kTextStyles, "{\"k\":\"" + big);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.bytes, ByteList{});
}

// A table of rows whose amount cell carries a rule keyed apart from the cell,
// so that every row applies it again: a sum over the whole column each time.
TEST_F(Limits, RuleInEveryRowOfALongTable) {
    constexpr int kRows = 16000;
    const std::string layout = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
        "tableName":"items","layout":{"title":[],"columns":[[{"key":"name","type":"Text","action":"placeholder"},
        {"key":"cell","type":"Text","action":"placeholder","isField":1,"exist":1,"isFieldShow":1,
         "innerField_unique":"amount","value":[{"key":"al","value":""},{"key":"amount","value":""}]}]]}}])";
    const std::string styles = "{\"t\":" + Style() + R"J(,"name":{"ratio":0.5},"cell":{"ratio":0.5},
        "al":{"displayValue":1},"amount":{"rule":{"key":"other","calcRule":{"formula":"sum(#{amount})",
        "sets":{"dot":-2,"way":"roud"}}}}})J";
    const Rendering table = Receipt(layout, styles, ItemRows(kRows));
    ASSERT_EQ(table.status, 0);
    // Every row prints the column's total.
    EXPECT_EQ(Occurrences(table.bytes, std::string("\x1B\x45\x00", 3) + "24000.00"), size_t(kRows));
}

// A formula whose expansion would pass 1 MiB is not evaluated: its field
// prints the empty text of a failed calculation, the rest of the receipt stands.
TEST_F(Limits, ExpandedFormulaUpToOneMebibyte) {
    // A field printing the calculation, its label hidden: the cell's line.
    const auto totalLine = [](const std::string& printed) {
        const ByteList reset = {0x1D, 0x21, 0x00, 0x1D, 0x42, 0x00};
        const ByteList attributes = {0x1B, 0x72, 0x30, 0x1D, 0x42, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x45, 0x00};
        if (printed.empty()) return Cat({reset, reset, Repeat(0x20, 48), {0x0D, 0x0A}});
        return Cat({reset, attributes, Ascii(printed), reset, Repeat(0x20, 48 - printed.size()), {0x0D, 0x0A}});
    };
    struct Case {
        const char* name;
        int sums;  // times the formula sums the column
        ByteList line;
    };
    // 10,000 values of "1.000000+" make some 90 kB per sum.
    const Case cases[] = {
        {"11 sums", 11, totalLine("110000.00")},
        {"12 sums", 12, totalLine("")},
    };
    std::string data = "{\"items\":[";
    for (int i = 0; i < 10000; ++i) data += std::string(i ? "," : "") + R"({"amount":"1"})";
    data += "]}";
    // The rows' cells are hidden: the table prints nothing, the field sums them.
    const std::string layout = R"([{"id":1,"key":"t","title":"t","type":"Table","action":"placeholder",
        "tableName":"items","layout":{"title":[],"columns":[[{"key":"cell","type":"Text","action":"placeholder",
        "isField":1,"exist":1,"isFieldShow":0,"innerField_unique":"amount",
        "value":[{"key":"al","value":""},{"key":"amount","value":""}]}]]}},)" +
                               Element("total", "Text", "default",
                                       R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"tl","value":"T"},
                                          {"key":"tv","value":""}])") +
                               "]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string formula = "sum(#{amount})";
        for (int i = 1; i < c.sums; ++i) formula += "+sum(#{amount})";
        const std::string styles =
            "{\"t\":" + Style() + ",\"cell\":{\"ratio\":1},\"tl\":{\"displayValue\":1},\"total\":" +
            Style("\"rule\":{\"key\":\"tv\",\"calcRule\":{\"formula\":\"" + formula +
                  "\",\"sets\":{\"dot\":-2,\"way\":\"roud\"}}}") +
            "}";
        const Rendering receipt = Receipt(layout, styles, data);
        ASSERT_EQ(receipt.status, 0);
        EXPECT_EQ(receipt.bytes, Cat({kInit, {0x1B, 0x33, 0x4C}, c.line, kCr}));
    }
}

// The commands of one rendering stop at 16 MiB: a receipt of exactly that
// many bytes renders, one byte more fails.
TEST_F(Limits, CommandsUpToSixteenMebibytes) {
    constexpr size_t kLimit = size_t(16) << 20;
    // ESC @, one text element (18 bytes of attributes, its text, CR LF), CR.
    constexpr size_t kFrame = 2 + 18 + 2 + 1;
    const std::string placeholder = "[" + Element("k", "Text", "placeholder") + "]";
    for (size_t text : {kLimit - kFrame, kLimit - kFrame + 1}) {
        SCOPED_TRACE(text);
        const Rendering receipt = Receipt(placeholder, kTextStyles, "{\"k\":\"" + std::string(text, 'x') + "\"}");
        const bool fits = text + kFrame <= kLimit;
        EXPECT_EQ(receipt.status, fits ? 0 : 999);
        EXPECT_EQ(receipt.bytes.size(), fits ? kLimit : 0u);
    }
}

// A cell's share of the line sets its width in columns: a share of 1e7 asks
// for 480 million blanks, which the limit on the commands refuses before they
// are made.
TEST_F(Limits, CellSharesThatAskForHugePadding) {
    struct Case {
        const char* name;
        const char* cells;   // the grid's cells
        const char* styles;  // their style entries
        int status;
    };
    const Case cases[] = {
        {"whole cell of share 2", R"([{"key":"a","action":"default","value":"v"}])",
         R"("a":{"ratio":2,"isWhole":1})", 0},
        {"whole cell of share 1e7", R"([{"key":"a","action":"default","value":"v"}])",
         R"("a":{"ratio":1e7,"isWhole":1})", 999},
        {"first of two cells, share 300000", R"([{"key":"a","action":"default","value":"v"},{"key":"b"}])",
         R"("a":{"ratio":300000},"b":{"ratio":0})", 0},
        {"first of two cells, share 400000", R"([{"key":"a","action":"default","value":"v"},{"key":"b"}])",
         R"("a":{"ratio":400000},"b":{"ratio":0})", 999},
        {"first of two cells, share 1e7", R"([{"key":"a","action":"default","value":"v"},{"key":"b"}])",
         R"("a":{"ratio":1e7},"b":{"ratio":0})", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layout = "[" + Element("g", "Grid", "default", std::string("\"layout\":") + c.cells) + "]";
        const Rendering grid = Receipt(layout, "{\"g\":" + Style() + "," + c.styles + "}");
        EXPECT_EQ(grid.status, c.status);
    }
}

// QR data goes with a two-byte length: 65,532 bytes of data and the three of
// the command itself. Beyond that the data would be read as commands.
TEST_F(Limits, QrDataUpToItsLengthField) {
    const std::string layout = "[" + Element("q", "Qrcode", "placeholder") + "]";
    for (size_t size : {size_t(65532), size_t(65533)}) {
        SCOPED_TRACE(size);
        const Rendering qr = Receipt(layout, "{\"q\":" + Style() + "}", "{\"q\":\"" + std::string(size, 'A') + "\"}");
        EXPECT_EQ(qr.status, size <= 65532 ? 0 : 999);
        if (qr.status == 0) {
            // GS ( k fn 80 with its length, 65535: FF FF.
            const ByteList store = {0x1D, 0x28, 0x6B, 0xFF, 0xFF, 0x31, 0x50, 0x30};
            EXPECT_NE(std::search(qr.bytes.begin(), qr.bytes.end(), store.begin(), store.end()), qr.bytes.end());
        }
    }
}

TEST_F(Limits, DataTextUpToSixteenMebibytes) {
    constexpr size_t kLimit = size_t(16) << 20;
    const std::string frame = "{\"pad\":\"\"}";
    for (size_t size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        const std::string data = "{\"pad\":\"" + std::string(size - frame.size(), ' ') + "\"}";
        const Rendering receipt = Receipt("[" + TextElement("a") + "]", kTextStyles, data);
        EXPECT_EQ(receipt.status, size <= kLimit ? 0 : 999);
    }
    // Ten megabytes of small numbers: the largest tree a data text of that size makes.
    std::string numbers = "[0";
    while (numbers.size() < (10u << 20)) numbers += ",0";
    const Rendering receipt = Receipt("[" + TextElement("a") + "]", kTextStyles, numbers + "]");
    EXPECT_EQ(receipt.status, 0);
    EXPECT_EQ(receipt.bytes, Cat({kInit, TextBytes("a"), kCr}));
}

TEST_F(Limits, StoredRecordUpToThirtyTwoMebibytes) {
    constexpr size_t kLimit = size_t(32) << 20;
    const std::string record = Record("ESC", "80", "[" + TextElement("a") + "]", kTextStyles);
    for (size_t size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        // Blanks after the record's JSON make the file that long.
        const Rendering receipt = Render(record + std::string(size - record.size(), ' '), "{}");
        EXPECT_EQ(receipt.status, size <= kLimit ? 0 : 999);
        EXPECT_EQ(receipt.bytes, size <= kLimit ? Cat({kInit, TextBytes("a"), kCr}) : ByteList{});
    }
}

// A small PNG that declares 20,000 x 20,000 pixels (1.6 GB decoded) is refused
// from its header; the rendering fails.
TEST_F(Limits, PictureThatDeclaresTwentyThousandSquare) {
    std::vector<uint8_t> png = EncodePng(RgbaPicture(8, 8, Rgba{0, 0, 0, 255}));
    const auto declare = [&png](uint32_t width, uint32_t height) {
        std::vector<uint8_t> changed = png;
        for (int i = 0; i < 4; ++i) {
            changed[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
            changed[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
        }
        // The header chunk's CRC covers its type and its 13 bytes.
        const uint32_t crc = tiny_png_detail::Crc32(changed.data() + 12, 17);
        for (int i = 0; i < 4; ++i) changed[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return changed;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        int status;
    };
    const Case cases[] = {
        {"8 x 8", png, 0},
        {"declares 20000 x 20000", declare(20000, 20000), 999},
        {"declares 4097 x 4096", declare(4097, 4096), 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string element = Element("p", "Image", "default", "\"value\":\"" + PngDataUrl(c.png) + "\"");
        const Rendering receipt = Receipt("[" + element + "]", "{\"p\":" + Style() + "}");
        EXPECT_EQ(receipt.status, c.status);
        // And on a label.
        const std::string labelElement = R"({"id":1,"key":"p","title":"t","type":"Image","action":"default",
            "isField":0,"value":")" + PngDataUrl(c.png) + "\"}";
        const std::string labelStyle = R"({"p":{"bold":0,"scale":1,"backgroundColor":"#fff","fontFamily":"SimHei",
            "fontSize":0,"color":0,"width":40,"height":40,"reverse":0,"x":0,"y":0}})";
        const Rendering label = Render(Record("TSC", "60", "[" + labelElement + "]", labelStyle), "{}");
        EXPECT_EQ(label.status, c.status);
    }
}

}  // namespace
