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

#include "fixtures/printer_profiles.h"
#include "tool_process.h"
#include "tool_support.h"

namespace orva::testing {
namespace {

namespace fs = std::filesystem;

// The data member of an example's data file.
std::string DataMember(const std::string& example, const std::string& member) {
    // cJSON_Delete frees the whole tree, including the string that value points to, so the
    // function returns a copy.
    struct Deleter {
        void operator()(cJSON* json) const { cJSON_Delete(json); }
    };
    const std::string text = ExampleData(example);
    const std::unique_ptr<cJSON, Deleter> json(cJSON_Parse(text.c_str()));
    // cJSON passes null through both calls, so a text that does not parse, a missing member and a
    // member that is no string all end as "". Callers that need a real value have to check for
    // that themselves.
    const char* value = cJSON_GetStringValue(cJSON_GetObjectItem(json.get(), member.c_str()));
    return value != nullptr ? value : "";
}

// What zbarimg reads in a picture: one "SYMBOLOGY:data" per symbol found.
// UPC-A is read as such (zbar's default reads it as EAN-13 with a leading 0).
std::set<std::string> Decode(const fs::path& png) {
    const std::string zbarimg = ORVA_ZBARIMG;
    // A missing decoder fails the test instead of skipping it. ADD_FAILURE records the failure and
    // lets the function return a value; the empty set alone would look like a picture without
    // codes.
    if (zbarimg.empty() || !fs::exists(zbarimg)) {
        ADD_FAILURE() << "zbarimg is missing: scripts/setup installs Debian's zbar-tools";
        return {};
    }
    // The exit code is not checked here: zbarimg also ends with an error code when it finds no
    // symbol, which is the right outcome for a picture without any.
    const ToolRun run = RunProgram({zbarimg, "--quiet", "-Supca.enable", png.string()});
    // A set makes the comparison independent of the order in which zbarimg finds the symbols; the
    // same symbol found twice counts once.
    std::set<std::string> symbols;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) symbols.insert(line);
    return symbols;
}

// The PNG header's width and height.
std::pair<int, int> PngSize(const std::string& png) {
    // PNG stores numbers with the highest byte first: 00 00 02 40 is 2 * 256 + 64 = 576. Each byte
    // goes through unsigned char, as a plain char of 80 or more could be negative and would spill
    // ones into the higher bytes.
    auto word = [&](size_t at) {
        return int((unsigned char)png[at]) << 24 | int((unsigned char)png[at + 1]) << 16 |
               int((unsigned char)png[at + 2]) << 8 | int((unsigned char)png[at + 3]);
    };
    // The signature takes 8 bytes, with "PNG" from the second one on, then come the IHDR chunk's
    // length and name, 4 bytes each. Width and height follow at 16 and 20, so 24 bytes must be
    // there. Anything else gives 0 x 0, which matches no expected size.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {word(16), word(20)};
}

// Each symbol names a member of the example's data file and not the value itself, so the expected
// text follows the file when the example changes.
struct ExampleSymbols {
    const char* example;
    std::vector<std::pair<const char*, const char*>> symbols;  // zbar's symbology name, data member
    int width;                                                  // dots across the paper
};

// An empty list is a check too: the kitchen ticket must decode to no symbol at all.
const ExampleSymbols kExampleSymbols[] = {
    {"receipt_80mm", {{"CODE-39", "orderCode"}, {"QR-Code", "orderLink"}}, 576},
    {"receipt_58mm", {{"CODE-39", "orderCode"}, {"QR-Code", "orderLink"}}, 384},
    {"label_60x40", {{"CODE-128", "barcode"}, {"QR-Code", "traceUrl"}}, 480},  // 60 mm at 8 dots
    {"kitchen_ticket", {}, 576},
};

class ToolPreview : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each has its own directory object. The
    // tool is given file names relative to it, and the tests read the results under dir.path().
    ScratchDir dir;
};

