// The picture corpus of tests/fixtures/pictures, each printed in a receipt and
// in a label: the raster bytes are kept beside each picture (<name>.receipt
// and <name>.label, hexadecimal), so a change of decoder that changes a dot
// fails here. The PNGs cover grey (1 to 16 bits), grey with alpha or tRNS,
// palettes with and without tRNS, RGB, RGBA, 16 bits, Adam7 interlacing and
// gAMA/iCCP chunks; the JPEGs grey, colour, CMYK, progressive and an EXIF
// orientation (not applied); the WebPs lossy and lossless, with and without
// alpha. All are 24 x 16 pixels of colour bands, a gradient and transparent
// holes.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/picture_records.h"
#include "support/rendering.h"

namespace {

using namespace orva::testing;

const char* const kPictures[] = {
    "grey.png",       "grey_4bit.png",      "grey_trns.png",     "grey_alpha.png",        "grey_16bit.png",
    "grey_interlaced.png", "rgb.png",       "rgb_trns.png",      "rgba.png",              "rgb_16bit.png",
    "rgba_16bit.png", "rgba_interlaced.png", "rgb_gama.png",     "rgb_iccp.png",          "palette.png",
    "palette_trns.png", "palette_4bit_trns.png", "grey.jpg",      "colour.jpg",            "progressive.jpg",
    "cmyk.jpg",       "exif_rotated.jpg",   "lossy.webp",        "lossless.webp",         "lossy_alpha.webp",
    "lossless_alpha.webp",
};

std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(ORVA_PICTURE_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        hex += digits[uint8_t(bytes[i]) >> 4];
        hex += digits[uint8_t(bytes[i]) & 15];
        if (i % 32 == 31) hex += '\n';
    }
    return hex + '\n';
}

std::string DataUrl(const std::string& name) {
    const std::string bytes = Fixture(name);
    return PngDataUrl(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(PictureCorpus, ReceiptsPrintTheKeptBytes) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        // 0.125 of 72 mm: 9 x 6 mm, 72 x 48 dots.
        const orva::Bytes receipt = RenderReceipt("[" + ReceiptPicture(DataUrl(name)) + "]", ReceiptStyles("0.125"), "{}");
        EXPECT_EQ(Hex(std::string(receipt.begin(), receipt.end())), Fixture(std::string(name) + ".receipt"));
    }
}

TEST(PictureCorpus, LabelsPrintTheKeptBytes) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        // 60 x 40 units: 48 x 32 dots in each layer.
        const std::string label = RenderLabel("[" + LabelPicture(DataUrl(name)) + "]", LabelStyles(0, 0, 60, 40), "{}");
        EXPECT_EQ(Hex(label), Fixture(std::string(name) + ".label"));
    }
}

}  // namespace
