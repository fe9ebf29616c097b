/*
 * Checks which names may become files in the working directory, and when that directory itself is
 * accepted. A scratch directory stands for the user's surroundings, and tests change its mode or
 * kind before asking again. DirectoryRefusal gives the reason, empty when there is none; on a
 * refusal WorkDirectory and WorkFile give an empty path, and WorkDirectoryRefusal puts the
 * directory's name before the reason.
 */
#include "platform/work_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::platform::CreateWorkDirectory;
using orva::platform::DirectoryRefusal;
using orva::platform::HoldsPathSeparator;
using orva::platform::IsSafeNamePart;
using orva::platform::WorkDirectory;
using orva::platform::WorkDirectoryRefusal;
using orva::platform::WorkFile;
using orva::testing::ScratchDir;
namespace fs = std::filesystem;
TEST(RecordNames, PartsThatStayInTheWorkingDirectory) {
    struct Case {
        const char* part;
        bool storable;
    };
    // Only exactly "." and ".." are refused as dot names, so "..." and ".a" pass. Both kinds of
    // slash are refused wherever they stand, and an empty part is allowed.
    const Case cases[] = {
        {"T1", true},   {"", true},       {"...", true},  {".a", true},  {"\xE5\xB0\x8F", true},
        {".", false},   {"..", false},    {"../x", false}, {"a/b", false}, {"a\\b", false},
        {"/abs", false}, {"x\\", false},
        {"C:", true},  // a plain file name here; Windows refuses it as a drive (the Wine tests)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(IsSafeNamePart(c.part), c.storable);
    }
}

TEST(RecordNames, PathSeparatorsAnywhereInAConvertedName) {
    struct Case {
        std::string text;
        bool separator;
    };
    // The search goes by bytes and over the full length: the last text has its slash behind a zero
    // byte, where a C string would already have ended.
    const Case cases[] = {
        {"A#B", false}, {"", false},      {"..", false},  {"A#\x81\x5C", true},  // a GBK trail byte 0x5C is "\"
        {"/", true},    {"A#B/", true},   {"\\A", true},  {std::string("A\0/", 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HoldsPathSeparator(c.text), c.separator);
    }
}

TEST(WorkDirectory, CreatedForTheUserAloneWhateverTheUmask) {
    ScratchDir dir(/*withWorkDir=*/false);
    // With a umask of 0 nothing is masked away, so mode 0700 can come only from the creating code
    // itself.
    const mode_t previous = umask(0);
    CreateWorkDirectory();
    umask(previous);
    struct stat status {};
    // Unlike stat, lstat does not follow a link, so a link to a directory would fail the next
    // check.
    ASSERT_EQ(lstat(dir.work().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(WorkDirectory(), dir.work());
}

TEST(WorkDirectory, RefusedWhenOthersCouldHavePreparedIt) {
    struct Case {
        const char* name;
        fs::perms mode;
        std::string refusal;
    };
    // Write permission for others decides. Group write is accepted, and the sticky bit does not
    // help: 0700 plus 0002 gives the refused 0702, and 0777 plus 01000 the refused 1777.
    const Case cases[] = {
        {"the user's alone", fs::perms::owner_all, ""},
        {"readable by others", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec,
         ""},
        {"writable by the group (a umask of 002)", fs::perms::owner_all | fs::perms::group_all, ""},
        {"writable by others", fs::perms::owner_all | fs::perms::others_write,
         "others may write into it (mode 0702)"},
        {"sticky and writable by everyone", fs::perms::all | fs::perms::sticky_bit,
         "others may write into it (mode 1777)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::permissions(dir.work(), c.mode);
        EXPECT_EQ(DirectoryRefusal(dir.work()), c.refusal);
        EXPECT_EQ(WorkDirectory(), c.refusal.empty() ? dir.work() : fs::path());
        EXPECT_EQ(WorkFile("T#"), c.refusal.empty() ? dir.work() / "T#" : fs::path());
        EXPECT_EQ(WorkDirectoryRefusal(), c.refusal.empty() ? "" : dir.work().string() + " is not used: " + c.refusal);
    }
}

TEST(WorkDirectory, ALinkIsRefusedAMissingOneOrAFileIsNot) {
    ScratchDir dir(/*withWorkDir=*/false);
    EXPECT_EQ(DirectoryRefusal(dir.work()), "");  // missing
    std::ofstream(dir.work()) << "a plain file";
    EXPECT_EQ(DirectoryRefusal(dir.work()), "");  // no working directory: its files fail to open
    fs::remove(dir.work());
    fs::create_directory(dir.path() / "elsewhere");
    // The link's target has a mode that would be accepted, so the refusal can come only from the
    // link.
    fs::permissions(dir.path() / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.work());
    EXPECT_EQ(DirectoryRefusal(dir.work()), "it is a symbolic link");
    EXPECT_EQ(WorkDirectory(), fs::path());
}

}  // namespace