TEST_F(ToolPreview, DemoPreviewsDecodeToTheExamplesData) {
    // One run draws all the examples, and the loop below only reads its output, hence the ASSERT
    // on the exit code.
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
            // DataMember gives "" for a name it cannot find; stopping here names the member
            // instead of leaving a puzzling mismatch of symbols below.
            ASSERT_FALSE(data.empty()) << member;
            expected.insert(std::string(symbology) + ":" + data);
        }
        // Equality and not inclusion: a symbol too many fails as well as one that is missing or
        // misread.
        EXPECT_EQ(Decode(png), expected);
        // The tool must also report each picture by its relative path, such as
        // demo-out/receipt_80mm.png.
        EXPECT_NE(run.out.find(png.lexically_relative(dir.path()).string()), std::string::npos) << run.out;
    }
}

// A record of one "Barcode" element of the value and style "symbology", as
// the template service stores it (documents as JSON texts).
std::string BarcodeRecord(bool label, const std::string& symbology, const std::string& value) {
    // One deleter serves both pointer types by overload: the tree goes to cJSON_Delete, while the
    // printed text comes from cJSON's allocator and has to go back through cJSON_free.
    struct Deleter {
        void operator()(cJSON* json) const { cJSON_Delete(json); }
        void operator()(char* text) const { cJSON_free(text); }
    };
    // The value is pasted into the JSON as it is, and so is the symbology below: neither may hold
    // a quote or a backslash, or the inner document breaks.
    const std::string element = std::string(R"([{"id":1,"key":"code","title":"Code","type":"Barcode",)") +
                                R"("action":"default","isField":0,"exist":1,"value":")" + value + R"("}])";
    // The style is found under the element's key, so "code" has to stay the same in both texts.
    const std::string style = std::string(R"({"code":{"bold":0,"row_height":"1.2","fontSize":0,"scale":1,)") +
                              R"("color":0,"fontColor":"#000","backgroundColor":"#fff","align":1,"fontFamily":"SimSun",)" +
                              R"("width":1,"reverse":0,"x":20,"y":20,"height":80,"symbology":")" + symbology + R"("}})";
    const std::unique_ptr<cJSON, Deleter> record(cJSON_CreateObject());
    cJSON_AddStringToObject(record.get(), "command", label ? "TSC" : "ESC");
    cJSON_AddStringToObject(record.get(), "width", label ? "60" : "80");
    // Only a label has a height; a receipt's record leaves the member out.
    if (label) cJSON_AddStringToObject(record.get(), "height", "40");
    // Added as a string, so cJSON escapes the quotes inside and the element list stays a text
    // within the record.
    cJSON_AddStringToObject(record.get(), "innerJson", element.c_str());
    cJSON_AddStringToObject(record.get(), "innerStyleJson", style.c_str());
    cJSON_AddStringToObject(record.get(), "outerJson", "{}");
    const std::unique_ptr<char, Deleter> text(cJSON_PrintUnformatted(record.get()));
    return text.get();
}

// Each symbology of receipts and labels, previewed and read back by zbarimg:
// the check digits the library added, the code sets it chose, the start and
// stop characters of CODABAR.
TEST_F(ToolPreview, EverySymbologyDecodesToItsData) {
    struct Case {
        bool label;
        const char* symbology;
        const char* value;
        const char* decoded;
    };
    // Values a digit short test the check digit. For 590123412345 the digits weighted 1 and 3 in
    // turn add up to 83, so 7 completes the next ten and zbarimg must read 5901234123457. A value
    // that already has its check digit must come back unchanged. CODABAR without start and stop
    // characters gets A at both ends, while A40156B keeps its own.
    const Case cases[] = {
        {false, "CODE39", "A-10086", "CODE-39:A-10086"},
        {false, "CODE128", "Order-12345678", "CODE-128:Order-12345678"},
        {false, "CODE128", "12345678", "CODE-128:12345678"},
        {false, "EAN13", "590123412345", "EAN-13:5901234123457"},
        {false, "EAN13", "4006381333931", "EAN-13:4006381333931"},
        {false, "EAN8", "9638507", "EAN-8:96385074"},
        {false, "UPCA", "03600029145", "UPC-A:036000291452"},
        {false, "ITF", "12345678", "I2/5:12345678"},
        {false, "CODABAR", "A40156B", "Codabar:A40156B"},
        {false, "CODABAR", "40156", "Codabar:A40156A"},
        {true, "128", "a-1", "CODE-128:a-1"},
        {true, "CODE39", "A-1", "CODE-39:A-1"},
        {true, "EAN13", "5901234123457", "EAN-13:5901234123457"},
        {true, "EAN8", "9638507", "EAN-8:96385074"},
        {true, "UPCA", "036000291452", "UPC-A:036000291452"},
        {true, "ITF", "123456", "I2/5:123456"},
        {true, "CODABAR", "40156", "Codabar:A40156A"},
    };
    // The element carries a fixed value, so an empty data object is enough. The unnamed stream
    // closes at the end of the statement, which puts the bytes in the file before the tool runs.
    std::ofstream(dir.path() / "data.json") << "{}";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label ? "label " : "receipt ") + c.symbology + " " + c.value);
        std::ofstream(dir.path() / "code.record.json", std::ios::binary) << BarcodeRecord(c.label, c.symbology, c.value);
        // All cases share one file name. Were the old picture left in place, a run that wrote
        // nothing would be judged by the picture of the case before.
        fs::remove(dir.path() / "code.png");
        const ToolRun run = RunTool({"render", "code.record.json", "data.json", "--preview", "code.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("preview:"), std::string::npos) << run.err;
        EXPECT_EQ(Decode(dir.path() / "code.png"), std::set<std::string>{c.decoded});
    }
}

