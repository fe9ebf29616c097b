// The in-memory picture preparation against the same steps done through PNG
// files (write, read back unchanged, in colour or as gray, rewrite), as a
// file-based preparation would do them: byte for byte the same commands. The
// files are written with libpng and read back with the library's decoder,
// each mode as an image library's file reader gives it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "command/bitmap_commands.h"
#include "command/esc_command.h"
#include "command/raster_image.h"
#include "fixtures/logo.h"
#include "support/picture_encoders.h"

namespace {

namespace fs = std::filesystem;
using orva::Bytes;

// Holds the reference preparation, whose steps hand pictures on through named files in one
// temporary directory. Receipt and Label overwrite the same names ("test", "black", "red"), so
// calls on one object must not overlap, and a layer must be split before it is binarized or read.
class FileSteps {
public:
    FileSteps() {
        std::string pattern = (fs::temp_directory_path() / "orva-raster-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing
        // NUL rather than the string's constant text.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = name.data();
    }
    ~FileSteps() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const char* name) const { return (dir_ / (std::string(name) + ".png")).string(); }

    void Write(const char* name, const Bytes& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before a later Read opens it.
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }

    // How a file is read back: as stored; in colour (alpha dropped, gray
    // spread, 16 bits cut to their high byte); as 8-bit gray.
    enum ReadMode { kUnchanged, kColor, kGray };

    // Decodes the file, then applies the mode. The depth is cut before the channels are looked at,
    // so the colour and gray modes return 8-bit data; gray mode accepts only a file stored with
    // one channel and throws otherwise.
    cv::Mat Read(const char* name, ReadMode mode) const {
        std::ifstream file(Path(name), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        cv::Mat picture = orva::DecodePicture(bytes);
        if (mode == kUnchanged) return picture;
        if (picture.depth() == CV_16U) {
            // Keeps the channel count and treats a row as one run of cols * channels values; the
            // shift cuts without rounding, so 0x12FF gives 0x12.
            cv::Mat high(picture.size(), CV_MAKETYPE(CV_8U, picture.channels()));
            for (int row = 0; row < picture.rows; ++row)
                for (int i = 0; i < picture.cols * picture.channels(); ++i)
                    high.ptr<uint8_t>(row)[i] = uint8_t(picture.ptr<uint16_t>(row)[i] >> 8);
            picture = high;
        }
        cv::Mat converted;
        if (mode == kGray && picture.channels() != 1) throw std::runtime_error("Read: a colour file read as gray");
        if (mode == kGray || picture.channels() == 3) return picture;
        cv::cvtColor(picture, converted, picture.channels() == 4 ? cv::COLOR_BGRA2BGR : cv::COLOR_GRAY2BGR);
        return converted;
    }

    void Save(const char* name, const cv::Mat& picture) const { Write(name, orva::testing::PngOf(picture, 6)); }

    // Turns pixels of alpha 0 into opaque white, in place, and leaves partial alpha alone. It has
    // to run before a colour read, which drops alpha and would show whatever colour a transparent
    // pixel hides. 16-bit alpha is compared whole: 200 of 65535 is not transparent although its
    // high byte is 0.
    static void Flatten(cv::Mat& picture) {
        if (picture.channels() != 4) return;
        if (picture.depth() == CV_16U) {
            for (auto it = picture.begin<cv::Vec4w>(); it != picture.end<cv::Vec4w>(); ++it)
                if ((*it)[3] == 0) *it = cv::Vec4w::all(65535);
        } else {
            for (auto it = picture.begin<cv::Vec4b>(); it != picture.end<cv::Vec4b>(); ++it)
                if ((*it)[3] == 0) *it = cv::Vec4b::all(255);
        }
    }

    void SplitColorLayers(const char* source) const {
        const cv::Mat color = Read(source, kColor);
        cv::Mat black;
        cv::cvtColor(color, black, cv::COLOR_BGR2BGRA);
        // One channel above 172 is enough to clear the pixel from the black layer: (172, 172, 172)
        // stays, (173, 0, 0) turns white.
        for (auto it = black.begin<cv::Vec4b>(); it != black.end<cv::Vec4b>(); ++it)
            if ((*it)[0] > 172 || (*it)[1] > 172 || (*it)[2] > 172) (*it)[0] = (*it)[1] = (*it)[2] = 255;
        Save("black", black);
        cv::Mat red;
        cv::cvtColor(color, red, cv::COLOR_BGR2BGRA);
        for (auto it = red.begin<cv::Vec4b>(); it != red.end<cv::Vec4b>(); ++it) {
            const int b = (*it)[0], r = (*it)[2];
            // A pixel stays in the red layer only when blue and red fall on different sides of
            // 168/169, or one of them is 255. Blue 0 with red 255 stays, 254 with 254 turns white,
            // 255 with 254 stays; green plays no part.
            if ((b <= 168 && r <= 168) || (b >= 169 && b <= 254 && r >= 169 && r <= 254))
                (*it)[0] = (*it)[1] = (*it)[2] = 255;
        }
        Save("red", red);
    }

    // Rewrites the layer's file as one gray channel, which the later gray read requires; a layer
    // fresh from the split has four channels and would make that read throw.
    void BinarizeLayer(const char* layer) const {
        const cv::Mat color = Read(layer, kColor);
        cv::Mat gray;
        cv::cvtColor(color, gray, cv::COLOR_BGR2GRAY);
        for (auto it = gray.begin<uint8_t>(); it != gray.end<uint8_t>(); ++it) {
            const int v = *it;
            // Grays 169 to 179 and 221 to 255 survive and the rest turns black: 76 and 200 become
            // 0, while 172 and 230 stay. The survivors matter because the resize mixes them with
            // their neighbours before the threshold.
            if (v != 255 && !(v >= 169 && v <= 179) && !(v >= 221 && v <= 254)) *it = 0;
        }
        Save(layer, gray);
    }

    // The receipt: the picture file flattened and read in colour, then the raster.
    Bytes Receipt(const Bytes& encoded, int paperWidthMm, double width) const {
        Write("test", encoded);
        cv::Mat unchanged = Read("test", kUnchanged);
        Flatten(unchanged);
        Save("test", unchanged);
        const cv::Mat color = Read("test", kColor);
        // The height comes from the uncut width, not from the whole millimetres: 58 mm paper at
        // 0.3 gives 14.4, so the width is 14 mm but the height is 14.4 * rows / cols, cut
        // afterwards.
        const double printWidth = (paperWidthMm == 58 ? 48 : 72) * width;
        const int widthMm = int(printWidth);
        const int heightMm = int(printWidth * color.rows / color.cols);

        Save("Save", color);
        SplitColorLayers("Save");
        BinarizeLayer("black");
        BinarizeLayer("red");
        cv::Mat black = Read("black", kGray);
        cv::Mat red = Read("red", kGray);
        const cv::Size size(widthMm * 8, heightMm * 8);
        cv::resize(black, black, size, 0, 0, cv::INTER_LINEAR);
        cv::resize(red, red, size, 0, 0, cv::INTER_LINEAR);
        // The inverted threshold marks ink as 255: a gray of 220 or less prints, 221 and above
        // does not.
        cv::threshold(black, black, 220, 255, cv::THRESH_BINARY_INV);
        cv::threshold(red, red, 220, 255, cv::THRESH_BINARY_INV);
        // A dot takes two bits, so a byte holds four dots: 72 mm is 576 dots and 144 bytes a row.
        // The row and height counts below are written low byte first.
        const int bytesPerRow = 2 * (size.width / 8);
        Bytes bytes = {0x1B, 0x40, 0x1D, 0x75, 0x30, 0x00, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256),
                       uint8_t(black.rows % 256), uint8_t(black.rows / 256)};
        for (int row = 0; row < black.rows; ++row)
            for (int byte = 0; byte < bytesPerRow; ++byte) {
                int b = 0, r = 0;
                for (int i = 0; i < 4; ++i) {
                    // Black is the bit pair 10 and red is 11, so a dot in both layers comes out
                    // red after the OR. Four dots black, red, both, none give 10 11 11 00, which
                    // is 0xBC.
                    b = (b << 2) + (black.at<uint8_t>(row, byte * 4 + i) == 255 ? 2 : 0);
                    r = (r << 2) + (red.at<uint8_t>(row, byte * 4 + i) == 255 ? 3 : 0);
                }
                bytes.push_back(uint8_t(b | r));
            }
        return bytes;
    }

