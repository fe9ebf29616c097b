// The printed width of barcodes, element by element.
#include <gtest/gtest.h>

#include "command/barcode_width.h"

namespace {

using orva::BarcodeDots;
using orva::Symbology;

TEST(BarcodeWidth, DotsOfEachSymbology) {
    struct Case {
        const char* name;
        Symbology symbology;
        const char* data;
        int moduleWidth;
        int64_t dots;
    };
    const Case cases[] = {
        // 8 characters with the two *: 6 x 3 + 3 x 8 each, 7 gaps of 3
        {"CODE39 at 3", Symbology::kCode39, "A10086", 3, 8 * 42 + 7 * 3},
        {"CODE39 at 2", Symbology::kCode39, "A10086", 2, 8 * 27 + 7 * 2},
        {"CODE39 empty", Symbology::kCode39, "", 3, 2 * 42 + 3},
        // {B A 1 {C 00 86: 6 symbols, the check, 11 modules each, and the stop's 13
        {"CODE128 at 3", Symbology::kCode128, "A10086", 3, (7 * 11 + 13) * 3},
        {"CODE128 brace", Symbology::kCode128, "{", 2, (3 * 11 + 13) * 2},
        {"EAN-13", Symbology::kEan13, "4006381333931", 3, 95 * 3},
        {"UPC-A", Symbology::kUpcA, "036000291452", 2, 95 * 2},
        {"EAN-8", Symbology::kEan8, "96385074", 3, 67 * 3},
        // 4 digits of 3 narrow and 2 wide, the start 4 narrow, the stop 8 + 3 + 3
        {"ITF at 3", Symbology::kItf, "1234", 3, 4 * 25 + 12 + 14},
        // A and B: 3 wide each; the digits 2 wide; 3 gaps
        {"CODABAR at 2", Symbology::kCodabar, "A12B", 2, 2 * (8 + 15) + 2 * (10 + 10) + 3 * 2},
        {"module width past 6 counts as 6", Symbology::kEan8, "96385074", 9, 67 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarcodeDots(c.symbology, c.data, c.moduleWidth), c.dots);
    }
}

}  // namespace