// render --preview draws what it rendered on the roll of the record; alone it
// writes nothing but the picture, with -o the commands too.
TEST_F(ToolPreview, RenderDrawsWhatItRendered) {
    // Three ways to one picture: from record files, from a stored record, and from the commands
    // that the second run wrote.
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
    // The group and the name together select the record stored above as shop#receipt, so only the
    // data file is given by path.
    const ToolRun stored = RunTool({"render", "--group", "shop", "--name", "receipt", "receipt.data.json", "-o",
                                    "receipt.bin", "--preview", "stored.png"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    // Compares the PNG files byte for byte, which also requires that equal pictures are encoded
    // equally.
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "stored.png"), ScratchDir::ReadFile(dir.path() / "alone.png"));
    // The roll must be given here: receipt.bin is drawn from its commands alone, without the
    // record, and a receipt drawn without --paper comes out 576 dots wide, not 384.
    const ToolRun drawn = RunTool({"preview", "receipt.bin", "--paper", "58", "-o", "drawn.png"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "drawn.png"), ScratchDir::ReadFile(dir.path() / "alone.png"));
}

TEST_F(ToolPreview, ReadsTheLibrarysHexTextOnTheRollItIsTold) {
    dir.Put("demo#receipt", ExampleRecord("receipt_58mm"));
    // Takes the commands as the library's hexadecimal text, which the preview has to recognise and
    // convert by itself, as no option says so.
    const Direct direct = DirectCommand("demo", "receipt", ExampleData("receipt_58mm"));
    ASSERT_EQ(direct.status, 0);
    std::ofstream(dir.path() / "receipt.hex") << direct.hex;
    const ToolRun run = RunTool({"preview", "receipt.hex", "--paper", "58", "-o", "receipt.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Expects no output at all on the error stream, so a warning of any kind fails here.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "receipt.png")).first, 384);
    EXPECT_EQ(Decode(dir.path() / "receipt.png"),
              (std::set<std::string>{"CODE-39:" + DataMember("receipt_58mm", "orderCode"),
                                     "QR-Code:" + DataMember("receipt_58mm", "orderLink")}));
}

// Trace lines a host printed before the hexadecimal text, or a record given
// in place of its commands, are refused with the reason and no picture; the
// hexadecimal text alone is drawn.
TEST_F(ToolPreview, TextThatIsNotCommandsIsRefused) {
    // ESC @, the letter A and a line feed; the space before the line end belongs to the test, as
    // the hexadecimal text must be accepted with it.
    const std::string hex = "1B 40 41 0A \n";
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::string input;
        int exitCode;
        const char* err;
    };
    // Exit code 65 is the sysexits code for bad input data. The blank line counts in "3 lines of
    // other text". Forcing --receipt does not lift the refusal of words before hexadecimal text,
    // but it does lift that of a JSON text, as the twin with the same flag shows.
    const Case cases[] = {
        {"trace lines before the hex", {}, "map size :0\n\n(1+2)=3.000000\n" + hex, 65,
         "orva-pos preview: the input is hexadecimal text after 3 lines of other text (the first: \"map size :0\"): "
         "give the hexadecimal text alone (orva-pos render writes no trace lines without --trace)\n"},
        {"one word before the hex, forced", {"--receipt"}, "total\n" + hex, 65,
         "orva-pos preview: the input is hexadecimal text after 1 line of other text (the first: \"total\"): "
         "give the hexadecimal text alone (orva-pos render writes no trace lines without --trace)\n"},
        {"a record", {}, ExampleRecord("receipt_58mm"), 65,
         "orva-pos preview: the input is a JSON text, neither ESC/POS (it holds no ESC, FS, GS or DLE command), nor "
         "TSPL (it does not start with a label command such as SIZE), nor hexadecimal text (\"1B 40 ...\"): a template "
         "record or ticket data is drawn by orva-pos render RECORD DATA --preview PNG\n"},
        // The twins that are drawn.
        {"the hex alone", {}, hex, 0, ""},
        {"a record forced to be a receipt", {"--receipt"}, "{\"a\": 1}\n", 0, ""},
        {"plain text", {}, "A\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"preview", "-", "-o", "out.png"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // The cases write to the same name, so the old picture has to go for the check below to
        // speak of this run alone.
        std::filesystem::remove(dir.path() / "out.png");
        const ToolRun run = RunTool(args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        // Ties the two results together: a refusal leaves no file behind, and a success must leave
        // one.
        EXPECT_EQ(std::filesystem::exists(dir.path() / "out.png"), c.exitCode == 0);
    }
}

// The length 15 is spelled out because the 00 byte would end a C string, and it leaves off the
// final "c". The command announces 0x20 = 32 bytes and only 5 follow. The literal is split before
// "AB" and "abc" because those letters would otherwise be read as part of the hexadecimal escape.
TEST_F(ToolPreview, CutBytesGiveAPictureAndAWarning) {
    // ESC @, "AB", then GS ( k cut inside its data.
    const std::string bytes = std::string("\x1B\x40" "AB\x0A\x1D\x28\x6B\x20\x00\x31\x50\x30" "abc", 15);
    const ToolRun run = RunTool({"preview", "-", "-o", "cut.png"}, bytes);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A cut is a warning and no error: the exit code stays 0 and the picture is still written.
    EXPECT_NE(run.err.find("orva-pos preview: warning: the bytes end in the middle of a command"), std::string::npos)
        << run.err;
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "cut.png")).first, 576);
}

