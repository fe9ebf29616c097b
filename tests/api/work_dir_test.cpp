// pos_sdk_temp as another user or a hostile program may have prepared it:
// links, FIFOs and devices in place of files, a directory that is not the
// user's own. Each case runs the library in a process of its own (the probe),
// since the run-time log binds to the first working directory it sees.
#include <filesystem>
#include <fstream>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CommandOutput;
using orva::testing::ScratchDir;
namespace fs = std::filesystem;

constexpr const char* kEscRecord = R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})";
constexpr const char* kRendered = "status=0\nout=1B 40 0D \n";
constexpr const char* kNoTemplate = "status=3\nout=\n";

std::string RunProbe(const std::string& arguments) {
    return CommandOutput(std::string(ORVA_PROBE_PATH) + " " + arguments);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(WorkingDirectory, RecordsThatAreNoRegularFilesAreNotTemplates) {
    ScratchDir dir;
    dir.Put("G#N", kEscRecord);
    std::ofstream(dir.path() / "elsewhere") << kEscRecord;
    fs::create_symlink(dir.path() / "elsewhere", dir.work() / "G#link");
    fs::create_symlink("/dev/zero", dir.work() / "G#zero");
    ASSERT_EQ(mkfifo((dir.work() / "G#fifo").c_str(), 0600), 0);
    fs::create_directory(dir.work() / "G#dir");
    struct Case {
        const char* name;
        const char* output;
    };
    const Case cases[] = {
        {"N", kRendered},          // a regular file
        {"link", kNoTemplate},     // a valid record behind a symbolic link is not followed
        {"zero", kNoTemplate},     // a device: not one byte read
        {"fifo", kNoTemplate},     // a FIFO without a writer: at once, no wait
        {"dir", kNoTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunProbe(std::string("command G ") + c.name + " {} 16"), c.output);
    }
}

TEST(WorkingDirectory, LogsAreNotAppendedThroughLinks) {
    ScratchDir dir;
    dir.Put("G#N", kEscRecord);
    for (const char* log : {"orva_log.log", "orva_template_parse.log"}) {
        std::ofstream(dir.path() / log) << "untouched";
        fs::create_symlink(dir.path() / log, dir.work() / log);
    }
    // The run-time log goes to standard output instead; the parse log is skipped.
    const std::string output = RunProbe("command G N {} 16");
    EXPECT_TRUE(EndsWith(output, kRendered)) << output;
    EXPECT_NE(output.find("ORVA LOG START"), std::string::npos) << output;
    for (const char* log : {"orva_log.log", "orva_template_parse.log"}) {
        SCOPED_TRACE(log);
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / log), "untouched");
        EXPECT_TRUE(fs::is_symlink(dir.work() / log));
    }
}

TEST(WorkingDirectory, PrivateToTheUserWhateverTheUmask) {
    ScratchDir dir(/*withWorkDir=*/false);
    const mode_t previous = umask(0);
    RunProbe("version");  // loading creates pos_sdk_temp
    umask(previous);
    EXPECT_EQ(ModeOf(dir.work()), 0700u);
    dir.Put("G#N", kEscRecord);

    umask(0);
    const std::string output = RunProbe("command G N {} 16");
    umask(previous);
    EXPECT_EQ(output, kRendered);
    EXPECT_EQ(ModeOf(dir.work() / "orva_log.log"), 0600u);
    EXPECT_EQ(ModeOf(dir.work() / "orva_template_parse.log"), 0600u);
}

// A directory that someone else could have filled is not used: its planted
// template does not print, and the parse log (the tickets' data) is not
// written into it.
void ExpectNotUsed(const ScratchDir& dir, const std::string& why) {
    const std::string output = RunProbe("command G N {\"card\":\"4111\"} 16");
    EXPECT_TRUE(EndsWith(output, kNoTemplate)) << output;
    EXPECT_NE(output.find("pos_sdk_temp is not used: " + why), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir.work() / "orva_template_parse.log"));
    EXPECT_FALSE(fs::exists(dir.work() / "orva_log.log"));
}

TEST(WorkingDirectory, OneThatOthersMayWriteIntoIsNotUsed) {
    struct Case {
        const char* name;
        fs::perms mode;
        const char* why;
    };
    const Case cases[] = {
        {"writable by everyone", fs::perms::all, "others may write into it (mode 0777)"},
        {"writable by others", fs::perms::owner_all | fs::perms::others_write,
         "others may write into it (mode 0702)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.Put("G#N", kEscRecord);
        fs::permissions(dir.work(), c.mode);
        ExpectNotUsed(dir, c.why);
    }
}

TEST(WorkingDirectory, ALinkInItsPlaceIsNotUsed) {
    ScratchDir dir(/*withWorkDir=*/false);
    fs::create_directory(dir.path() / "elsewhere");
    fs::permissions(dir.path() / "elsewhere", fs::perms::owner_all);
    std::ofstream(dir.path() / "elsewhere" / "G#N") << kEscRecord;
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.work());
    const std::string output = RunProbe("command G N {} 16");
    EXPECT_TRUE(EndsWith(output, kNoTemplate)) << output;
    EXPECT_NE(output.find("pos_sdk_temp is not used: it is a symbolic link"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "orva_template_parse.log"));
}

TEST(WorkingDirectory, AnotherUsersIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give pos_sdk_temp to the user nobody";
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    ScratchDir dir;
    dir.Put("G#N", kEscRecord);
    ASSERT_EQ(chown(dir.work().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ExpectNotUsed(dir, "it belongs to another user (uid " + std::to_string(nobody->pw_uid) + ")");
}

}  // namespace