    std::string BitmapCommand(const char* layer, int x, int y) const {
        cv::Mat gray = Read(layer, kGray);
        // Both sides are cut down to multiples of 8, so a row fills whole bytes: a 101 x 50 layer
        // becomes 96 x 48, and the command states 12 bytes by 48 rows.
        cv::resize(gray, gray, cv::Size(gray.cols / 8 * 8, gray.rows / 8 * 8), 0, 0, cv::INTER_LINEAR);
        cv::threshold(gray, gray, 125, 255, cv::THRESH_BINARY_INV);
        std::string command = "BITMAP " + std::to_string(x) + "," + std::to_string(y) + "," +
                              std::to_string(gray.cols / 8) + "," + std::to_string(gray.rows) + ",0,";
        for (int row = 0; row < gray.rows; ++row)
            for (int byte = 0; byte < gray.cols / 8; ++byte) {
                int bits = 0;
                // The polarity is the reverse of the receipt's: the threshold made grays up to 125
                // into 255, and those give bit 0, while lighter dots give 1. Four dark dots
                // followed by four light ones make 0x0F.
                for (int i = 0; i < 8; ++i) bits = (bits << 1) | (gray.at<uint8_t>(row, byte * 8 + i) == 0 ? 1 : 0);
                command += char(bits);
            }
        return command + "\r\n";
    }

