// Pictures in receipts and labels through get_command: the raster bytes, the
// failures that empty the whole result, and renderings on two threads.
#include "orva_pos_sdk.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "fixtures/base64_text.h"
#include "fixtures/tiny_png.h"
#include "support/esc_bytes.h"
#include "support/receipt_records.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;

const Rgba kBlack = {0, 0, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kMidGray = {128, 128, 128, 255};
const Rgba kPaleGray = {200, 200, 200, 255};
const Rgba kClear = {0, 0, 0, 0};          // transparent
const Rgba kClearRed = {255, 0, 0, 0};     // transparent, whatever its colour
const Rgba kWhite = {255, 255, 255, 255};

std::string Picture(int width, int height, Rgba fill) {
    return PngDataUrl(EncodePng(RgbaPicture(width, height, fill)));
}

// A picture with every kind of pixel in it: stripes of black, red, gray, pale and clear.
std::string Striped(int width, int height) {
    const Rgba stripes[] = {kBlack, kRed, kMidGray, kPaleGray, kClear, kWhite};
    RgbaPicture picture(width, height, kWhite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = stripes[size_t((x / 3 + y / 2) % 6)];
    return PngDataUrl(EncodePng(picture));
}

std::string Quoted(const std::string& text) {
    cJSON* node = cJSON_CreateString(text.c_str());
    char* printed = cJSON_PrintUnformatted(node);
    std::string quoted = printed;
    cJSON_free(printed);
    cJSON_Delete(node);
    return quoted;
}

// A receipt picture element keyed "p".
std::string ReceiptPicture(const std::string& value, const std::string& type = "Image",
                           const std::string& action = "default") {
    return Element("p", type, action, "\"value\":" + Quoted(value));
}

// Receipt style documents with the one entry "p": "width" as JSON text.
std::string ReceiptStyles(const std::string& width, int align = 0) {
    return "{\"p\":{\"bold\":0,\"row_height\":\"1.2\",\"scale\":1,\"color\":0,\"backgroundColor\":\"#fff\","
           "\"align\":" + std::to_string(align) + ",\"fontFamily\":\"SimSun\",\"width\":" + width + ",\"reverse\":0}}";
}

// The raster command's head for bytes per row and rows.
ByteList RasterHead(int bytesPerRow, int rows) {
    return {0x1D, 0x75, 0x30, 0x00, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256), uint8_t(rows % 256),
            uint8_t(rows / 256)};
}

std::string LabelRecord(const std::string& layout, const std::string& styles) {
    return Record("TSC", "80", layout, styles, "30");
}

// A visible label picture element keyed "p".
std::string LabelPicture(const std::string& value, const std::string& action = "default") {
    return "{\"id\":1,\"key\":\"p\",\"title\":\"t\",\"type\":\"Image\",\"action\":\"" + action +
           "\",\"value\":" + Quoted(value) + ",\"isField\":0}";
}

// Label style documents with the one entry "p", placed and sized in template units.
std::string LabelStyles(int x, int y, int width, int height, int color = 0) {
    auto member = [](const char* key, int value) { return ",\"" + std::string(key) + "\":" + std::to_string(value); };
    return "{\"p\":{\"bold\":0,\"scale\":1,\"fontColor\":\"#000\",\"backgroundColor\":\"#fff\","
           "\"fontFamily\":\"SimHei\",\"fontSize\":0,\"reverse\":0" +
           member("color", color) + member("width", width) + member("height", height) + member("x", x) +
           member("y", y) + "}}";
}

const std::string kLabelHead = "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\n";
const std::string kLabelTail = "PRINT 1\r\n";

// The two layer commands of a label picture.
std::string Bitmaps(const std::string& header, const std::string& black, const std::string& red) {
    return "COLOR 0\r\n" + header + black + "\r\nCOLOR 1\r\n" + header + red + "\r\n";
}

constexpr char kUntouched = 'Z';

class Pictures : public ::testing::Test {
protected:
    ScratchDir dir;

    // get_command on the record; the status, and the output (the bytes, or the buffer as it was left).
    int Run(const std::string& record, ByteList& bytes, std::string* buffer = nullptr) {
        dir.Put("P#N", record);
        std::vector<char> out(1 << 22, kUntouched);
        out.back() = '\0';
        const std::string data = "{}";
        const int status = get_command("P", data.data(), int(data.size()), "N", out.data(), int(out.size()));
        if (status == 0) bytes = FromHex(out.data());
        if (buffer != nullptr) *buffer = std::string(out.data(), 16);
        return status;
    }
    ByteList Receipt(const std::string& element, const std::string& styles, const std::string& width = "80") {
        ByteList bytes;
        EXPECT_EQ(Run(Record("ESC", width, "[" + element + "]", styles), bytes), 0);
        return bytes;
    }
    // The label program between its frame's head and tail.
    std::string LabelBody(const std::string& element, const std::string& styles) {
        ByteList bytes;
        EXPECT_EQ(Run(LabelRecord("[" + element + "]", styles), bytes), 0);
        const std::string label(bytes.begin(), bytes.end());
        if (label.size() < kLabelHead.size() + kLabelTail.size()) return "(no frame) " + label;
        EXPECT_EQ(label.substr(0, kLabelHead.size()), kLabelHead);
        EXPECT_EQ(label.substr(label.size() - kLabelTail.size()), kLabelTail);
        return label.substr(kLabelHead.size(), label.size() - kLabelHead.size() - kLabelTail.size());
    }
    // A rendering that fails as a whole: 999 and the buffer not written.
    void ExpectFailure(const std::string& record) {
        ByteList bytes;
        std::string buffer;
        EXPECT_EQ(Run(record, bytes, &buffer), 999);
        EXPECT_EQ(buffer, std::string(16, kUntouched));
    }
};

TEST_F(Pictures, ReceiptSolidColours) {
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

TEST_F(Pictures, ReceiptSizes) {
    struct Case {
        const char* name;
        std::string picture;
        std::string width;
        std::string paper;
        int bytesPerRow, rows;
    };
    const Case cases[] = {
        {"40 x 20 mm: 40.5 mm wide, half as high", Picture(16, 8, kBlack), "0.5625", "80", 80, 160},
        {"200 x 100 pixels at half of 80 mm paper: 36 x 18 mm", Picture(200, 100, kBlack), "0.5", "80", 72, 144},
        {"58 mm paper: 48 mm printable, 6 x 1 mm", Picture(16, 4, kBlack), "0.125", "58", 12, 8},
        {"any other paper prints like 80 mm", Picture(16, 4, kBlack), "0.0625", "76", 8, 8},
        // trunc(4.5 x 7 / 10) = 3; from the truncated width it would be 2.
        {"height from the untruncated width", Picture(10, 7, kBlack), "0.0625", "80", 8, 24},
        {"wider than the paper", Picture(16, 8, kBlack), "1.5", "58", 144, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receipt(ReceiptPicture(c.picture), ReceiptStyles(c.width), c.paper),
                  Cat({kInit, Align(0), RasterHead(c.bytesPerRow, c.rows),
                       Repeat(0xAA, size_t(c.bytesPerRow) * size_t(c.rows)), kCrLf, kCr}));
    }
}

TEST_F(Pictures, ReceiptControllerAlignmentAndFlow) {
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
    ByteList bytes;
    ASSERT_EQ(Run(Record("ESC", "80", layout, styles), bytes), 0);
    const ByteList empty = Cat({Red(0), Size(0), Reverse(0), {0x20}, kCrLf});
    EXPECT_EQ(bytes, Cat({kInit, empty, Align(0), raster, kCrLf, empty, kCr}));
}

TEST_F(Pictures, ReceiptValueWithoutAPicturePrintsNothing) {
    for (const std::string& element : {ReceiptPicture(""), ReceiptPicture("data:image/png,iVBORw0KGgo="),
                                       ReceiptPicture("logo.png"), Element("p", "Image", "default")}) {
        SCOPED_TRACE(element);
        // No alignment and no line end either.
        EXPECT_EQ(Receipt(element, ReceiptStyles("0.5")), Cat({kInit, kCr}));
    }
}

TEST_F(Pictures, ReceiptFailuresEmptyTheWholeReceipt) {
    const std::string good = Picture(16, 4, kBlack);
    const std::string png = PngDataUrl(EncodePng(RgbaPicture(16, 4, kBlack)));
    struct Case {
        const char* name;
        std::string element;
        std::string width;
    };
    const Case cases[] = {
        {"not a picture", ReceiptPicture("data:image/png;base64,AAAA"), "0.5"},
        {"no bytes after the marker", ReceiptPicture("data:image/png;base64,"), "0.5"},
        {"a PNG cut short", ReceiptPicture(png.substr(0, png.size() / 2)), "0.5"},
        {"placeholder: nothing to decode", ReceiptPicture(good, "Image", "placeholder"), "0.5"},
        {"placeholder controller", ReceiptPicture(good, "Controller", "placeholder"), "0.5"},
        {"width 0", ReceiptPicture(good), "0"},
        {"width not a number", ReceiptPicture(good), "\"0.5\""},
        {"under a millimetre wide", ReceiptPicture(good), "0.01"},
        {"under a millimetre high", ReceiptPicture(Picture(100, 1, kBlack)), "0.0625"},
        {"negative width", ReceiptPicture(good), "-1"},
        {"wider than a raster row can count", ReceiptPicture(good), "1000"},
        {"taller than a raster can count", ReceiptPicture(Picture(1, 1000, kBlack)), "1"},
        {"over 2 073 600 data bytes", ReceiptPicture(Picture(1, 100, kBlack)), "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string layout = "[" + Element("t", "Empty", "default") + "," + c.element + "]";
        ExpectFailure(Record("ESC", "80", layout, "{\"t\":" + Style() + "," + ReceiptStyles(c.width).substr(1)));
    }
}

TEST_F(Pictures, LabelSolidColours) {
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

TEST_F(Pictures, LabelSizesAndPlaces) {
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

TEST_F(Pictures, LabelValueWithoutAPicturePrintsNothing) {
    for (const std::string& value : {std::string(), std::string("data:image/png,xyz"), std::string("logo.png")}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(LabelBody(LabelPicture(value), LabelStyles(0, 0, 10, 10)), "");
    }
}

TEST_F(Pictures, LabelLayersOverTheLimitAreLeftOut) {
    // 2 600 x 10 000 units: 260 bytes by 8 000 rows, 2 080 000 data bytes in each layer.
    EXPECT_EQ(LabelBody(LabelPicture(Picture(4, 4, kBlack)), LabelStyles(0, 0, 2600, 10000)),
              "COLOR 0\r\nCOLOR 1\r\n");
}

TEST_F(Pictures, LabelFailuresEmptyTheWholeLabel) {
    const std::string good = Picture(16, 16, kBlack);
    struct Case {
        const char* name;
        std::string value;
        int width, height;
    };
    const Case cases[] = {
        {"not a picture", "data:image/png;base64,AAAA", 10, 10},
        {"no bytes after the marker", "data:image/png;base64,", 10, 10},
        {"width 0", good, 0, 10},
        {"height 1: 0 dots", good, 10, 1},
        {"negative", good, -10, 10},
        {"under 8 dots wide", good, 9, 10},
        {"under 8 dots high", good, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFailure(LabelRecord("[" + LabelPicture(c.value) + "]", LabelStyles(0, 0, c.width, c.height)));
    }
}

// Runs the probe (a process of its own) in the current directory; its standard output.
std::string RunProbe(const std::string& arguments) {
    return CommandOutput(std::string(ORVA_PROBE_PATH) + " " + arguments);
}

TEST(PictureFailureLog, TheReasonIsLogged) {
    const std::string good = Picture(16, 4, kBlack);
    struct Case {
        const char* name;
        std::string record;
        const char* reason;
    };
    const Case cases[] = {
        {"receipt picture that does not decode",
         Record("ESC", "80", "[" + ReceiptPicture("data:image/png;base64,AAAA") + "]", ReceiptStyles("0.5")),
         "INFO ] DecodePicture: the picture is not PNG, JPEG, BMP or WebP\r\n"},
        {"placeholder receipt picture",
         Record("ESC", "80", "[" + ReceiptPicture(good, "Image", "placeholder") + "]", ReceiptStyles("0.5")),
         "INFO ] Image: a placeholder picture has nothing to decode\r\n"},
        {"receipt picture without a size", Record("ESC", "80", "[" + ReceiptPicture(good) + "]", ReceiptStyles("0")),
         "INFO ] EscCommand::PrintImage: no printed size: 0 x 0 mm\r\n"},
        {"label picture without a size", LabelRecord("[" + LabelPicture(good) + "]", LabelStyles(0, 0, 0, 10)),
         "INFO ] Image: no printed size: 0 x 8 dots\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.Put("G#N", c.record);
        EXPECT_EQ(RunProbe("command G N {} 65536"), "status=999\nout=\n");
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

TEST_F(Pictures, TwoThreadsGetTheBytesOfOne) {
    const std::string receipt =
        Record("ESC", "80", "[" + ReceiptPicture(Striped(120, 40)) + "]", ReceiptStyles("0.8"));
    const std::string label = LabelRecord("[" + LabelPicture(Striped(120, 40)) + "]", LabelStyles(16, 16, 300, 100));
    dir.Put("R#N", receipt);
    dir.Put("L#N", label);
    auto render = [](const char* group) {
        std::vector<char> out(1 << 20, '\0');
        const int status = get_command(group, "{}", 2, "N", out.data(), int(out.size()));
        return std::to_string(status) + ":" + out.data();
    };
    const std::string receiptAlone = render("R");
    const std::string labelAlone = render("L");
    ASSERT_EQ(receiptAlone.substr(0, 2), "0:");
    ASSERT_EQ(labelAlone.substr(0, 2), "0:");
    ASSERT_GT(receiptAlone.size(), 10000u);

    constexpr int kRounds = 10;
    std::vector<int> mismatches(2, 0);
    std::thread first([&] {
        for (int i = 0; i < kRounds; ++i) mismatches[0] += render("R") != receiptAlone;
    });
    std::thread second([&] {
        for (int i = 0; i < kRounds; ++i) mismatches[1] += render("L") != labelAlone;
    });
    first.join();
    second.join();
    EXPECT_EQ(mismatches, std::vector<int>({0, 0}));
}

}  // namespace
