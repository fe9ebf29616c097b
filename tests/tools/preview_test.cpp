// orva-pos preview and the previews of orva-pos demo, read back by zbarimg
// (Debian's zbar-tools), a decoder independent of the one that drew them.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool_process.h"
#include "tool_support.h"

namespace orva::testing {
namespace {

namespace fs = std::filesystem;

// The data member of an example's data file.
std::string DataMember(const std::string& example, const std::string& member) {
    struct Deleter {
        void operator()(cJSON* json) const { cJSON_Delete(json); }
    };
    const std::string text = ExampleData(example);
    const std::unique_ptr<cJSON, Deleter> json(cJSON_Parse(text.c_str()));
    const char* value = cJSON_GetStringValue(cJSON_GetObjectItem(json.get(), member.c_str()));
    return value != nullptr ? value : "";
}

// What zbarimg reads in a picture: one "SYMBOLOGY:data" per symbol found.
std::set<std::string> Decode(const fs::path& png) {
    const std::string zbarimg = ORVA_ZBARIMG;
    if (zbarimg.empty() || !fs::exists(zbarimg)) {
        ADD_FAILURE() << "zbarimg is missing: scripts/setup installs Debian's zbar-tools";
        return {};
    }
    const ToolRun run = RunProgram({zbarimg, "--quiet", png.string()});
    std::set<std::string> symbols;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) symbols.insert(line);
    return symbols;
}

// The PNG header's width and height.
std::pair<int, int> PngSize(const std::string& png) {
    auto word = [&](size_t at) {
        return int((unsigned char)png[at]) << 24 | int((unsigned char)png[at + 1]) << 16 |
               int((unsigned char)png[at + 2]) << 8 | int((unsigned char)png[at + 3]);
    };
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {word(16), word(20)};
}

struct ExampleSymbols {
    const char* example;
    std::vector<std::pair<const char*, const char*>> symbols;  // zbar's symbology name, data member
    int width;                                                  // dots across the paper
};

const ExampleSymbols kExampleSymbols[] = {
    {"receipt_80mm", {{"CODE-39", "orderCode"}, {"QR-Code", "orderLink"}}, 576},
    {"receipt_58mm", {{"CODE-39", "orderCode"}, {"QR-Code", "orderLink"}}, 384},
    {"label_60x40", {{"CODE-128", "barcode"}, {"QR-Code", "traceUrl"}}, 480},  // 60 mm at 8 dots
    {"kitchen_ticket", {}, 576},
};

class ToolPreview : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(ToolPreview, DemoPreviewsDecodeToTheExamplesData) {
    const ToolRun run = RunTool({"demo", "--examples", ORVA_EXAMPLES_DIR, "-o", "demo-out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The examples print without anything the preview had to skip.
    EXPECT_EQ(run.err.find("preview:"), std::string::npos) << run.err;
    for (const ExampleSymbols& example : kExampleSymbols) {
        SCOPED_TRACE(example.example);
        const fs::path png = dir.path() / "demo-out" / (std::string(example.example) + ".png");
        EXPECT_EQ(PngSize(ScratchDir::ReadFile(png)).first, example.width);
        std::set<std::string> expected;
        for (const auto& [symbology, member] : example.symbols) {
            const std::string data = DataMember(example.example, member);
            ASSERT_FALSE(data.empty()) << member;
            expected.insert(std::string(symbology) + ":" + data);
        }
        EXPECT_EQ(Decode(png), expected);
        EXPECT_NE(run.out.find(png.lexically_relative(dir.path()).string()), std::string::npos) << run.out;
    }
}

// render --preview draws what it rendered on the roll of the record; alone it
// writes nothing but the picture, with -o the commands too.
TEST_F(ToolPreview, RenderDrawsWhatItRendered) {
    std::ofstream(dir.path() / "receipt.record.json", std::ios::binary) << ExampleRecord("receipt_58mm");
    std::ofstream(dir.path() / "receipt.data.json", std::ios::binary) << ExampleData("receipt_58mm");
    const ToolRun alone = RunTool({"render", "receipt.record.json", "receipt.data.json", "--preview", "alone.png"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "alone.png")).first, 384);
    EXPECT_EQ(Decode(dir.path() / "alone.png"),
              (std::set<std::string>{"CODE-39:" + DataMember("receipt_58mm", "orderCode"),
                                     "QR-Code:" + DataMember("receipt_58mm", "orderLink")}));

    // A stored record, its commands written beside the picture: the picture of those bytes.
    dir.Put("shop#receipt", ExampleRecord("receipt_58mm"));
    const ToolRun stored = RunTool({"render", "--group", "shop", "--name", "receipt", "receipt.data.json", "-o",
                                    "receipt.bin", "--preview", "stored.png"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "stored.png"), ScratchDir::ReadFile(dir.path() / "alone.png"));
    const ToolRun drawn = RunTool({"preview", "receipt.bin", "--paper", "58", "-o", "drawn.png"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "drawn.png"), ScratchDir::ReadFile(dir.path() / "alone.png"));
}

TEST_F(ToolPreview, ReadsTheLibrarysHexTextOnTheRollItIsTold) {
    dir.Put("demo#receipt", ExampleRecord("receipt_58mm"));
    const Direct direct = DirectCommand("demo", "receipt", ExampleData("receipt_58mm"));
    ASSERT_EQ(direct.status, 0);
    std::ofstream(dir.path() / "receipt.hex") << direct.hex;
    const ToolRun run = RunTool({"preview", "receipt.hex", "--paper", "58", "-o", "receipt.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "receipt.png")).first, 384);
    EXPECT_EQ(Decode(dir.path() / "receipt.png"),
              (std::set<std::string>{"CODE-39:" + DataMember("receipt_58mm", "orderCode"),
                                     "QR-Code:" + DataMember("receipt_58mm", "orderLink")}));
}

TEST_F(ToolPreview, CutBytesGiveAPictureAndAWarning) {
    // ESC @, "AB", then GS ( k cut inside its data.
    const std::string bytes = std::string("\x1B\x40" "AB\x0A\x1D\x28\x6B\x20\x00\x31\x50\x30" "abc", 15);
    const ToolRun run = RunTool({"preview", "-", "-o", "cut.png"}, bytes);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("orva-pos preview: warning: the bytes end in the middle of a command"), std::string::npos)
        << run.err;
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "cut.png")).first, 576);
}

