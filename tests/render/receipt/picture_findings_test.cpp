// The findings of receipt pictures: a value that holds no picture, one that
// does not decode or is too large, one wider than the paper. One broken
// template per fault, with its code, key and place, and the bytes exactly as
// a rendering without a findings sink gives them.
#include "render/parse_template.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/findings_context.h"

namespace {

using orva::Bytes;
using orva::Finding;
using orva::parse_template;
using orva::ParseRecord;
using orva::RenderContext;
using orva::testing::CollectingContext;
using orva::testing::ExpectFinding;
using orva::testing::PlainContext;

// An 80 mm receipt of one picture "logo" of the value, printed across the
// whole printable width.
std::string PictureRecord(const std::string& value, const std::string& action = "default") {
    return R"({"command":"ESC","width":"80","innerJson":"[{\"id\":1,\"key\":\"logo\",\"title\":\"t\",)"
           R"(\"type\":\"Image\",\"action\":\")" + action + R"(\",\"value\":\")" +
           value +
           R"(\"}]","innerStyleJson":"{\"logo\":{\"bold\":0,\"row_height\":0,\"scale\":0,\"color\":0,)"
           R"(\"backgroundColor\":0,\"align\":\"left\",\"fontFamily\":\"\",\"width\":1,\"reverse\":0}}"})";
}

// 600 x 16 white pixels, wider than the 576 dots of the 72 mm printable width.
constexpr char kWidePng[] =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAlgAAAAQCAAAAADvmV4oAAAANklEQVR42u3SQREAAAzCMPybBhV7LZHQawoHIgHGwlgYC4yFsTAWGAtjYSwwFsbCWGAsjMU/A/ccXKxv/NfOAAAAAElFTkSuQmCC";

struct Case {
    const char* name;
    std::string value;
    int status;
    Bytes bytes;  // empty for the picture that prints: compared with the silent rendering only
    int severity;
    const char* code;
    const char* messagePart;
};

TEST(PictureFindings, EveryFaultIsReportedWithItsKeyAndPlaceAndTheBytesStay) {
    const Case cases[] = {
        {"no base64 marker", "logo.png", 0, {0x1B, 0x40, 0x0D}, 2, "picture.not_base64", "holds no \"base64,\""},
        {"corrupt PNG", "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAAAAADhZOFXZ2FyYmFnZSE=", 999, {}, 2,
         "picture.undecodable", "the picture does not decode"},
        {"BMP", "data:image/bmp;base64,Qk0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 999, {}, 2,
         "picture.undecodable", "BMP pictures are not printed"},
        {"GIF", "data:image/gif;base64,R0lGODlh", 999, {}, 2, "picture.undecodable", "not PNG, JPEG or WebP"},
        {"PNG of 5000 x 5000 pixels", "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAE4gAABOICAAAAAB489gX", 999, {},
         2, "picture.too_large", "5000 x 5000 pixels is larger than 4096 x 4096"},
        {"picture wider than the paper", kWidePng, 0, {}, 0, "picture.scaled",
         "the picture of 600 x 16 pixels is wider than the 576 dots of the paper and prints scaled to 576 x 8 dots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(PictureRecord(c.value)), "{}", context, result), c.status);
        Bytes silent{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(PictureRecord(c.value)), "{}", PlainContext(), silent), c.status);
        EXPECT_EQ(result, silent);
        if (c.status != 0 || !c.bytes.empty()) {
            EXPECT_EQ(result, c.bytes);
        }

        ASSERT_EQ(findings.size(), c.status == 0 ? 1u : 2u);
        ExpectFinding(findings[0], c.severity, c.code, "logo", "innerJson[0]", c.messagePart);
    }
}

// The second rendering of a parsed record prints the raster its first one
// made and kept; what the first noted about the picture is noted again.
TEST(PictureFindings, ARasterKeptWithTheRecordIsNotedOnEveryRendering) {
    const auto record = ParseRecord(PictureRecord(kWidePng));
    ASSERT_TRUE(record);
    Bytes first;
    for (int rendering = 0; rendering < 3; ++rendering) {
        SCOPED_TRACE(rendering);
        std::vector<Finding> findings;
        const RenderContext context = CollectingContext(findings);
        Bytes result;
        ASSERT_EQ(parse_template(*record, "{}", context, result), 0);
        if (rendering == 0) first = result;
        EXPECT_EQ(result, first);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, "picture.scaled");
        EXPECT_EQ(findings[0].location, "innerJson[0]");
    }
    EXPECT_GT(record->rasters.HeldBytes(), 0u);
}

// A receipt prints a picture from its own "value" only: a placeholder picture
// fails the rendering, and says so at its element before the failure.
TEST(PictureFindings, APlaceholderPictureIsNamedAtItsElement) {
    std::vector<Finding> findings;
    Bytes result{0x01};
    EXPECT_EQ(parse_template(*ParseRecord(PictureRecord(kWidePng, "placeholder")), "{}", CollectingContext(findings),
                             result),
              999);
    EXPECT_EQ(result, Bytes{});
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].severity, 2);
    EXPECT_EQ(findings[0].code, "picture.placeholder");
    EXPECT_EQ(findings[0].key, "logo");
    EXPECT_EQ(findings[0].location, "innerJson[0]");
    EXPECT_EQ(findings[1].code, "render.failed");
}

}  // namespace
