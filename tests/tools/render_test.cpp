// orva-pos render and demo against the library called directly.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

class ToolRender : public ::testing::Test {
protected:
    ScratchDir dir;

    // What get_command gives for the example, stored as demo#NAME here, for its printer.
    std::string Expected(const std::string& name) {
        dir.Put("demo#" + name, ExampleRecord(name));
        const auto printer = kPrinterExamples.find(name);
        const Direct direct = DirectCommand("demo", name, ExampleData(name),
                                            printer != kPrinterExamples.end() ? printer->second : std::string());
        EXPECT_EQ(direct.status, 0);
        EXPECT_FALSE(direct.hex.empty()) << name;
        return direct.hex;
    }
};

TEST(ToolExamples, EveryBundledExampleIsCovered) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(ORVA_EXAMPLES_DIR)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = ".record.json";
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(file.substr(0, file.size() - suffix.size()));
            EXPECT_TRUE(std::filesystem::exists(ExampleFile(found.back(), "data"))) << file << " has no data file";
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> known = kExamples;
    for (const auto& [name, printer] : kPrinterExamples) {
        known.push_back(name);
        // demo renders it for the printer its file names.
        std::string named = ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/" + name + ".printer");
        EXPECT_EQ(named, printer + "\n") << name;
    }
    std::sort(known.begin(), known.end());
    EXPECT_EQ(found, known);
}

// Each example, each way of naming record and data: the same text as
// get_command, and the raw bytes are exactly what that text stands for.
TEST_F(ToolRender, EveryExampleEqualsGetCommandAsHexAndRaw) {
    for (const std::string& name : kExamples) {
        SCOPED_TRACE(name);
        const std::string hex = Expected(name);
        const std::string record = ExampleFile(name, "record");
        const std::string data = ExampleFile(name, "data");

        const ToolRun fromFile = RunTool({"render", record, data, "--hex"});
        EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, hex + "\n");

        const ToolRun stored = RunTool({"render", "--group", "demo", "--name", name, data, "--hex"});
        EXPECT_EQ(stored.exitCode, 0) << stored.err;
        EXPECT_EQ(stored.out, hex + "\n");

        const ToolRun raw = RunTool({"render", record, data, "-o", "out.bin"});
        EXPECT_EQ(raw.exitCode, 0) << raw.err;
        EXPECT_EQ(raw.out, "");
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "out.bin"), FromHex(hex));

        const ToolRun piped = RunTool({"render", record, "-", "-o", "-"}, ExampleData(name));
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, FromHex(hex));
    }
}

TEST_F(ToolRender, ExamplesSpeakTheirPrinterLanguage) {
    for (const std::string& name : kExamples) {
        SCOPED_TRACE(name);
        const std::string bytes = FromHex(Expected(name));
        const bool label = name.rfind("label", 0) == 0;
        EXPECT_EQ(bytes.rfind(label ? "SIZE 60 mm,40 mm\r\n" : "\x1B\x40", 0), 0u);
        // Receipts end fed past the cutter and cut (GS V 66 0), then the final CR.
        if (!label) {
            EXPECT_EQ(bytes.substr(bytes.size() - 7), std::string("\r\n\x1D\x56\x42\x00\r", 7));
        }
    }
}