TEST_F(ToolPreview, LabelIsDetectedOrForced) {
    const std::string program = "SIZE 40 mm,30 mm\r\nCLS\r\nBAR 0,0,10,10\r\nPRINT 1\r\n";
    const ToolRun detected = RunTool({"preview", "-", "-o", "label.png"}, program);
    ASSERT_EQ(detected.exitCode, 0) << detected.err;
    // At 8 dots per millimetre, 40 x 30 mm gives 320 x 240.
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
    // The same bytes three times: the page named by option, by the environment setting, and by
    // neither.
    const ToolRun given = RunTool({"preview", "-", "-o", "given.png", "--code-page", "windows-950"}, big5);
    const ToolRun setting = RunTool({"preview", "-", "-o", "setting.png"}, big5, {"ORVA_POS_CODEPAGE=windows-950"});
    const ToolRun unset = RunTool({"preview", "-", "-o", "default.png"}, big5, {"ORVA_POS_CODEPAGE="});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    ASSERT_EQ(setting.exitCode, 0) << setting.err;
    ASSERT_EQ(unset.exitCode, 0) << unset.err;
    const std::string big5Picture = ScratchDir::ReadFile(dir.path() / "given.png");
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "setting.png"), big5Picture);
    // Without this difference the equality above would prove nothing, as it would also hold if
    // both the option and the setting were ignored.
    EXPECT_NE(ScratchDir::ReadFile(dir.path() / "default.png"), big5Picture);
}

