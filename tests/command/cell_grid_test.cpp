// The grid arithmetic of receipt rows, shared by both receipt builders.
#include "command/cell_grid.h"

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/command_limits.h"

namespace {

using orva::ColumnCell;

ColumnCell Share(double ratio) {
    ColumnCell cell;
    cell.ratio = ratio;
    return cell;
}

TEST(CellGrid, TheLastCellTakesWhatTheOthersLeave) {
    struct Case {
        const char* name;
        std::vector<double> ratios;
        int line;
        std::vector<int> expected;
    };
    // A cell's width is its ratio times the line, cut to a whole number, and the last cell's own
    // ratio is ignored: thirds of 32 give 10 and 10, leaving 12. A negative width stays in the
    // result but hands nothing on, so after -24 the last cell gets 48, not 72.
    const Case cases[] = {
        {"halves", {0.5, 0.5}, 48, {24, 24}},
        {"thirds round down, the last takes the rest", {1.0 / 3, 1.0 / 3, 1.0 / 3}, 32, {10, 10, 12}},
        {"a negative share takes nothing", {-0.5, 0.5}, 48, {-24, 48}},
        {"an oversized share leaves no room", {1.5, 0.5}, 48, {72, -24}},
        {"one cell", {0.2}, 42, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColumnCell> cells;
        for (double ratio : c.ratios) cells.push_back(Share(ratio));
        std::vector<int> widths;
        orva::ColumnWidths(cells, c.line, widths);
        EXPECT_EQ(widths, c.expected);
    }
}

TEST(CellGrid, MarginsAndPadding) {
    EXPECT_EQ(orva::MarginsOf(0, 5).right, 5);
    // Centring an odd 5 puts the spare column on the right; the unknown alignment 7 gives no
    // margin on either side.
    EXPECT_EQ(orva::MarginsOf(1, 5).left, 2);
    EXPECT_EQ(orva::MarginsOf(1, 5).right, 3);
    EXPECT_EQ(orva::MarginsOf(2, 5).left, 5);
    EXPECT_EQ(orva::MarginsOf(7, 5).left + orva::MarginsOf(7, 5).right, 0);
    EXPECT_EQ(orva::PadText("ab", 2, 6, 0, "here"), "ab    ");
    EXPECT_EQ(orva::PadText("ab", 2, 6, 1, "here"), "  ab  ");
    EXPECT_EQ(orva::PadText("ab", 2, 6, 2, "here"), "    ab");
    // Text wider than its column comes back whole; padding never cuts.
    EXPECT_EQ(orva::PadText("abcdef", 6, 4, 1, "here"), "abcdef");
    EXPECT_THROW(orva::PadText("a", 1, INT_MAX, 0, "here"), orva::CommandTooLarge);
    // Converting NaN to int with a plain cast is undefined in C++, so a fixed result is pinned
    // here.
    EXPECT_EQ(orva::TruncWidth(std::numeric_limits<double>::quiet_NaN()), INT_MIN);
    EXPECT_EQ(orva::TruncWidth(-2.9), -2);
    EXPECT_EQ(orva::Budget(48, 1), 24);
    EXPECT_EQ(orva::Budget(48, -1), 0);
}

TEST(CellGrid, ARowPrintsWhileACellPlacesText) {
    std::vector<ColumnCell> cells(2);
    cells[0].text = "abcdef";
    const std::vector<int> widths = {2, 2};
    std::vector<char> more;
    std::string printed;
    // The last callback runs between lines only, hence no "/" after "ef||". The empty second cell
    // is still visited on each line, which gives the second bar.
    orva::PrintRowLines(
        cells, widths, more,
        [&printed](ColumnCell& cell, int width) {
            printed += cell.text.substr(0, size_t(width)) + "|";
            // Printing consumes the cell's text. The size test matters for the empty cell, as
            // substr throws when it starts past the end.
            cell.text = cell.text.size() > size_t(width) ? cell.text.substr(size_t(width)) : "";
            return !cell.text.empty();
        },
        [](const ColumnCell& cell, int) { return !cell.text.empty(); }, [&printed] { printed += "/"; });
    EXPECT_EQ(printed, "ab||/cd||/ef||");
    // A cell that never runs out stops at the row's 20 lines.
    std::vector<ColumnCell> endless(1);
    // With one cell, calls to the printing callback equal lines.
    int lines = 0;
    orva::PrintRowLines(
        endless, {1}, more, [&lines](ColumnCell&, int) { return ++lines > 0; },
        [](const ColumnCell&, int) { return true; }, [] {});
    EXPECT_EQ(lines, orva::kMaxRowLines);
}

}  // namespace
