// Pictures in labels rendered by parseTsc: the black and red layers of each
// colour, size and place, and the layers left out.
#include "render/label/parse_tsc.h"

#include <string>

#include <gtest/gtest.h>

#include "support/label_records.h"
#include "support/picture_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;

// The program of an 80 x 30 mm label of the one picture element, between its frame's head and tail.
std::string LabelBody(const std::string& element, const std::string& styles) {
    return orva::testing::LabelBody(RenderLabel("[" + element + "]", styles, "{}"));
}

TEST(Pictures, LabelSolidColours) {
    // 10 x 10 units: 8 x 8 dots, one byte per row; bit 1 blank, bit 0 ink.
    const std::string header = "BITMAP 0,0,1,8,0,";
    const std::string ink(8, '\x00');
    const std::string blank(8, '\xFF');
    struct Case {
        const char* name;
        Rgba fill;
        std::string black, red;
    };
    const Case cases[] = {
        /* 0 */ {"black", kBlack, ink, blank},
        /* 1 */ {"pure red", kRed, blank, ink},
        /* 2 */ {"mid gray prints black", kMidGray, ink, blank},
        /* 3 */ {"pale gray is blank", kPaleGray, blank, blank},
        /* 4 */ {"transparent is blank", kClear, blank, blank},
        /* 5 */ {"transparent red is blank", kClearRed, blank, blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelBody(LabelPicture(Picture(10, 10, c.fill)), LabelStyles(0, 0, 10, 10)),
                  Bitmaps(header, c.black, c.red));
    }
}

TEST(Pictures, LabelSizesAndPlaces) {
    // 127 x 63 units are 101 x 50 dots, printed 96 x 48; 10, 20 units are 8, 16 dots.
    EXPECT_EQ(LabelBody(LabelPicture(Picture(127, 63, kRed)), LabelStyles(10, 20, 127, 63)),
              Bitmaps("BITMAP 8,16,12,48,0,", std::string(576, '\xFF'), std::string(576, '\x00')));
    // Any source size is resized to the size in dots; the style's colour adds no COLOR line.
    EXPECT_EQ(LabelBody(LabelPicture(Picture(3, 2, kBlack)), LabelStyles(-10, 5, 20, 10, 1)),
              Bitmaps("BITMAP -8,4,2,8,0,", std::string(16, '\x00'), std::string(16, '\xFF')));
    // Labels bind no picture to data: a placeholder picture prints its value.
    EXPECT_EQ(LabelBody(LabelPicture(Picture(10, 10, kBlack), "placeholder"), LabelStyles(0, 0, 10, 10)),
              Bitmaps("BITMAP 0,0,1,8,0,", std::string(8, '\x00'), std::string(8, '\xFF')));
}

TEST(Pictures, LabelValueWithoutAPicturePrintsNothing) {
    for (const std::string& value : {std::string(), std::string("data:image/png,xyz"), std::string("logo.png")}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(LabelBody(LabelPicture(value), LabelStyles(0, 0, 10, 10)), "");
    }
}

TEST(Pictures, LabelLayersOverTheLimitAreLeftOut) {
    // 2 600 x 10 000 units: 260 bytes by 8 000 rows, 2 080 000 data bytes in each layer.
    EXPECT_EQ(LabelBody(LabelPicture(Picture(4, 4, kBlack)), LabelStyles(0, 0, 2600, 10000)),
              "COLOR 0\r\nCOLOR 1\r\n");
}

}  // namespace