// --printer reads the profile through the library: text in the tables the
// commands switch, the roll of the printer's paper.
TEST_F(ToolPreview, PrinterProfileGivesItsTablesAndRoll) {
    // --printer takes the path of a profile file, as here, or a profile's name, as with "classic"
    // further down.
    std::ofstream(dir.path() / "epson.json", std::ios::binary) << kEpsonProfile;
    std::ofstream(dir.path() / "tm-t88v.json", std::ios::binary) << kTmT88vProfile;
    // ESC t 17 (CP866), 80: the Cyrillic A, as code page 866 alone reads it.
    const ToolRun profiled = RunTool({"preview", "-", "--printer", "epson.json", "-o", "profiled.png"},
                                     std::string("\x1B\x40\x1B\x74\x11\x80\x0A", 7));
    ASSERT_EQ(profiled.exitCode, 0) << profiled.err;
    EXPECT_EQ(profiled.err, "");
    const ToolRun cp866 = RunTool({"preview", "-", "--code-page", "cp866", "-o", "cp866.png"},
                                  std::string("\x1B\x40\x80\x0A", 4));
    ASSERT_EQ(cp866.exitCode, 0) << cp866.err;
    // The table switch itself leaves no mark on the paper, so the two pictures must be the same
    // file although their commands differ.
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "profiled.png"), ScratchDir::ReadFile(dir.path() / "cp866.png"));

    const ToolRun narrow = RunTool({"preview", "-", "--printer", "tm-t88v.json", "-o", "narrow.png"}, "A\n");
    ASSERT_EQ(narrow.exitCode, 0) << narrow.err;
    // No --paper is given, so the 512 dots can only come from the profile; the usual roll would
    // give 576.
    EXPECT_EQ(PngSize(ScratchDir::ReadFile(dir.path() / "narrow.png")).first, 512);

    // The classic profile is the library's own printer: the picture without --printer.
    const std::string gbk = "\xB0\xA1\n";
    // B0 A1 is one two-byte GBK character, so the comparison also covers how the classic profile
    // decodes Chinese text.
    const ToolRun classic = RunTool({"preview", "-", "--printer", "classic", "-o", "classic.png"}, gbk);
    const ToolRun none = RunTool({"preview", "-", "-o", "none.png"}, gbk, {"ORVA_POS_CODEPAGE="});
    ASSERT_EQ(classic.exitCode, 0) << classic.err;
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "classic.png"), ScratchDir::ReadFile(dir.path() / "none.png"));
}

TEST_F(ToolPreview, PrinterThatCannotBeReadIsAUsageError) {
    // Cut off inside its array, so the file exists but does not parse: the loop covers an unknown
    // name and an unreadable profile, both with exit code 64, the sysexits code for wrong usage.
    std::ofstream(dir.path() / "broken.json", std::ios::binary) << R"({"papers": [)";
    for (const char* printer : {"no-such-printer", "broken.json"}) {
        SCOPED_TRACE(printer);
        const ToolRun run = RunTool({"preview", "-", "--printer", printer, "-o", "x.png"}, "A\n");
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_NE(run.err.find("orva-pos preview: "), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
    }
    // The unknown name is run once more because only for it must the message quote the option with
    // its value.
    const ToolRun unknown = RunTool({"preview", "-", "--printer", "no-such-printer", "-o", "x.png"}, "A\n");
    EXPECT_NE(unknown.err.find("--printer no-such-printer: "), std::string::npos) << unknown.err;
}

TEST_F(ToolPreview, MissingFontIsNamed) {
    const ToolRun run = RunTool({"preview", "-", "--font", "/nonexistent/font.ttc", "-o", "x.png"}, "\x1B\x40");
    // 66 is the sysexits code for an input that cannot be opened, which sets a missing font apart
    // from wrong usage. The message has to give both the path tried and the Debian package that
    // brings the font.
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
        // The last argument labels the case in a failure message, such as "60" for the roll.
        SCOPED_TRACE(args.back());
        // The input is a plain ESC @ each time, so the exit code has to come from the arguments.
        EXPECT_EQ(RunTool(args, "\x1B\x40").exitCode, 64);
    }
}

}  // namespace
}  // namespace orva::testing
