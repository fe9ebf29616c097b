// Hostile and broken pictures: each refused by the decoder of its signature
// alone, within bounds of memory and work, never by a crash.
#include "command/picture_decoder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/picture_error.h"
#include "support/picture_encoders.h"

namespace {

using orva::Bytes;

Bytes Fixture(const std::string& name) {
    std::ifstream file(std::string(ORVA_PICTURE_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// The reason DecodePicture gives, or "decoded".
std::string Outcome(const Bytes& bytes) {
    try {
        const cv::Mat picture = orva::DecodePicture(bytes);
        return "decoded " + std::to_string(picture.cols) + " x " + std::to_string(picture.rows);
    } catch (const orva::PictureError& error) {
        return error.what();
    }
}

void Put32(Bytes& bytes, size_t at, uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

TEST(HostilePictures, AWebpItsDecoderDeclinesIsNotReadAsAnythingElse) {
    // RIFF of 126 bytes, "WEBP", a "VP8 " chunk declaring 0x77 bytes (more
    // than the RIFF size leaves), a 16 x 16 key frame header, and "DICM" at
    // offset 128 as a DICOM file has it: 134 bytes.
    Bytes webp(134, 0);
    const std::string head = "RIFF....WEBPVP8 ";
    std::copy(head.begin(), head.end(), webp.begin());
    Put32(webp, 4, 126, false);
    Put32(webp, 16, 0x77, false);
    const uint8_t frame[] = {0x50, 0x02, 0x00, 0x9D, 0x01, 0x2A, 16, 0, 16, 0};
    std::copy(std::begin(frame), std::end(frame), webp.begin() + 20);
    std::copy_n("DICM", 4, webp.begin() + 128);
    EXPECT_EQ(Outcome(webp).rfind("DecodePicture: the picture does not decode: WebP", 0), 0u) << Outcome(webp);
}

TEST(HostilePictures, AChunkLongerThanThePictureIsRefusedBeforeItIsRead) {
    // An 8 x 8 PNG with a tEXt chunk of 0x7FFFFFFF bytes, of which 3 follow.
    const Bytes good = orva::testing::PngOf(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
    Bytes png(good.begin(), good.begin() + 33);  // signature and IHDR
    const uint8_t text[] = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 0, 'b'};
    png.insert(png.end(), std::begin(text), std::end(text));
    EXPECT_EQ(Outcome(png), "DecodePicture: the picture does not decode: a PNG chunk is cut short or longer than "
                            "the picture");
    // The same chunk of its true length (3) decodes: the rest of the picture follows it.
    Bytes fitting = png;
    Put32(fitting, 33, 3, true);
    fitting.resize(fitting.size() + 4, 0);  // its CRC (an ancillary chunk's is not checked: it is skipped)
    fitting.insert(fitting.end(), good.begin() + 33, good.end());
    EXPECT_EQ(Outcome(fitting), "decoded 8 x 8");
}

// A progressive gray JPEG whose last scan (an AC refinement) is repeated:
// the simple progression has 6 scans, so the picture has 6 + repeats.
Bytes RepeatedScans(int width, int height, int repeats) {
    const Bytes jpeg = orva::testing::JpegOf(cv::Mat(height, width, CV_8UC1, cv::Scalar(128)), true);
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
    const size_t end = jpeg.size() - 2;  // the EOI marker
    Bytes out(jpeg.begin(), jpeg.begin() + long(end));
    for (int i = 0; i < repeats; ++i) out.insert(out.end(), jpeg.begin() + long(lastScan), jpeg.begin() + long(end));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(HostilePictures, ProgressiveScansAreCapped) {
    struct Case {
        const char* name;
        int width, height, scans;
        const char* outcome;
    };
    const Case cases[] = {
        {"256 scans of a small picture", 64, 64, 256, "decoded 64 x 64"},
        {"257 scans", 64, 64, 257, "DecodePicture: the picture does not decode: JPEG: more than 256 scans"},
        {"1 000 scans", 64, 64, 1000, "DecodePicture: the picture does not decode: JPEG: more than 256 scans"},
        // 4096 x 2048 pixels: 128 scans are the work of 64 at 4096 x 4096.
        {"128 scans of 4096 x 2048", 4096, 2048, 128, "decoded 4096 x 2048"},
        {"129 scans of 4096 x 2048", 4096, 2048, 129, "DecodePicture: the picture does not decode: JPEG: more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outcome = Outcome(RepeatedScans(c.width, c.height, c.scans - 6));
        EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
    }
}

TEST(HostilePictures, CutShortOrCorruptEveryFormatIsRefused) {
    const char* const names[] = {"rgba.png", "palette_trns.png", "rgba_interlaced.png", "rgb_16bit.png",
                                 "colour.jpg", "progressive.jpg", "cmyk.jpg", "lossy.webp",
                                 "lossless.webp", "lossy_alpha.webp", "lossless_alpha.webp"};
    for (const char* name : names) {
        const Bytes whole = Fixture(name);
        ASSERT_EQ(Outcome(whole), "decoded 24 x 16") << name;
        for (size_t length : {size_t(40), whole.size() / 2, whole.size() - 20, whole.size() - 1}) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length));
            EXPECT_EQ(Outcome(Bytes(whole.begin(), whole.begin() + long(length))).rfind("DecodePicture: ", 0), 0u);
        }
    }
    struct Case {
        const char* name;
        const char* file;
        size_t at;  // the byte overwritten, from the end when negative offsets are meant
        uint8_t value;
    };
    const Bytes png = Fixture("rgba.png");
    const Bytes jpeg = Fixture("colour.jpg");
    const Bytes webp = Fixture("lossless.webp");
    const Case cases[] = {
        {"PNG: a pixel byte (the IDAT CRC fails)", "rgba.png", png.size() - 30, 0x5A},
        {"PNG: IHDR bit depth 7", "rgba.png", 24, 7},
        {"JPEG: the frame's precision 12", "colour.jpg", 0, 12},
        {"WebP: the lossless signature", "lossless.webp", 20, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Fixture(c.file);
        size_t at = c.at;
        if (std::string(c.file) == "colour.jpg")
            for (size_t i = 2; i + 4 < bytes.size(); ++i)
                if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) at = i + 4;  // SOF0: length, then precision
        bytes[at] = c.value;
        EXPECT_EQ(Outcome(bytes).rfind("DecodePicture: ", 0), 0u) << Outcome(bytes);
    }
}

}  // namespace
