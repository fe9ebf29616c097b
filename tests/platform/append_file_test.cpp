/*
 * Checks the file that is kept open for appending, and the reading of bytes up to a limit.
 * AppendFile must refuse links, FIFOs and directories, create a missing file for its owner alone,
 * and tell whether a path still names the file it holds open. That last answer is tested by
 * changing the path behind an open file. ReadBytesUpTo must return bytes unchanged and keep a file
 * that is too long apart from a missing one.
 */
#include "platform/append_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using orva::platform::AppendFile;
using orva::testing::ScratchDir;

TEST(AppendFile, OpensAsOpenFileAppendsAndRefusesTheSame) {
    ScratchDir dir;
    // The target lies outside the work directory. Its text is compared at the end to show that
    // nothing was written through the link.
    std::ofstream(dir.path() / "victim") << "untouched";
    dir.Put("plain", "plain\n");
    fs::create_symlink(dir.path() / "victim", dir.work() / "link");
    fs::create_symlink("/dev/null", dir.work() / "null");
    ASSERT_EQ(mkfifo((dir.work() / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.work() / "dir");
    struct Case {
        const char* name;
        bool opens;
    };
    for (const Case& c : {Case{"plain", true}, Case{"new", true}, Case{"link", false}, Case{"null", false},
                          Case{"fifo", false}, Case{"dir", false}}) {
        SCOPED_TRACE(c.name);
        AppendFile file;
        EXPECT_EQ(file.Open(dir.work() / c.name), c.opens);
        EXPECT_EQ(file.IsOpen(), c.opens);
        // Writing to a file that did not open must report failure, so the result matches that of
        // Open.
        EXPECT_EQ(file.Write("more\n"), c.opens);
    }
    EXPECT_EQ(dir.Get("plain"), "plain\nmore\n");
    EXPECT_EQ(dir.Get("new"), "more\n");
    EXPECT_EQ(fs::status(dir.work() / "new").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "victim"), "untouched");
}

TEST(AppendFile, StillAtTellsWhetherThePathNamesTheOpenFile) {
    ScratchDir dir;
    const fs::path path = dir.work() / "log";
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(const fs::path& path);
        bool stillAt;
    };
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, true},
        {"grown by another writer", [](const fs::path& path) { std::ofstream(path, std::ios::app) << "x"; }, true},
        {"removed", [](const fs::path& path) { fs::remove(path); }, false},
        {"renamed", [](const fs::path& path) { fs::rename(path, path.string() + ".1"); }, false},
        {"replaced",
         [](const fs::path& path) {
             // The path exists again afterwards but names a new file, so a test for existence
             // alone would give the wrong answer.
             fs::rename(path, path.string() + ".1");
             std::ofstream(path) << "new";
         },
         false},
        {"a link to it in its place",
         [](const fs::path& path) {
             // Following the link would lead back to the open file. The expected false shows that
             // the link itself is looked at.
             fs::rename(path, path.string() + ".1");
             fs::create_symlink(path.string() + ".1", path);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are cleared of what the case before left, so each case starts with a new file
        // and a size of 3.
        fs::remove(path);
        fs::remove(path.string() + ".1");
        AppendFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Write("abc"));
        c.change(path);
        EXPECT_EQ(file.StillAt(path), c.stillAt);
        // Only the name "grown by another writer" begins with g: its file has 3 bytes and one
        // more. The size is that of the open file, so it holds even after the path is removed.
        EXPECT_EQ(file.Size(), c.name[0] == 'g' ? 4u : 3u);
        // 99 matches no real size here, so it shows whether the call wrote to the variable.
        std::uintmax_t size = 99;
        EXPECT_EQ(file.StillAt(path, size), c.stillAt);
        EXPECT_EQ(size, c.stillAt ? (c.name[0] == 'g' ? 4u : 3u) : 99u);  // left alone when the path names another file
    }
}

TEST(ReadBytesUpTo, ReadsTheBytesAsTheyAreUpToALimit) {
    ScratchDir dir;
    // The length is given because the bytes include a NUL: 5 digits, CR, LF, NUL and 2 digits make
    // 10.
    dir.Put("ten", std::string("01234\r\n\0" "89", 10));
    dir.Put("empty", "");
    struct Case {
        const char* name;
        std::uintmax_t limit;
        std::optional<std::string> bytes;
    };
    // The limit itself is still allowed: 10 bytes pass at 10 and give nullopt at 9. A missing file
    // and a directory give an empty string, so nullopt stands for too long alone.
    const Case cases[] = {
        {"ten", 10, std::string("01234\r\n\0" "89", 10)},
        {"ten", 9, std::nullopt},
        {"ten", 0, std::nullopt},
        {"empty", 0, std::string()},
        {"missing", 9, std::string()},
        {"", 9, std::string()},  // the directory itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        EXPECT_EQ(orva::platform::ReadBytesUpTo(dir.work() / c.name, c.limit), c.bytes);
    }
}

}  // namespace