// A record file is rendered elsewhere: nothing in pos_sdk_temp changes, not
// even the parse log that every get_command call appends to.
TEST_F(ToolRender, RecordFileLeavesPosSdkTempUntouched) {
    dir.Put("demo#receipt_80mm", ExampleRecord("receipt_80mm"));
    dir.Put("orva_template_parse.log", "earlier\n");
    const auto before = Contents(dir.work());

    const ToolRun run = RunTool({"render", ExampleFile("receipt_80mm", "record"), ExampleFile("receipt_80mm", "data"),
                                 "-o", "receipt.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Contents(dir.work()), before);

    // Its twin: a stored record is rendered here, and the parse log grows.
    const ToolRun stored = RunTool({"render", "--group", "demo", "--name", "receipt_80mm",
                                    ExampleFile("receipt_80mm", "data"), "-o", "stored.bin"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NE(Contents(dir.work()), before);
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "stored.bin"), ScratchDir::ReadFile(dir.path() / "receipt.bin"));
}

// The receipt's rules write "map size :" lines; on standard output only the
// commands appear, the lines go to standard error when asked for.
TEST_F(ToolRender, StandardOutputHoldsOnlyTheCommands) {
    const std::string hex = Expected("receipt_80mm");
    const std::string record = ExampleFile("receipt_80mm", "record");
    const std::string data = ExampleFile("receipt_80mm", "data");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {"raw", {"render", record, data}, FromHex(hex)},
        {"raw to -", {"render", record, data, "-o", "-"}, FromHex(hex)},
        {"hex", {"render", record, data, "--hex"}, hex + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> traced = c.args;
        traced.push_back("--trace");
        const ToolRun run = RunTool(traced);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.out.find("map size :"), std::string::npos);
        EXPECT_NE(run.err.find("map size :"), std::string::npos);
    }
}

// Without --trace the rules' lines go nowhere, from the engine and from
// get_command alike; ORVA_POS_RULE_OUTPUT=stdout or stderr asks for them too.
TEST_F(ToolRender, QuietUnlessTheTraceIsAskedFor) {
    const std::string record = ExampleFile("receipt_80mm", "record");
    const std::string data = ExampleFile("receipt_80mm", "data");
    const std::string hex = Expected("receipt_80mm") + "\n";
    // The example's one finding, a note on standard output.
    const std::string kTimeNote =
        "note time.fixed printTime at innerJson[3]: the Time prints its \"value\" \"2026-12-22 12:30:00\" as it is, "
        "the same on every receipt, not the time of printing; give it a \"format\", as in \"%Y-%m-%d %H:%M\", to print "
        "the time each receipt is printed\n";
    const std::string lines =
        "map size :0\n\nmap size :1\ndiscount \n128.5\n(38.000000+36.000000+42.500000+12.000000)=128.500000\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"record file", {"render", record, data, "--hex"}, {}, hex, ""},
        {"record file, --trace", {"render", record, data, "--hex", "--trace"}, {}, hex, lines},
        {"record file, the setting", {"render", record, data, "--hex"}, {"ORVA_POS_RULE_OUTPUT=stderr"}, hex, lines},
        {"the setting off", {"render", record, data, "--hex"}, {"ORVA_POS_RULE_OUTPUT=off"}, hex, ""},
        {"stored record", {"render", "--group", "demo", "--name", "receipt_80mm", data, "--hex"}, {}, hex, ""},
        {"stored record, --trace", {"render", "--group", "demo", "--name", "receipt_80mm", data, "--hex", "--trace"},
         {}, hex, lines},
        {"check", {"check", record, data}, {}, kTimeNote, ""},
        {"check, --trace", {"check", record, data, "--trace"}, {}, kTimeNote, lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args, "", c.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(ToolRender, DataThatIsNotJsonGivesNoCommandsAndSaysSo) {
    // A record file is the engine's: data that is not JSON is its status 1, with the reason.
    const ToolRun run = RunTool({"render", ExampleFile("receipt_80mm", "record"), "-", "--hex"}, "{not json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The message names where the text came from and where it stops being JSON.
    EXPECT_EQ(run.err, "orva-pos: orva_pos_render: status 1: standard input: the data is not JSON (line 1, column 3), "
                       "so nothing is rendered\n");
    // A stored record is get_command's, whose status is the same 1.
    dir.Put("demo#receipt", ExampleRecord("receipt_80mm"));
    const ToolRun stored = RunTool({"render", "--group", "demo", "--name", "receipt", "-", "--hex"}, "{not json");
    EXPECT_EQ(stored.exitCode, 1);
    EXPECT_EQ(stored.out, "");
    EXPECT_EQ(stored.err, "orva-pos: get_command: status 1: standard input: the data is not JSON (line 1, column 3), "
                          "so nothing is rendered\n");
}

TEST_F(ToolRender, DemoWritesEveryExampleAsHexAndRaw) {
    const ToolRun run = RunTool({"demo", "--examples", ORVA_EXAMPLES_DIR, "-o", "demo-out"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Every example was rendered elsewhere: pos_sdk_temp here is still empty.
    EXPECT_TRUE(Contents(dir.work()).empty());
    std::vector<std::string> names = kExamples;
    for (const auto& [name, printer] : kPrinterExamples) names.push_back(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string hex = Expected(name);
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "demo-out" / (name + ".hex")), hex + "\n");
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "demo-out" / (name + ".bin")), FromHex(hex));
        EXPECT_NE(run.out.find(name + " "), std::string::npos) << run.out;
    }
    EXPECT_NE(run.out.find("(printer epson)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("13 of 13 examples rendered into " + (dir.path() / "demo-out/").string()), std::string::npos)
        << run.out;
}

TEST_F(ToolRender, DemoDefaultsToOutInTheCurrentDirectory) {
    const ToolRun run = RunTool({"demo"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& name : kExamples) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / (name + ".bin"))) << name;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / (name + ".hex"))) << name;
    }
}

}  // namespace
