// The settings of get_command's side effects: each one switched off alone
// leaves the bytes and the other side effects as they were.
#include "orva_pos_sdk.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CommandOutput;
using orva::testing::ScratchDir;

constexpr const char* kParseLog = "orva_template_parse.log";
// What the rules of the 80 mm example receipt write, one line each.
constexpr const char* kRuleLines =
    "map size :0\n\nmap size :1\ndiscount \n128.5\n(38.000000+36.000000+42.500000+12.000000)=128.500000\n";

std::string Example(const std::string& name) { return ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/" + name); }

// The 80 mm example receipt stored as G#N in dir, its data in data.json beside.
void StoreReceipt(const ScratchDir& dir) {
    dir.Put("G#N", Example("receipt_80mm.record.json"));
    std::ofstream(dir.path() / "data.json", std::ios::binary) << Example("receipt_80mm.data.json");
}

// The probe's get_command of G#N in the current directory, with the settings
// (NAME=value ...) before it; its standard error goes to err.txt.
std::string ProbeReceipt(const std::string& settings) {
    return CommandOutput(settings + " " + ORVA_PROBE_PATH + " command G N \"$(cat data.json)\" 1000000 2>err.txt");
}

std::string Render(const std::string& data) {
    std::vector<char> out(64);
    const int status = get_command("G", data.data(), int(data.size()), "N", out.data(), int(out.size()));
    return std::to_string(status) + " " + out.data();
}

TEST(SideEffectSettings, ParseLogOffWritesNoParseLog) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})");
    struct Case {
        const char* value;  // nullptr: unset
        bool logged;
    };
    for (const Case& c : {Case{"off", false}, Case{nullptr, true}, Case{"on", true}, Case{"OFF", true}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
        std::filesystem::remove(dir.work() / kParseLog);
        if (c.value != nullptr) setenv("ORVA_POS_PARSE_LOG", c.value, 1);
        else unsetenv("ORVA_POS_PARSE_LOG");
        EXPECT_EQ(Render("{\"a\":1}"), "0 1B 40 0D ");
        EXPECT_EQ(std::filesystem::exists(dir.work() / kParseLog), c.logged);
        if (c.logged) {
            EXPECT_EQ(dir.Get(kParseLog), "N\nN\n{\"a\":1}\n");
        }
    }
    unsetenv("ORVA_POS_PARSE_LOG");
}

TEST(SideEffectSettings, TraceOffLeavesNoTraceLineInTheRunTimeLog) {
    ScratchDir dir;
    StoreReceipt(dir);
    const std::string plain = ProbeReceipt("");
    const std::string traced = dir.Get("orva_log.log");
    EXPECT_NE(traced.find("DEBUG]  (parse : parseEsc"), std::string::npos) << traced;
    std::filesystem::remove(dir.work() / "orva_log.log");
    std::filesystem::remove(dir.work() / kParseLog);

    // The same bytes and rule lines, the parse log as before; a rendering
    // that logs nothing but its trace leaves no log at all.
    EXPECT_EQ(ProbeReceipt("ORVA_POS_TRACE=off"), plain);
    EXPECT_FALSE(std::filesystem::exists(dir.work() / "orva_log.log")) << dir.Get("orva_log.log");
    EXPECT_TRUE(std::filesystem::exists(dir.work() / kParseLog));

}

TEST(SideEffectSettings, RuleOutputGoesWhereTheSettingSays) {
    ScratchDir dir;
    StoreReceipt(dir);
    const std::string plain = ProbeReceipt("");
    // Today's default: the rules' lines on standard output, before the probe's own.
    ASSERT_EQ(plain.rfind(kRuleLines, 0), 0u) << plain.substr(0, 200);
    const std::string probeLines = plain.substr(std::string(kRuleLines).size());
    ASSERT_EQ(probeLines.rfind("status=0\nout=1B 40 ", 0), 0u);
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "err.txt"), "");

    struct Case {
        const char* value;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"stdout", plain, ""},
        {"stderr", probeLines, kRuleLines},
        {"off", probeLines, ""},
        {"elsewhere", plain, ""},  // not a value: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ProbeReceipt(std::string("ORVA_POS_RULE_OUTPUT=") + c.value), c.out);
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "err.txt"), c.err);
    }
    // The other side effects stay: the parse log holds every call, the log its trace.
    EXPECT_NE(dir.Get("orva_log.log").find("DEBUG]  (parse : parseEsc"), std::string::npos);
    EXPECT_NE(dir.Get(kParseLog).find("N\nN\n{"), std::string::npos);
}

}  // namespace
