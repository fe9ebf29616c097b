/*
 * Checks the helpers that open, read and replace files on behalf of the library. Opening accepts
 * only regular files and does not follow a link, reading gives text, and writing replaces a file
 * as a whole, so that a failed, killed or concurrent write leaves a complete old or new file. Most
 * tests work in a ScratchDir, whose work directory holds the files under test while a victim file
 * outside it shows whether a link was followed. Some fork a child or start threads to interrupt or
 * overlap the writes.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::platform::OpenFile;
using orva::platform::ReadWholeFile;
using orva::platform::ReadWholeFileUpTo;
using orva::platform::WriteFileAtomically;
using orva::platform::WriteOutcome;
using orva::testing::ScratchDir;
namespace fs = std::filesystem;

// Uses lstat so that a link would show its own mode and not its target's. The mask drops the file
// type bits. 0 stands for a path that cannot be looked up.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The names in the directory, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadWholeFile, ReadsAsText) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // CR LF becomes LF, a CR on its own stays, and the text ends at the first NUL: the five bytes
    // of the last case read as "ab".
    const Case cases[] = {
        {"empty", "", ""},
        {"crlf", "{\r\n\"a\":1\r\n}\r\n", "{\n\"a\":1\n}\n"},
        {"lone cr", "a\rb", "a\rb"},
        {"nul", std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Put(c.name, c.bytes);
        EXPECT_EQ(ReadWholeFile(dir.work() / c.name), c.text);
    }
    // A missing file and a directory both read as "", just like an empty file, so a caller cannot
    // tell these apart by the result.
    EXPECT_EQ(ReadWholeFile(dir.work() / "missing"), "");
    EXPECT_EQ(ReadWholeFile(dir.work()), "");  // a directory
}

TEST(ReadWholeFile, UpToALimit) {
    ScratchDir dir;
    dir.Put("ten", "0123456789");
    // The limit is inclusive: ten bytes fit a limit of 10 and give no value at 9. A missing file
    // still gives "" here, not nullopt.
    EXPECT_EQ(ReadWholeFileUpTo(dir.work() / "ten", 10), "0123456789");
    EXPECT_EQ(ReadWholeFileUpTo(dir.work() / "ten", 9), std::nullopt);
    EXPECT_EQ(ReadWholeFileUpTo(dir.work() / "missing", 9), "");
}

TEST(ReadPresentFileUpTo, NoneWhereNoRegularFileIs) {
    ScratchDir dir;
    dir.Put("ten", "0123456789");
    dir.Put("empty", "");
    fs::create_symlink(dir.work() / "ten", dir.work() / "link");
    struct Case {
        const char* name;
        std::uintmax_t limit;
        std::optional<std::string> text;
    };
    // Unlike the readers above, this one tells an empty file from a missing one. The link's target
    // is within the limit, so it is the link itself that is refused.
    const Case cases[] = {
        {"ten", 10, "0123456789"},
        {"ten", 9, std::nullopt},  // over the limit
        {"empty", 10, ""},         // there, and empty
        {"missing", 10, std::nullopt},
        {"link", 10, std::nullopt},  // never followed
        {"", 10, std::nullopt},      // the directory itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::platform::ReadPresentFileUpTo(dir.work() / c.name, c.limit), c.text);
    }
}

TEST(OpenFile, OnlyRegularFilesAndNeverThroughALink) {
    ScratchDir dir;
    // Lies outside the work directory and is reached only through the link, so any change to it
    // would mean the link was followed.
    std::ofstream(dir.path() / "victim") << "untouched";
    dir.Put("plain", "plain text");
    fs::create_symlink(dir.path() / "victim", dir.work() / "link");
    // If this link were followed, reading to the end would never finish, as /dev/zero has no end.
    fs::create_symlink("/dev/zero", dir.work() / "zero");
    fs::create_symlink(dir.work() / "gone", dir.work() / "dangling");
    ASSERT_EQ(mkfifo((dir.work() / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.work() / "dir");
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"plain", true}, {"link", false}, {"zero", false}, {"dangling", false}, {"fifo", false}, {"dir", false},
    };
    // Appending is tried as well as reading, since it could create or change a file behind a link.
    for (const char* mode : {"rb", "ab", "ab+"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.name);
            // A FIFO without a writer would block an open that waits: this one returns at once.
            EXPECT_EQ(OpenFile(dir.work() / c.name, mode) != nullptr, c.opens);
        }
    }
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "victim"), "untouched");
    EXPECT_FALSE(fs::exists(dir.work() / "gone"));  // appending through a dangling link creates nothing
    EXPECT_EQ(ReadWholeFile(dir.work() / "link"), "");
    // Rewriting in place is not offered: files are replaced whole.
    for (const char* mode : {"wb", "wb+", "r+b", "w"}) EXPECT_EQ(OpenFile(dir.work() / "plain", mode), nullptr) << mode;
    // Opening with "wb" would have emptied the file at once, so the text being there shows that
    // the mode is turned down before the file is touched.
    EXPECT_EQ(dir.Get("plain"), "plain text");
}

TEST(OpenFile, AppendedFilesAreTheOwnersAloneWhateverTheUmask) {
    ScratchDir dir;
    // With a umask of 0 the system takes no permission away, so 0600 can only come from the open
    // itself. The umask belongs to the whole process and is put back for the tests that follow.
    const mode_t previous = umask(0);
    {
        auto created = OpenFile(dir.work() / "new.log", "ab");
        ASSERT_NE(created, nullptr);
        // The line may sit in the stream's buffer until the closing brace closes the file; only
        // then is it read back.
        std::fputs("line\n", created.get());
    }
    umask(previous);
    EXPECT_EQ(ModeOf(dir.work() / "new.log"), 0600u);
    EXPECT_EQ(dir.Get("new.log"), "line\n");
    // A log left readable by others by an older library is narrowed when appended to.
    dir.Put("old.log", "old\n");
    fs::permissions(dir.work() / "old.log", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::others_read);
    { ASSERT_NE(OpenFile(dir.work() / "old.log", "ab+"), nullptr); }
    // The mode went from 0644 to 0600 merely by opening the file for appending.
    EXPECT_EQ(ModeOf(dir.work() / "old.log"), 0600u);
}

// A new file takes the place of whatever has the name. When that is a link, the link goes and its
// target is left alone.
TEST(WriteFileAtomically, ReplacesTheFileWholeAndALinkItself) {
    ScratchDir dir;
    std::ofstream(dir.path() / "victim") << "untouched";
    fs::create_symlink(dir.path() / "victim", dir.work() / "record");
    const mode_t previous = umask(0);
    // The length 10 is given so that the NUL and the CR LF after it are part of the text; they
    // must reach the disk unchanged.
    const WriteOutcome first = WriteFileAtomically(dir.work() / "record", std::string("{\"a\":1}\0\r\n", 10));
    umask(previous);
    EXPECT_TRUE(first.written) << first.reason;
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "victim"), "untouched");
    EXPECT_FALSE(fs::is_symlink(dir.work() / "record"));
    EXPECT_EQ(dir.Get("record"), std::string("{\"a\":1}\0\r\n", 10));
    EXPECT_EQ(ModeOf(dir.work() / "record"), 0600u);

    EXPECT_TRUE(WriteFileAtomically(dir.work() / "record", "{}").written);
    EXPECT_EQ(dir.Get("record"), "{}");  // no tail of the longer text
    EXPECT_EQ(Names(dir.work()), std::vector<std::string>{"record"});  // no temporary file stays
}

// The missing directory is not created, and noDirectory sets this failure apart from others. An
// empty path is reported in the same way.
TEST(WriteFileAtomically, WithoutItsDirectoryNothingIsBegun) {
    ScratchDir dir(/*withWorkDir=*/false);
    const WriteOutcome outcome = WriteFileAtomically(dir.work() / "record", "{}");
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.noDirectory);
    EXPECT_EQ(outcome.reason, "create: No such file or directory");
    EXPECT_FALSE(fs::exists(dir.work()));
    EXPECT_TRUE(WriteFileAtomically({}, "{}").noDirectory);
}

