// How fetch tells which template records it stored.
#include "orva-pos/record_watch.h"

#include <sstream>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::cli::ChangedRecords;
using orva::cli::RecordWatcher;
using orva::cli::SnapshotRecords;
using orva::testing::ScratchDir;

// Checks how stored records are noticed, first by comparing two snapshots of the work directory,
// then by a watcher that reports while it lives. ChangedRecords takes the earlier snapshot first
// and returns the names that are new or rewritten, here in sorted order.
TEST(ToolRecordWatch, NewAndRewrittenRecordsAreChangedOthersNot) {
    ScratchDir dir;
    dir.Put("kept#A", "{}");
    dir.Put("rewritten#B", "{}");
    dir.Put("orva_log.log", "a line\n");
    const auto before = SnapshotRecords(dir.work());
    EXPECT_EQ(before.size(), 2u);  // the log is no record
    EXPECT_TRUE(ChangedRecords(before, SnapshotRecords(dir.work())).empty());

    dir.Put("rewritten#B", "{\"command\":\"ESC\"}");
    dir.Put("new#", "{}");  // a top-level template: nothing after the #
    dir.Put("orva_log.log", "a line\nanother\n");
    EXPECT_EQ(ChangedRecords(before, SnapshotRecords(dir.work())), (std::vector<std::string>{"new#", "rewritten#B"}));
}

TEST(ToolRecordWatch, ReportsEveryRecordStoredDuringItsLifeOnce) {
    ScratchDir dir;
    dir.Put("kept#A", "{}");
    std::ostringstream out;
    {
        // The snapshot is taken after kept#A was stored, so that record counts as old and is not
        // reported.
        RecordWatcher watcher(dir.work(), SnapshotRecords(dir.work()), out);
        dir.Put("first#1", "{}");
        dir.Put("second#2", "{}");
    }
    // Read only after the watcher is destroyed, when both reports must be complete.
    const std::string lines = out.str();
    EXPECT_NE(lines.find("] stored first#1\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("] stored second#2\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("kept#A"), std::string::npos) << lines;
    // The running number reaches 2 and no further, so neither record was reported twice.
    EXPECT_NE(lines.find("[2] stored"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("[3]"), std::string::npos) << lines;
}

}  // namespace