TEST_F(ToolPreview, LabelIsDetectedOrForced) {
    const std::string program = "SIZE 40 mm,30 mm\r\nCLS\r\nBAR 0,0,10,10\r\nPRINT 1\r\n";
    const ToolRun detected = RunTool({"preview", "-", "-o", "label.png"}, program);
    ASSERT_EQ(detected.exitCode, 0) << detected.err;
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "label.png")), std::make_pair(320, 240));
    // Forced to be a receipt, the same text prints as lines of characters on the roll.
    const ToolRun forced = RunTool({"preview", "-", "--receipt", "-o", "receipt.png"}, program);
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "receipt.png")).first, 576);
}

// Text is decoded in the code page the library encodes it in: its setting,
// unless --code-page names another.
TEST_F(ToolPreview, CodePageFollowsTheLibrarySetting) {
    const std::string big5 = "\xA4\xA4\xA4\xE5\n";  // "中文" in Big5; two other characters in GBK
    const ToolRun given = RunTool({"preview", "-", "-o", "given.png", "--code-page", "windows-950"}, big5);
    const ToolRun setting = RunTool({"preview", "-", "-o", "setting.png"}, big5, {"ORVA_POS_CODEPAGE=windows-950"});
    const ToolRun unset = RunTool({"preview", "-", "-o", "default.png"}, big5, {"ORVA_POS_CODEPAGE="});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    ASSERT_EQ(setting.exitCode, 0) << setting.err;
    ASSERT_EQ(unset.exitCode, 0) << unset.err;
    const std::string big5Picture = ScratchDir::ReadFile(dir.path() / "given.png");
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "setting.png"), big5Picture);
    EXPECT_NE(ScratchDir::ReadFile(dir.path() / "default.png"), big5Picture);
}

TEST_F(ToolPreview, MissingFontIsNamed) {
    const ToolRun run = RunTool({"preview", "-", "--font", "/nonexistent/font.ttc", "-o", "x.png"}, "\x1B\x40");
    EXPECT_EQ(run.exitCode, 66);
    EXPECT_NE(run.err.find("/nonexistent/font.ttc"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("fonts-wqy-zenhei"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
}

TEST_F(ToolPreview, BadArgumentsAreUsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"preview", "-"},                                  // no -o
             {"preview", "-", "-o", "x.png", "--paper", "60"},  // no such roll
             {"preview", "-", "-o", "x.png", "--label", "--receipt"},
             {"preview", "-", "-o", "x.png", "--code-page", "no-such-code-page"},
         }) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(RunTool(args, "\x1B\x40").exitCode, 64);
    }
}

}  // namespace
}  // namespace orva::testing
