// Load-time behaviour and the run-time log, each in a process of its own (the
// probe), started in a fresh directory.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CommandOutput;
using orva::testing::ScratchDir;

// Runs the probe in the current directory; its standard output.
std::string RunProbe(const std::string& arguments) {
    return CommandOutput(std::string(ORVA_PROBE_PATH) + " " + arguments);
}

constexpr const char* kEscRecord = R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})";
const char* const kStamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";

TEST(Load, CreatesTheWorkingDirectoryOnce) {
    ScratchDir dir(/*withWorkDir=*/false);
    EXPECT_EQ(RunProbe("version").rfind("TarvexPosSdk V1.4.0", 0), 0u);
    ASSERT_TRUE(std::filesystem::is_directory(dir.work()));
    dir.Put("marker", "kept");
    RunProbe("version");
    EXPECT_EQ(dir.Get("marker"), "kept");
}

TEST(Load, APlainFileInItsPlaceIsLeftAlone) {
    ScratchDir dir(/*withWorkDir=*/false);
    std::ofstream(dir.work()) << "not a directory";
    EXPECT_EQ(RunProbe("version").rfind("TarvexPosSdk V1.4.0", 0), 0u);
    EXPECT_EQ(ScratchDir::ReadFile(dir.work()), "not a directory");
    // Every export still works; there is just no record to be found.
    EXPECT_EQ(RunProbe("command G N {} 16"), "status=3\nout=\n");
}

TEST(RunTimeLog, ReceiptRenderingLeavesATraceEntry) {
    ScratchDir dir;
    dir.Put("G#N", kEscRecord);
    EXPECT_EQ(RunProbe("command G N {} 16"), "status=0\nout=1B 40 0D \n");
    // The dispatcher's entry, then the receipt renderer's six before its first element.
    std::string parse;
    for (int i = 0; i < 6; ++i) parse += kStamp + std::string(R"(DEBUG\]  \(parse : parseEsc : \d+ \)\r\n)");
    const std::regex expected(std::string("^") + kStamp + R"(INFO \] ##########ORVA LOG START##########\r\n)" +
                              kStamp + R"(DEBUG\]  \(token : parse_template : \d+ \)\r\n)" + parse + "$");
    const std::string log = dir.Get("orva_log.log");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;

    // A second process appends its own banner; the log is never ended by us.
    RunProbe("command G N {} 16");
    const std::string twice = dir.Get("orva_log.log");
    EXPECT_EQ(twice.substr(0, log.size()), log);
    EXPECT_NE(twice.find("ORVA LOG START", log.size()), std::string::npos);
    EXPECT_EQ(twice.find("ORVA LOG END"), std::string::npos);
}

}  // namespace
