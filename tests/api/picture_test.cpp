// Pictures in receipts and labels through get_command: the failures that
// empty the whole result and leave the buffer alone, their reasons in the
// run-time log, and renderings on two threads.
#include "orva_pos_sdk.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/picture_records.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;

// Z is no hexadecimal digit and so cannot come from a rendered result, which is hex pairs and
// spaces.
constexpr char kUntouched = 'Z';

class Pictures : public ::testing::Test {
protected:
    ScratchDir dir;

    // get_command on the record; the status, and the output (the bytes, or the buffer as it was left).
    int Run(const std::string& record, ByteList& bytes, std::string* buffer = nullptr) {
        // The record's name joins the first and fourth arguments of the get_command call below
        // with '#'; the two places must agree or the record is not found.
        dir.Put("P#N", record);
        std::vector<char> out(1 << 22, kUntouched);
        // The buffer ends in NUL even if the call writes nothing, so reading it as a C string
        // stays within bounds.
        out.back() = '\0';
        const std::string data = "{}";
        const int status = get_command("P", data.data(), int(data.size()), "N", out.data(), int(out.size()));
        if (status == 0) bytes = FromHex(out.data());
        if (buffer != nullptr) *buffer = std::string(out.data(), 16);
        return status;
    }
    // A rendering that fails as a whole: 999 and the buffer not written.
    void ExpectFailure(const std::string& record) {
        ByteList bytes;
        std::string buffer;
        EXPECT_EQ(Run(record, bytes, &buffer), 999);
        EXPECT_EQ(buffer, std::string(16, kUntouched));
    }
};

TEST_F(Pictures, ReceiptFailuresEmptyTheWholeReceipt) {
    const std::string good = Picture(16, 4, kBlack);
    const std::string png = PngDataUrl(EncodePng(RgbaPicture(16, 4, kBlack)));
    struct Case {
        const char* name;
        std::string element;
        // Raw JSON text, not a number, so that a case can put a quoted string where the number
        // belongs.
        std::string width;
    };
    // Pictures of extreme shape reach the limits on height: with the proportions kept, 100 x 1
    // prints a hundredth as high as wide, and 1 x 1000 a thousand times as high. The rows using
    // good have a valid picture, so the element or the width is what fails.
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
        // Another element stands before the picture, so the untouched buffer shows that the whole
        // receipt is dropped and not just the picture.
        const std::string layout = "[" + Element("t", "Empty", "default") + "," + c.element + "]";
        // ReceiptStyles gives the text of a JSON object; substr(1) drops its opening brace so that
        // its entries continue the object opened here for "t". This depends on the brace being its
        // first character.
        ExpectFailure(Record("ESC", "80", layout, "{\"t\":" + Style() + "," + ReceiptStyles(c.width).substr(1)));
    }
}

