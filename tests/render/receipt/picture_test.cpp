// Pictures in receipts rendered by parseEsc: the raster bytes of each colour,
// size, paper and alignment.
#include "render/receipt/parse_esc.h"

#include <string>

#include <gtest/gtest.h>

#include "model/json.h"
#include "support/esc_bytes.h"
#include "support/picture_records.h"
#include "support/receipt_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;

// A receipt of the one picture element on paper of width mm.
ByteList Receipt(const std::string& element, const std::string& styles, int paper = 80) {
    return RenderReceipt("[" + element + "]", styles, "{}", paper);
}

TEST(Pictures, ReceiptSolidColours) {
    // 16 x 4 pixels at width 0.0625 of 72 mm: 4.5 mm, so 4 x 1 mm, 32 x 8 dots, 8 bytes per row.
    struct Case {
        const char* name;
        Rgba fill;
        uint8_t data;  // every data byte: four 2-bit dot codes
    };
    const Case cases[] = {
        /* 0 */ {"black: 10", kBlack, 0xAA},
        /* 1 */ {"pure red: 11", kRed, 0xFF},
        /* 2 */ {"mid gray prints black", kMidGray, 0xAA},
        /* 3 */ {"pale gray is blank", kPaleGray, 0x00},
        /* 4 */ {"transparent is blank", kClear, 0x00},
        /* 5 */ {"transparent red is blank", kClearRed, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt(ReceiptPicture(Picture(16, 4, c.fill)), ReceiptStyles("0.0625")),
                  Cat({kInit, Align(0), RasterHead(8, 8), Repeat(c.data, 64), kCrLf, kCr}));
    }
}

TEST(Pictures, ReceiptSizes) {
    struct Case {
        const char* name;
        std::string picture;
        std::string width;
        int paper;
        int bytesPerRow, rows;
    };
    const Case cases[] = {
        {"40 x 20 mm: 40.5 mm wide, half as high", Picture(16, 8, kBlack), "0.5625", 80, 80, 160},
        {"200 x 100 pixels at half of 80 mm paper: 36 x 18 mm", Picture(200, 100, kBlack), "0.5", 80, 72, 144},
        {"58 mm paper: 48 mm printable, 6 x 1 mm", Picture(16, 4, kBlack), "0.125", 58, 12, 8},
        {"any other paper prints like 80 mm", Picture(16, 4, kBlack), "0.0625", 76, 8, 8},
        // trunc(4.5 x 7 / 10) = 3; from the truncated width it would be 2.
        {"height from the untruncated width", Picture(10, 7, kBlack), "0.0625", 80, 8, 24},
        {"wider than the paper", Picture(16, 8, kBlack), "1.5", 58, 144, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt(ReceiptPicture(c.picture), ReceiptStyles(c.width), c.paper),
                  Cat({kInit, Align(0), RasterHead(c.bytesPerRow, c.rows),
                       Repeat(0xAA, size_t(c.bytesPerRow) * size_t(c.rows)), kCrLf, kCr}));
    }
}

TEST(Pictures, ReceiptControllerAlignmentAndFlow) {
    const ByteList raster = Cat({RasterHead(8, 8), Repeat(0xFF, 64)});
    EXPECT_EQ(Receipt(ReceiptPicture(Picture(16, 4, kRed), "Controller"), ReceiptStyles("0.0625")),
              Cat({kInit, Align(0), raster, kCrLf, kCr}));
    for (int align : {1, 2, 7}) {
        SCOPED_TRACE(align);
        EXPECT_EQ(Receipt(ReceiptPicture(Picture(16, 4, kRed)), ReceiptStyles("0.0625", align)),
                  Cat({kInit, Align(uint8_t(align == 1 ? 1 : 2)), raster, kCrLf, kCr}));
    }
    // Between two elements: the picture starts where the text's line ended.
    const std::string layout = "[" + Element("t", "Empty", "default") + "," + ReceiptPicture(Picture(16, 4, kRed)) +
                               "," + Element("t", "Empty", "default") + "]";
    const std::string styles = "{\"t\":" + Style() + "," + ReceiptStyles("0.0625").substr(1);
    const ByteList empty = Cat({Red(0), Size(0), Reverse(0), {0x20}, kCrLf});
    EXPECT_EQ(RenderReceipt(layout, styles, "{}"), Cat({kInit, empty, Align(0), raster, kCrLf, empty, kCr}));
}

TEST(Pictures, ReceiptValueWithoutAPicturePrintsNothing) {
    for (const std::string& element : {ReceiptPicture(""), ReceiptPicture("data:image/png,iVBORw0KGgo="),
                                       ReceiptPicture("logo.png"), Element("p", "Image", "default")}) {
        SCOPED_TRACE(element);
        // No alignment and no line end either.
        EXPECT_EQ(Receipt(element, ReceiptStyles("0.5")), Cat({kInit, kCr}));
    }
}

}  // namespace

namespace {

// The same parsed documents rendered on both papers in turn with one raster
// cache: each rendering prints the raster of its own paper, the second time
// from the cache.
TEST(Pictures, KeptRastersArePerPaperWidth) {
    using orva::model::Json;
    const Json layout = orva::model::Parse("[" + ReceiptPicture(Picture(16, 4, kBlack)) + "]");
    const Json styles = orva::model::Parse(ReceiptStyles("0.125"));
    const Json data = orva::model::Parse("{}");
    struct Case {
        int paper;
        int bytesPerRow, rows;  // 80 mm: 9 x 2 mm; 58 mm: 6 x 1 mm
    };
    const Case cases[] = {{80, 18, 16}, {58, 12, 8}, {80, 18, 16}, {58, 12, 8}};
    orva::PictureRasters rasters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        EXPECT_EQ(orva::parseEsc(layout.get(), styles.get(), data.get(), c.paper, TestContext(), &rasters),
                  Cat({kInit, Align(0), RasterHead(c.bytesPerRow, c.rows),
                       Repeat(0xAA, size_t(c.bytesPerRow) * size_t(c.rows)), kCrLf, kCr}));
    }
    EXPECT_EQ(rasters.HeldBytes(), size_t(8 + 18 * 16 + 8 + 12 * 8));  // one raster of each paper
}

}  // namespace
