// The bound on the commands of one rendering, at the builders.
#include "command/command_limits.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/esc_command.h"
#include "command/tsc_command.h"

namespace {

using orva::CommandTooLarge;
using orva::EscCommand;
using orva::kMaxCommandBytes;
using orva::TscCommand;

TEST(CommandLimits, EnsureCommandRoom) {
    struct Case {
        const char* name;
        size_t used;
        size_t more;
        bool fits;
    };
    const Case cases[] = {
        {"empty", 0, 0, true},
        {"up to the limit", kMaxCommandBytes - 1, 1, true},
        {"one byte over", kMaxCommandBytes, 1, false},
        {"all at once", 0, kMaxCommandBytes, true},
        {"all at once and one", 0, kMaxCommandBytes + 1, false},
        {"a size that would wrap", 1, size_t(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fits) EXPECT_NO_THROW(orva::EnsureCommandRoom(c.used, c.more, "here"));
        else EXPECT_THROW(orva::EnsureCommandRoom(c.used, c.more, "here"), CommandTooLarge);
    }
}

TEST(CommandLimits, EscCommandStopsAtTheLimit) {
    EscCommand esc(80);  // ESC @: 2 bytes
    const std::vector<uint8_t> filler(kMaxCommandBytes - 3, 'x');
    esc.AppendBytes(filler.data(), filler.size());
    esc.CarriageReturn();  // exactly at the limit
    EXPECT_EQ(esc.GetCommand().size(), kMaxCommandBytes);
    // Nothing more is taken, and what failed leaves the buffer as it was.
    EXPECT_THROW(esc.LineFeed(), CommandTooLarge);
    EXPECT_THROW(esc.AppendBytes(filler.data(), 1), CommandTooLarge);
    EXPECT_EQ(esc.GetCommand().size(), kMaxCommandBytes);
}

TEST(CommandLimits, PaddingIsRefusedBeforeItIsMade) {
    const EscCommand esc(80);
    // 48 columns x 2: padded as asked.
    EXPECT_EQ(esc.AlignInColumn("v", 0, 0, 2).size(), 96u);
    // 48 x 1e7 columns: 480 million blanks.
    EXPECT_THROW(esc.AlignInColumn("v", 0, 0, 1e7), CommandTooLarge);
    EXPECT_THROW(esc.AlignInColumn("v", 0, 1, 1e7), CommandTooLarge);
    EXPECT_THROW(esc.AlignInColumn("v", 0, 2, 1e7), CommandTooLarge);

    // A row whose first cell takes 480 million columns.
    EscCommand row(80);
    std::vector<orva::ColumnCell> cells(2);
    cells[0].text = "v";
    cells[0].ratio = 1e7;
    EXPECT_THROW(row.PrintColumns(cells), CommandTooLarge);
}

TEST(CommandLimits, TscCommandStopsAtTheLimit) {
    TscCommand tsc;
    tsc.AppendText(std::string(kMaxCommandBytes - 2, 'x')).NewLine();
    EXPECT_EQ(tsc.GetCommand().size(), kMaxCommandBytes);
    EXPECT_THROW(tsc.NewLine(), CommandTooLarge);
    EXPECT_EQ(tsc.GetCommand().size(), kMaxCommandBytes);
}

}  // namespace
