// A receipt rendered for a StarPRNT printer, byte for byte: the walk's
// elements through StarCommand, Star's page numbers, the spacing fed by each
// line end, and the paper commands.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/rendering.h"
#include "support/test_profiles.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;

ByteList RenderForStar(const std::string& layout, const std::string& styles) {
    orva::RenderContext context = TestContext();
    context.printer = StarProfile();
    return orva::parseEsc(ParseJson(layout).get(), ParseJson(styles).get(), ParseJson("{}").get(), 80, context);
}

TEST(StarReceipt, AWholeReceiptInStarPrnt) {
    const std::string layout = "[" + Element("t", "Text", "default", "\"value\":\"Grüße €\"") + "," +
                               Element("l", "Line", "default") + "," +
                               Element("b", "Barcode", "default", "\"value\":\"A1\"") + "," +
                               Element("f", "Feed", "default") + "," + Element("c", "Cut", "default") + "," +
                               Element("d", "Drawer", "default") + "]";
    const std::string styles = "{\"t\":" + Style("", 1, "1.2", 1) + ",\"l\":" + Style() + ",\"b\":" + Style() +
                               ",\"f\":" + Style() + ",\"c\":" + Style() + ",\"d\":" + Style() + "}";
    const ByteList bytes = RenderForStar(layout, styles);
    EXPECT_EQ(bytes, Cat({{0x1B, 0x40},
                          {0x1B, 0x45},                          // ESC E: emphasis
                          {0x1B, 0x1D, 0x61, 0x01},              // ESC GS a 1: centred
                          {'G', 'r'},
                          {0x1B, 0x1D, 0x74, 0x20, 0xFC, 0xDF},  // ESC GS t 32: CP1252 holds "üße €" whole
                          {'e', ' ', 0x80},
                          {0x0D, 0x1B, 0x49, 76},                // CR, ESC I 76: the 1.2 row's 76 dots
                          {0x1B, 0x1D, 0x61, 0x00},              // the line: left
                          Repeat('-', 48),
                          {0x0D, 0x1B, 0x49, 38},                // ended once, at its 38 dots
                          // ESC b: CODE39, its text below, 3-dot module (n3 2), 162 dots; RS
                          {0x1B, 0x62, 0x04, 0x04, 0x02, 0xA2, 'A', '1', 0x1E},
                          {0x0D, 0x1B, 0x49, 38},
                          {0x1B, 0x61, 0x03},                    // ESC a 3: the Feed's 3 lines
                          {0x1B, 0x64, 0x03},                    // ESC d 3: partial cut
                          {0x1B, 0x07, 10, 50, 0x07},            // 100 ms on, 500 off, then BEL
                          {0x0D}}));
}

}  // namespace
