// Labels through get_command: the bundled example, from its record file to
// the hexadecimal text.
#include "orva_pos_sdk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;

class Labels : public ::testing::Test {
protected:
    ScratchDir dir;

    // The label program of a stored record as text; the status must be 0.
    std::string Render(const std::string& record, const std::string& data = "{}") {
        dir.Put("L#N", record);
        std::vector<char> out(1 << 20);
        EXPECT_EQ(get_command("L", data.data(), int(data.size()), "N", out.data(), int(out.size())), 0);
        const ByteList bytes = FromHex(out.data());
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(Labels, BundledExampleRenders) {
    const std::string examples = ORVA_EXAMPLES_DIR;
    const std::string data = ScratchDir::ReadFile(examples + "/label_60x40.data.json");
    const std::string program = Render(ScratchDir::ReadFile(examples + "/label_60x40.record.json"), data);
    const std::string text =
              "SIZE 60 mm,40 mm\r\n"
              "GAP 2 mm,2 mm\r\n"
              "CLS\r\n"
              "COLOR 0\r\n"
              // 有机红富士苹果, double size
              "TEXT 16,11,\"TSS24.BF2\",0,2,2,1,\"\xD3\xD0\xBB\xFA\xBA\xEC\xB8\xBB\xCA\xBF\xC6\xBB\xB9\xFB\"\r\n"
              "COLOR 0\r\n"
              // 产地: 山东烟台 规格: 500g
              "TEXT 16,71,\"TSS24.BF2\",0,1,1,1,\"\xB2\xFA\xB5\xD8: \xC9\xBD\xB6\xAB\xD1\xCC\xCC\xA8 \xB9\xE6\xB8\xF1: "
              "500g\"\r\n"
              "COLOR 0\r\n"
              "BAR 16,104,448,2\r\n"
              "COLOR 0\r\n"
              "TEXT 16,123,\"TSS24.BF2\",0,1,1,1,\"\xCA\xDB\xBC\xDB\"\r\n"  // 售价, white on black
              "REVERSE 16,123,48,25\r\n"
              "COLOR 1\r\n"
              "TEXT 80,115,\"TSS24.BF2\",0,2,2,1,\"\xA3\xA4" "12.80\"\r\n"  // ¥12.80 in red
              "COLOR 0\r\n"
              "TEXT 16,180,\"TSS24.BF2\",0,1,1,1,\"\xB0\xFC\xD7\xB0\xC8\xD5\xC6\xDA: 2026-12-22\"\r\n"  // 包装日期
              "COLOR 0\r\n"
              "BARCODE 16,232,\"128\",50,2,0,2,2,\"6901234567892\"\r\n"
              "COLOR 0\r\n"
              "QRCODE 340,112,H,4,A,0,\"https://orva.example/p/1001\"\r\n";
    ASSERT_GE(program.size(), text.size());
    EXPECT_EQ(program.substr(0, text.size()), text);
    // The logo: 180 x 60 units are 144 x 48 dots, 18 bytes a row; the black layer, then the red one.
    const std::string black = "COLOR 0\r\nBITMAP 320,254,18,48,0,";
    const std::string red = "COLOR 1\r\nBITMAP 320,254,18,48,0,";
    const size_t layer = 18 * 48;
    ASSERT_EQ(program.size(), text.size() + black.size() + layer + 2 + red.size() + layer + 2 + 9);
    EXPECT_EQ(program.substr(text.size(), black.size()), black);
    EXPECT_EQ(program.substr(text.size() + black.size() + layer, 2 + red.size()), "\r\n" + red);
    EXPECT_EQ(program.substr(program.size() - 11), "\r\nPRINT 1\r\n");
}

}  // namespace