    // The label: the picture file resized to its size in dots and flattened, then both layers.
    orva::BitmapCommands Label(const Bytes& encoded, cv::Size dots, int x, int y) const {
        Write("test", encoded);
        cv::Mat unchanged = Read("test", kUnchanged);
        // Resizing comes before flattening here, so alpha is interpolated too and only dots whose
        // mixed alpha is 0 turn white. Swapping the two steps would change the dots along
        // transparent edges.
        cv::resize(unchanged, unchanged, dots, 0, 0, cv::INTER_LINEAR);
        Flatten(unchanged);
        Save("test", unchanged);
        SplitColorLayers("test");
        BinarizeLayer("black");
        BinarizeLayer("red");
        return {BitmapCommand("black", x, y), BitmapCommand("red", x, y)};
    }

private:
    // Created by the constructor and deleted with its contents by the destructor.
    fs::path dir_;
};

Bytes InMemoryReceipt(const Bytes& encoded, int paperWidthMm, double width) {
    const cv::Mat color = orva::FlattenToColor(orva::DecodePicture(encoded));
    orva::EscCommand esc(paperWidthMm);
    const double printWidth = esc.GetPrintWidthMm() * width;
    // PrintImage receives a bare pointer and no row stride, so the rows of the picture must lie
    // one after another without padding.
    esc.PrintImage(color.ptr<uint8_t>(), color.cols, color.rows, int(printWidth),
                   int(printWidth * color.rows / color.cols));
    return esc.GetCommand();
}

orva::BitmapCommands InMemoryLabel(const Bytes& encoded, cv::Size dots, int x, int y) {
    cv::Mat picture;
    // Resizes with alpha still present and flattens afterwards, in the same order as Label, as the
    // byte comparison requires.
    cv::resize(orva::DecodePicture(encoded), picture, dots, 0, 0, cv::INTER_LINEAR);
    return orva::MakeBitmapCommands(orva::FlattenToColor(picture), x, y);
}

struct Picture {
    const char* name;
    Bytes encoded;
};

std::vector<Picture> Pictures() {
    const cv::Mat logo = orva::testing::DrawLogo();
    cv::Mat deep;
    // 257 is 65535 / 255, so 255 maps to 65535 and the high byte of every value equals the 8-bit
    // original.
    logo.convertTo(deep, CV_16U, 257.0);
    cv::Mat gray;
    cv::cvtColor(logo, gray, cv::COLOR_BGRA2GRAY);
    cv::Mat opaque;
    cv::cvtColor(logo, opaque, cv::COLOR_BGRA2BGR);
    cv::Mat deepEdge = deep.clone();  // alpha 1..255 of 65535 is not transparent
    deepEdge.at<cv::Vec4w>(64, 64) = {0, 0, 0, 200};
    return {
        {"RGBA logo", orva::testing::LogoPng()},
        {"16-bit RGBA logo", orva::testing::PngOf(deepEdge, 6)},
        {"gray logo", orva::testing::PngOf(gray, 6)},
        {"RGB logo", orva::testing::PngOf(opaque, 6)},
        {"JPEG logo", orva::testing::JpegOf(opaque)},
    };
}

TEST(RasterRoundTrip, ReceiptPicturesAsThroughFiles) {
    const FileSteps files;
    struct Size {
        int paperWidthMm;
        double width;
    };
    // The fractional widths test the cutting to whole millimetres: 80 mm paper at 0.0625 gives
    // 4.5, printed 4 mm or 32 dots wide.
    const Size sizes[] = {{80, 1.0}, {80, 0.5}, {58, 1.0}, {58, 0.5}, {58, 0.3}, {80, 0.0625}, {80, 2.0 / 3}};
    for (const Picture& picture : Pictures())
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(picture.name) + " on " + std::to_string(size.paperWidthMm) + " mm at " +
                         std::to_string(size.width));
            EXPECT_EQ(InMemoryReceipt(picture.encoded, size.paperWidthMm, size.width),
                      files.Receipt(picture.encoded, size.paperWidthMm, size.width));
        }
}

TEST(RasterRoundTrip, LabelPicturesAsThroughFiles) {
    const FileSteps files;
    // 101 x 50 and 203 x 67 are not multiples of 8 and so go through the second resize to whole
    // bytes; 8 x 8 leaves a single byte per row.
    const cv::Size sizes[] = {{384, 128}, {192, 64}, {101, 50}, {240, 80}, {600, 200}, {8, 8}, {203, 67}};
    for (const Picture& picture : Pictures())
        for (const cv::Size& size : sizes) {
            SCOPED_TRACE(std::string(picture.name) + " at " + ::testing::PrintToString(size));
            const orva::BitmapCommands expected = files.Label(picture.encoded, size, 16, 24);
            const orva::BitmapCommands commands = InMemoryLabel(picture.encoded, size, 16, 24);
            EXPECT_EQ(commands.black, expected.black);
            EXPECT_EQ(commands.red, expected.red);
        }
}

}  // namespace
