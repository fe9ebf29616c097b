// Receipts through get_command: the record file, its cache, the hexadecimal text.
#include "orva_pos_sdk.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/base64_text.h"
#include "fixtures/tiny_png.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;

class Receipts : public ::testing::Test {
protected:
    ScratchDir dir;

    // Renders a receipt of the given elements and styles; the status and the bytes.
    int Render(const std::string& layout, const std::string& styles, const std::string& data, ByteList& bytes,
               const std::string& width = "80") {
        dir.Put("R#N", Record("ESC", width, layout, styles));
        std::vector<char> out(1 << 20);
        int status = get_command("R", data.data(), int(data.size()), "N", out.data(), int(out.size()));
        bytes = FromHex(out.data());
        return status;
    }
    ByteList Receipt(const std::string& layout, const std::string& styles, const std::string& data = "{}",
                     const std::string& width = "80") {
        ByteList bytes;
        EXPECT_EQ(Render(layout, styles, data, bytes, width), 0);
        return bytes;
    }
};

TEST_F(Receipts, AReplacedRecordIsUsedFromTheNextCall) {
    const std::string layout = "[" + Element("k", "Text", "default", "\"value\":\"A\"") + "]";
    const std::string styles = "{\"k\":" + Style() + "}";
    const ByteList a = Receipt(layout, styles);
    EXPECT_EQ(Receipt(layout, styles), a);  // the same record again
    const ByteList b = Receipt("[" + Element("k", "Text", "default", "\"value\":\"B\"") + "]", styles);
    EXPECT_EQ(b[b.size() - 4], 'B');
    EXPECT_EQ(Receipt(layout, styles, "{}", "58"), a);  // another width: no Line here, same bytes
}

TEST_F(Receipts, AReplacedPictureOfTheSameLengthPrintsItsOwnRaster) {
    // One black and one red 16 x 4 picture: PNG texts of one length, so the
    // two records are too; 4 x 1 mm on 80 mm paper, 8 bytes by 8 rows.
    const std::string styles = R"({"p":{"bold":0,"row_height":"1.2","scale":1,"color":0,"backgroundColor":"#fff",)"
                               R"("align":0,"fontFamily":"SimSun","width":0.0625,"reverse":0}})";
    const auto picture = [](uint8_t red) {
        RgbaPicture pixels(16, 4, Rgba{red, 0, 0, 255});
        return "[" + Element("p", "Image", "default", "\"value\":\"" + PngDataUrl(EncodePng(pixels)) + "\"") + "]";
    };
    const std::string black = picture(0);
    const std::string red = picture(255);
    ASSERT_EQ(black.size(), red.size());
    for (int round = 0; round < 2; ++round) {
        for (const auto& [layout, dots] : {std::pair{black, uint8_t(0xAA)}, std::pair{red, uint8_t(0xFF)}}) {
            SCOPED_TRACE(int(dots));
            ByteList expected = {0x1B, 0x40, 0x1B, 0x61, 0x00, 0x1D, 0x75, 0x30, 0x00, 8, 0, 8, 0};
            expected.insert(expected.end(), 64, dots);
            expected.insert(expected.end(), {0x0D, 0x0A, 0x0D});
            EXPECT_EQ(Receipt(layout, styles), expected);
        }
    }
}

TEST_F(Receipts, HexTextBufferRule) {
    dir.Put("R#N", Record("ESC", "80", "[]", "{}"));  // 1B 40 0D: three bytes, ten characters of text
    struct Case {
        int size;
        int status;
        const char* text;
    };
    for (const Case& c : {Case{10, 0, "1B 40 0D "}, Case{11, 0, "1B 40 0D "}, Case{9, 2, "#########"}}) {
        SCOPED_TRACE(c.size);
        char out[12] = "#########";
        EXPECT_EQ(get_command("R", "{}", 2, "N", out, c.size), c.status);
        EXPECT_STREQ(out, c.text);
    }
    // Only the given data length is taken: a cut document is not JSON, the JSON status.
    char out[12] = "#########";
    EXPECT_EQ(get_command("R", "{\"a\":1}", 4, "N", out, sizeof out), 1);
    EXPECT_STREQ(out, "#########");
}


// The bundled example that the README's first command renders.
TEST_F(Receipts, BundledExampleRenders) {
    const std::string examples = ORVA_EXAMPLES_DIR;
    dir.Put("demo#receipt", ScratchDir::ReadFile(examples + "/receipt_80mm.record.json"));
    const std::string data = ScratchDir::ReadFile(examples + "/receipt_80mm.data.json");
    std::vector<char> out(1 << 16);
    ASSERT_EQ(get_command("demo", data.data(), int(data.size()), "receipt", out.data(), int(out.size())), 0);
    const ByteList bytes = FromHex(out.data());
    const std::string text(bytes.begin(), bytes.end());
    // The logo first, centred: 36 x 12 mm, 0x48 bytes a row, 0x60 rows.
    EXPECT_EQ(text.rfind(std::string("\x1B\x40\x1B\x61\x01\x1D\x75\x30\x00\x48\x00\x60\x00", 13), 0), 0u);
    EXPECT_NE(text.find("Orva \xD0\xA1\xB9\xDD Bistro"), std::string::npos);         // 小馆 in GBK
    EXPECT_NE(text.find("\xBA\xCF\xBC\xC6 Total:"), std::string::npos);                   // 合计
    // The total is the sum of the table's amounts, bold and reversed for a VIP member.
    EXPECT_NE(text.find("\x1D\x42\x01\x1D\x21\x11\x1B\x45\x01" "128.50"), std::string::npos);
    EXPECT_NE(text.find("\xC2\xE9\xC6\xC5\xB6\xB9\xB8\xAF"), std::string::npos);       // 麻婆豆腐
    EXPECT_NE(text.find(std::string("\x1D\x6B\x04" "A10086\0", 10)), std::string::npos);  // CODE39
    EXPECT_NE(text.find("https://orva.example/o/A10086\x1D\x28\x6B\x03"), std::string::npos);  // QR data, then print
    // The last line, then the partial cut after the feed to the cutter (GS V 66 0), then the final CR.
    EXPECT_EQ(text.substr(text.size() - 7), std::string("\x0D\x0A\x1D\x56\x42\x00\x0D", 7));
}

}  // namespace