TEST(WriteFileAtomically, AWriteThatFailsMidwayKeepsTheOldFile) {
    ScratchDir dir;
    dir.Put("record", "the old record");
    // A child process whose files may not pass 4 KiB, as on a full disk: the
    // write fails after the first 4,096 bytes.
    int pipeEnds[2];
    // The pipe carries the child's result back, because expectations checked in the child would
    // not be counted in this process.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // write fail with EFBIG instead, the "File too large" expected below.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const WriteOutcome outcome = WriteFileAtomically(dir.work() / "record", std::string(100000, 'n'));
        const std::string report = (outcome.written ? "written " : "failed ") + outcome.reason;
        if (write(pipeEnds[1], report.data(), report.size()) < 0) _exit(2);
        // _exit skips the exit handlers and the stream buffers copied from the parent, which must
        // not run or be flushed twice.
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or the read loop would never see the end
    // of the pipe.
    close(pipeEnds[1]);
    std::string report;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) report.append(chunk, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(report, "failed write: File too large");
    EXPECT_EQ(dir.Get("record"), "the old record");
    // The half-written temporary file has been removed again.
    EXPECT_EQ(Names(dir.work()), std::vector<std::string>{"record"});
}

// Twenty children are killed while they replace the same file, and after each the file must hold
// one of the two texts in full. They differ in letter and length, so a mixture or a cut text
// matches neither.
TEST(WriteFileAtomically, AWriterKilledMidwayLeavesAWholeFile) {
    ScratchDir dir;
    const std::string texts[] = {std::string(3000000, 'a'), std::string(1000000, 'b')};
    ASSERT_TRUE(WriteFileAtomically(dir.work() / "record", texts[0]).written);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            for (int i = 0;; ++i) {
                // By now one whole write is done, so the parent's signal cannot come before the
                // child has started to work.
                if (i == 1 && write(ready[1], "w", 1) != 1) _exit(2);  // the second write is under way
                // Adding the round changes which text comes first: a then b in round 0, b then a
                // in round 1.
                WriteFileAtomically(dir.work() / "record", texts[(i + round) % 2]);
            }
        }
        close(ready[1]);
        char byte = 0;
        // Waits for the child's signal. Should the child die first, the closed pipe gives 0 and
        // the test fails instead of hanging.
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Killed somewhere in its writes, a few rounds later in each round.
        for (int spin = 0; spin < round * 2000; ++spin) sched_yield();
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string text = ReadWholeFile(dir.work() / "record");
        // The directory's names are not compared here, as a killed writer has no chance to remove
        // its temporary file.
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
    }
}