TEST_F(Pictures, LabelFailuresEmptyTheWholeLabel) {
    const std::string good = Picture(16, 16, kBlack);
    struct Case {
        const char* name;
        std::string value;
        int width, height;
    };
    // The sizes fit 0.8 dots per unit, rounded down: 10 gives 8 dots, which is enough, 9 gives 7
    // and 1 gives 0. Each failing size is paired with a 10, so one side alone is at fault.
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
        ExpectFailure(PictureLabelRecord("[" + LabelPicture(c.value) + "]", LabelStyles(0, 0, c.width, c.height)));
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
    // Each reason starts after the time stamp, which changes from run to run, and goes on to the
    // line end, so extra words after it would fail the test.
    const Case cases[] = {
        {"receipt picture that does not decode",
         Record("ESC", "80", "[" + ReceiptPicture("data:image/png;base64,AAAA") + "]", ReceiptStyles("0.5")),
         "INFO ] DecodePicture: the picture is not PNG, JPEG or WebP\r\n"},
        {"placeholder receipt picture",
         Record("ESC", "80", "[" + ReceiptPicture(good, "Image", "placeholder") + "]", ReceiptStyles("0.5")),
         "INFO ] Image: a placeholder picture has nothing to decode\r\n"},
        {"receipt picture without a size", Record("ESC", "80", "[" + ReceiptPicture(good) + "]", ReceiptStyles("0")),
         "INFO ] EscCommand::PrintImage: no printed size: 0 x 0 mm\r\n"},
        {"label picture without a size", PictureLabelRecord("[" + LabelPicture(good) + "]", LabelStyles(0, 0, 0, 10)),
         "INFO ] Image: no printed size: 0 x 8 dots\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop: a fresh directory and log for each case, so a reason found here
        // cannot come from an earlier one.
        ScratchDir dir;
        dir.Put("G#N", c.record);
        EXPECT_EQ(RunProbe("command G N {} 65536"), "status=999\nout=\n");
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

// 134 bytes that start like a WebP (RIFF of 126 bytes, a "VP8 " chunk of
// 0x77 bytes, more than the RIFF leaves) with "DICM" at offset 128.
std::string WebpWithDicomMark() {
    std::string webp(134, '\0');
    webp.replace(0, 16, std::string("RIFF\x7E\0\0\0WEBPVP8 \x77\0\0\0", 20).substr(0, 20));
    // The length is given because the third byte is NUL, which would otherwise end the string
    // after two bytes.
    const std::string frame("\x50\x02\x00\x9D\x01\x2A\x10\x00\x10\x00", 10);
    webp.replace(20, frame.size(), frame);
    // Done last, and with four bytes for four, so no later change of length can move the mark away
    // from offset 128.
    webp.replace(128, 4, "DICM");
    return PngDataUrl(std::vector<uint8_t>(webp.begin(), webp.end()));
}

// An 8 x 8 PNG cut after a tEXt chunk declaring 0x7FFFFFFF bytes, of which 3 follow.
std::string PngWithEndlessText() {
    std::vector<uint8_t> png = EncodePng(RgbaPicture(8, 8, kBlack));
    png.resize(33);  // signature and IHDR
    // PNG lengths are big-endian, so the first four bytes claim 2,147,483,647 bytes of data, while
    // the picture ends after a, NUL and b. The claim has to be compared with what is left of the
    // input before that much is read or reserved.
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 0, 'b'});
    return PngDataUrl(png);
}

TEST(PictureFailureLog, HostilePicturesFailAloneWithoutTemporaryFiles) {
    struct Case {
        const char* name;
        std::string value;
        const char* reason;
    };
    const Case cases[] = {
        {"a WebP its decoder declines, DICOM's mark at 128", WebpWithDicomMark(),
         "INFO ] DecodePicture: the picture does not decode: WebP"},
        {"a PNG chunk longer than the picture", PngWithEndlessText(),
         "INFO ] DecodePicture: the picture does not decode: a PNG chunk is cut short or longer than the picture\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.Put("G#N", Record("ESC", "80", "[" + ReceiptPicture(c.value) + "]", ReceiptStyles("0.5")));
        const std::string temporary = (dir.path() / "tmp").string();
        // It has to exist before the probe starts, and it is apart from the record and the log, so
        // a file found in it at the end is one the rendering left.
        std::filesystem::create_directory(temporary);
        // The probe is a process of its own: an abort shows as its output cut
        // short. Temporary files would go to TMPDIR (OpenCV's to its own variable).
        EXPECT_EQ(CommandOutput("TMPDIR=" + temporary + " OPENCV_TEMP_PATH=" + temporary + " " + ORVA_PROBE_PATH +
                                " command G N {} 65536"),
                  "status=999\nout=\n");
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a temporary file was left";
    }
}

TEST_F(Pictures, TwoThreadsGetTheBytesOfOne) {
    const std::string receipt =
        Record("ESC", "80", "[" + ReceiptPicture(Striped(120, 40)) + "]", ReceiptStyles("0.8"));
    const std::string label =
        PictureLabelRecord("[" + LabelPicture(Striped(120, 40)) + "]", LabelStyles(16, 16, 300, 100));
    dir.Put("R#N", receipt);
    dir.Put("L#N", label);
    auto render = [](const char* group) {
        std::vector<char> out(1 << 20, '\0');
        const int status = get_command(group, "{}", 2, "N", out.data(), int(out.size()));
        // Status and text in one string let a single comparison cover both. The zero-filled buffer
        // makes a failed call that writes nothing read as an empty text, such as 999: with nothing
        // after it.
        return std::to_string(status) + ":" + out.data();
    };
    const std::string receiptAlone = render("R");
    const std::string labelAlone = render("L");
    ASSERT_EQ(receiptAlone.substr(0, 2), "0:");
    ASSERT_EQ(labelAlone.substr(0, 2), "0:");
    ASSERT_GT(receiptAlone.size(), 10000u);

    constexpr int kRounds = 10;
    // One slot for each thread, written by it alone, so no lock is needed; the main thread reads
    // them after both joins.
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
