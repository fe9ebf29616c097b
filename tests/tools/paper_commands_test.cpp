// The paper commands orva-pos print adds to receipts made elsewhere, byte for byte.
#include "orva-pos/paper_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva-pos/arguments.h"
#include "orva-pos/errors.h"

namespace {

using orva::cli::AppendPaperCommands;
using orva::cli::PaperCommands;

// Takes ints so that values above 0x7F can stand in a braced list without a narrowing error. Each
// value is appended on its own, so a 0x00 stays in the string, where a string built from a C
// literal would end at its first NUL.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes.push_back(char(value));
    return bytes;
}

const std::string kReceipt = Bytes({0x1B, 0x40, 'A', 0x0D, 0x0A, 0x0D});  // ESC @, a line, the final CR

// Each expected value is the input plus a suffix, compared whole, so a changed or dropped input
// byte fails as surely as a wrong command.
TEST(ToolPaperCommands, AddsWhatTheEndLacks) {
    PaperCommands all;
    all.cut = true;
    all.feedLines = 4;
    all.drawer = true;
    PaperCommands cut;
    cut.cut = true;
    PaperCommands feed;
    // Zero is a request and gives 1B 64 00; the value for no feed is -1, as the last test shows.
    feed.feedLines = 0;
    PaperCommands drawer;
    drawer.drawer = true;
    struct Case {
        const char* name;
        std::string bytes;
        PaperCommands wanted;
        std::string expected;
    };
    // With everything asked, the order is feed, cut, drawer kick. A cut already at the end also
    // drops the feed, but the kick is still added; a feed already there (1B 64 05) stays, and the
    // 4 lines asked for are not added to it. Commands at the end count whatever their parameters:
    // the kick 1B 70 01 19 19 stops another one from being added. A closing CR or LF does not hide
    // them.
    const Case cases[] = {
        {"feed, cut, drawer", kReceipt, all,
         kReceipt + Bytes({0x1B, 0x64, 0x04, 0x1D, 0x56, 0x42, 0x00, 0x1B, 0x70, 0x00, 0x32, 0xFA})},
        {"cut alone", kReceipt, cut, kReceipt + Bytes({0x1D, 0x56, 0x42, 0x00})},
        {"feed of 0 lines", kReceipt, feed, kReceipt + Bytes({0x1B, 0x64, 0x00})},
        {"drawer alone", kReceipt, drawer, kReceipt + Bytes({0x1B, 0x70, 0x00, 0x32, 0xFA})},
        {"nothing asked", kReceipt, PaperCommands(), kReceipt},
        // ends that already hold the commands, as the bundled receipts do
        {"cut before the final CR: no feed, no cut", kReceipt + Bytes({0x1D, 0x56, 0x42, 0x00, 0x0D}), all,
         kReceipt + Bytes({0x1D, 0x56, 0x42, 0x00, 0x0D, 0x1B, 0x70, 0x00, 0x32, 0xFA})},
        {"full cut GS V 0", kReceipt + Bytes({0x1D, 0x56, 0x00}), cut, kReceipt + Bytes({0x1D, 0x56, 0x00})},
        {"cut GS V 65 3", kReceipt + Bytes({0x1D, 0x56, 0x41, 0x03}), cut, kReceipt + Bytes({0x1D, 0x56, 0x41, 0x03})},
        {"kick and cut already there", kReceipt + Bytes({0x1B, 0x70, 0x01, 0x19, 0x19, 0x1D, 0x56, 0x01, 0x0A}), all,
         kReceipt + Bytes({0x1B, 0x70, 0x01, 0x19, 0x19, 0x1D, 0x56, 0x01, 0x0A})},
        {"a feed there, the cut is added", kReceipt + Bytes({0x1B, 0x64, 0x05}), all,
         kReceipt + Bytes({0x1B, 0x64, 0x05, 0x1D, 0x56, 0x42, 0x00, 0x1B, 0x70, 0x00, 0x32, 0xFA})},
        // a cut inside the receipt, with lines after it, is not its end
        {"cut before the last line", Bytes({0x1B, 0x40, 0x1D, 0x56, 0x42, 0x00, 'A', 0x0A}), cut,
         Bytes({0x1B, 0x40, 0x1D, 0x56, 0x42, 0x00, 'A', 0x0A, 0x1D, 0x56, 0x42, 0x00})},
        {"no bytes, no job", "", all, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppendPaperCommands(c.bytes, c.wanted), c.expected);
    }
}

TEST(ToolPaperCommands, LabelProgramsRefuseThem) {
    PaperCommands cut;
    cut.cut = true;
    // The refusal needs both a label program and a request: the call below, with nothing asked,
    // returns its label bytes unchanged.
    EXPECT_THROW(AppendPaperCommands("SIZE 60 mm,40 mm\r\nCLS\r\nPRINT 1\r\n", cut), orva::cli::UsageError);
    EXPECT_EQ(AppendPaperCommands("SIZE 60 mm,40 mm\r\n", PaperCommands()), "SIZE 60 mm,40 mm\r\n");
}

TEST(ToolPaperCommands, FeedTakesZeroTo255Lines) {
    // The last field is true for --feed alone, the option that is followed by a value.
    const std::vector<orva::cli::OptionSpec> options = {{"--cut", nullptr, false}, {"--feed", nullptr, true},
                                                        {"--drawer", nullptr, false}};
    for (const char* good : {"0", "3", "255"}) {
        SCOPED_TRACE(good);
        const PaperCommands wanted = orva::cli::PaperCommandsOf(orva::cli::Arguments({"--feed", good}, options));
        EXPECT_EQ(wanted.feedLines, std::stoi(good));
        EXPECT_FALSE(wanted.cut);
    }
    // 256 is the first count that does not fit the single byte after 1B 64. "3x" must fail as a
    // whole, not be read as 3, and accepting -1 would pass for no feed at all.
    for (const char* bad : {"256", "-1", "3x", "", "three"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(orva::cli::PaperCommandsOf(orva::cli::Arguments({"--feed", bad}, options)),
                     orva::cli::UsageError);
    }
    const PaperCommands flags = orva::cli::PaperCommandsOf(orva::cli::Arguments({"--cut", "--drawer"}, options));
    EXPECT_TRUE(flags.cut && flags.drawer);
    EXPECT_EQ(flags.feedLines, -1);
}

}  // namespace