TEST(WriteFileAtomically, ReadersSeeTheOldOrTheNewTextNeverAPart) {
    ScratchDir dir;
    const std::string texts[] = {std::string(200000, 'a'), std::string(70000, 'b')};
    // The file must exist before the readers start; a missing one would read as "" and be counted
    // as partial.
    ASSERT_TRUE(WriteFileAtomically(dir.work() / "record", texts[0]).written);
    std::atomic<bool> writing{true};
    std::atomic<int> partial{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&, w] {
            // Writers with even and odd numbers start with different texts, so both are written at
            // the same time.
            for (int i = 0; i < 100; ++i) WriteFileAtomically(dir.work() / "record", texts[(i + w) % 2]);
        });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (writing) {
                const std::string text = ReadWholeFile(dir.work() / "record");
                ++reads;
                if (text != texts[0] && text != texts[1]) ++partial;
            }
        });
    // The order matters: the writers end by themselves, then the flag is lowered, and only then
    // can the readers leave their loops. Joining the readers first would wait forever.
    for (std::thread& thread : threads) thread.join();
    writing = false;
    for (std::thread& thread : readers) thread.join();
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    // Four writers at once leave no temporary file behind either.
    EXPECT_EQ(Names(dir.work()), std::vector<std::string>{"record"});
}

}  // namespace
