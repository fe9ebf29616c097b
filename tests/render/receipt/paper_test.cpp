// Receipt elements that feed, cut and kick the drawer, byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;

// One element of the type with the style members extra, after a "Text" A:
// what follows the text's line end, the walk's final CR included.
ByteList AfterText(const std::string& type, const std::string& extra) {
    const std::string layout =
        "[" + Element("t", "Text", "default", "\"value\":\"A\"") + "," + Element("p", type, "default") + "]";
    const ByteList bytes = RenderReceipt(layout, "{\"t\":" + Style() + ",\"p\":" + Style(extra) + "}", "{}");
    const ByteList text = Cat({kInit, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), {0x41}, kCrLf});
    if (bytes.size() < text.size() || !std::equal(text.begin(), text.end(), bytes.begin())) return {};
    return ByteList(bytes.begin() + long(text.size()), bytes.end());
}

TEST(PaperElements, EachPrintsItsCommandWithoutALineEnd) {
    struct Case {
        const char* name;
        const char* type;
        std::string style;
        ByteList expected;
    };
    const Case cases[] = {
        {"feed, 3 lines by default", "Feed", "", {0x1B, 0x64, 0x03, 0x0D}},
        {"feed 0 lines", "Feed", "\"lines\":0", {0x1B, 0x64, 0x00, 0x0D}},
        {"feed 255 lines", "Feed", "\"lines\":255", {0x1B, 0x64, 0xFF, 0x0D}},
        {"feed 256 lines: nothing", "Feed", "\"lines\":256", {0x0D}},
        {"feed -1 lines: nothing", "Feed", "\"lines\":-1", {0x0D}},
        {"feed lines as text counts 0", "Feed", "\"lines\":\"5\"", {0x1B, 0x64, 0x00, 0x0D}},
        {"cut, partial by default", "Cut", "", {0x1D, 0x56, 0x42, 0x00, 0x0D}},
        {"cut partial", "Cut", "\"mode\":\"partial\"", {0x1D, 0x56, 0x42, 0x00, 0x0D}},
        {"cut full", "Cut", "\"mode\":\"full\"", {0x1D, 0x56, 0x41, 0x00, 0x0D}},
        {"cut Full", "Cut", "\"mode\":\"Full\"", {0x1D, 0x56, 0x41, 0x00, 0x0D}},
        {"cut of an unknown mode: nothing", "Cut", "\"mode\":\"half\"", {0x0D}},
        {"cut of a number mode: nothing", "Cut", "\"mode\":1", {0x0D}},
        // ESC p m t1 t2: t in units of 2 ms
        {"drawer: pin 2, 100 ms on, 500 off", "Drawer", "", {0x1B, 0x70, 0x00, 0x32, 0xFA, 0x0D}},
        {"drawer pin 5", "Drawer", "\"pin\":5", {0x1B, 0x70, 0x01, 0x32, 0xFA, 0x0D}},
        {"drawer pulses 50 and 510 ms", "Drawer", "\"pulseOn\":50,\"pulseOff\":510", {0x1B, 0x70, 0x00, 0x19, 0xFF, 0x0D}},
        {"drawer pulse of odd ms rounds down", "Drawer", "\"pulseOn\":3,\"pulseOff\":0", {0x1B, 0x70, 0x00, 0x01, 0x00, 0x0D}},
        {"drawer pulse of 511 ms: nothing", "Drawer", "\"pulseOff\":511", {0x0D}},
        {"drawer pulse below 0: nothing", "Drawer", "\"pulseOn\":-2", {0x0D}},
        {"drawer pin 3: nothing", "Drawer", "\"pin\":3", {0x0D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterText(c.type, c.style), c.expected);
    }
}

// A paper element passes the walk's checks like any other: without its style entry it is skipped.
TEST(PaperElements, WithoutAStyleEntryNothingPrints) {
    for (const char* type : {"Feed", "Cut", "Drawer"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(RenderReceipt("[" + Element("p", type, "default") + "]", "{}", "{}"), Cat({kInit, kCr}));
    }
}

// Feed, cut and kick one after the other: no line end between them.
TEST(PaperElements, ReceiptEndsFedCutAndKicked) {
    const std::string layout = "[" + Element("f", "Feed", "default") + "," + Element("c", "Cut", "default") + "," +
                               Element("d", "Drawer", "default") + "]";
    const std::string styles = "{\"f\":" + Style("\"lines\":4") + ",\"c\":" + Style("\"mode\":\"full\"") +
                               ",\"d\":" + Style("\"pin\":5,\"pulseOn\":60,\"pulseOff\":120") + "}";
    EXPECT_EQ(RenderReceipt(layout, styles, "{}"),
              Cat({kInit, {0x1B, 0x64, 0x04}, {0x1D, 0x56, 0x41, 0x00}, {0x1B, 0x70, 0x01, 0x1E, 0x3C}, kCr}));
}

}  // namespace
