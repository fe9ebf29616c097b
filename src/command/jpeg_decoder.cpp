#include "command/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "command/picture_error.h"

namespace orva {

namespace {

// Scans of a progressive picture: the usual scripts have up to a dozen; each
// scan walks the whole picture again, so a picture of thousands of tiny
// refinement scans costs seconds for nothing.
constexpr int kMaxScans = 256;
// The same bound for the work: scans times pixels, 64 scans of 4096 x 4096.
constexpr int64_t kMaxScanPixels = int64_t(64) * 4096 * 4096;
// The decoder's large buffers (a progressive picture's coefficients, some
// 100 MB at 4096 x 4096 in colour): beyond this libjpeg refuses them.
constexpr long kLibjpegBudget = 192L << 20;

// One decode's state, shared with libjpeg's callbacks: the error manager
// comes first so that the callbacks find the rest from cinfo->err.
struct Reading {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void Fail(j_common_ptr cinfo) {
    auto* reading = reinterpret_cast<Reading*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, reading->message);
    std::longjmp(reading->jump, 1);
}
// Warnings (corrupt data the decoder recovers from) are not printed: the
// library writes nothing to the process's streams.
void Quiet(j_common_ptr) {}

void CountScans(j_common_ptr cinfo) {
    auto* reading = reinterpret_cast<Reading*>(cinfo->err);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    const int scans = decompress->input_scan_number;
    if (scans > kMaxScans || int64_t(scans) * decompress->image_width * decompress->image_height > kMaxScanPixels) {
        std::snprintf(reading->message, sizeof reading->message, "more than %d scans, or too many for its size",
                      kMaxScans);
        std::longjmp(reading->jump, 1);
    }
}

// The input source over the bytes given: running out of them is an error,
// not the end-of-image the library would otherwise make up.
void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
    cinfo->err->msg_code = JERR_INPUT_EOF;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    return FALSE;
}
void SkipInput(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    if (size_t(count) > source->bytes_in_buffer) FillInput(cinfo);
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}
void TermSource(j_decompress_ptr) {}

// The decompressor, destroyed with its allocations.
class JpegReader {
public:
    explicit JpegReader(Reading& reading) {
        cinfo_.err = jpeg_std_error(&reading.errors);
        reading.errors.error_exit = Fail;
        reading.errors.output_message = Quiet;
    }
    ~JpegReader() {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    void Created() { created_ = true; }

private:
    jpeg_decompress_struct cinfo_{};
    jpeg_source_mgr source_{};
    bool created_ = false;

    friend bool ReadPicture(JpegReader&, Reading&, const Bytes&, int64_t, cv::Mat&, std::vector<uint8_t>&);
};

// CMYK to BGR as OpenCV's reader converts it (its values as libjpeg gives them).
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[2] = uint8_t(k - ((255 - cmyk[0]) * k >> 8));
        bgr[1] = uint8_t(k - ((255 - cmyk[1]) * k >> 8));
        bgr[0] = uint8_t(k - ((255 - cmyk[2]) * k >> 8));
    }
}
// The decode proper, between libjpeg's error jumps: nothing with a
// destructor is made in this frame after the setjmp; the matrix and the row
// buffer belong to the caller's frame.
bool ReadPicture(JpegReader& jpeg, Reading& reading, const Bytes& bytes, int64_t maxPixels, cv::Mat& picture,
                 std::vector<uint8_t>& row) {
    jpeg_decompress_struct& cinfo = jpeg.cinfo_;
    if (setjmp(reading.jump) != 0) return false;
    jpeg_create_decompress(&cinfo);
    jpeg.Created();
    cinfo.mem->max_memory_to_use = kLibjpegBudget;
    jpeg.source_.init_source = InitSource;
    jpeg.source_.fill_input_buffer = FillInput;
    jpeg.source_.skip_input_data = SkipInput;
    jpeg.source_.resync_to_restart = jpeg_resync_to_restart;
    jpeg.source_.term_source = TermSource;
    jpeg.source_.next_input_byte = bytes.data();
    jpeg.source_.bytes_in_buffer = bytes.size();
    cinfo.src = &jpeg.source_;
    reading.progress.progress_monitor = CountScans;
    cinfo.progress = &reading.progress;
    jpeg_read_header(&cinfo, TRUE);
    if (int64_t(cinfo.image_width) * cinfo.image_height > maxPixels) {
        std::snprintf(reading.message, sizeof reading.message, "the picture is larger than 4096 x 4096");
        return false;
    }
    const bool cmyk = cinfo.num_components == 4;
    const bool color = cinfo.num_components > 1;
    // As OpenCV's reader: BGR straight from the decoder, CMYK converted here.
    cinfo.out_color_space = cmyk ? JCS_CMYK : color ? JCS_EXT_BGR : JCS_GRAYSCALE;
    cinfo.out_color_components = cmyk ? 4 : color ? 3 : 1;
    picture.create(int(cinfo.image_height), int(cinfo.image_width), color ? CV_8UC3 : CV_8UC1);
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != cinfo.out_color_components) {
        std::snprintf(reading.message, sizeof reading.message, "the decoder's output is not of the picture's size");
        return false;
    }
    if (cmyk) row.resize(size_t(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW out = cmyk ? row.data() : picture.ptr<uint8_t>(y);
        if (jpeg_read_scanlines(&cinfo, &out, 1) != 1) {
            std::snprintf(reading.message, sizeof reading.message, "the picture is cut short");
            return false;
        }
        if (cmyk) CmykToBgr(row.data(), picture.ptr<uint8_t>(y), picture.cols);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

cv::Mat DecodeJpeg(const Bytes& jpeg, int64_t maxPixels) {
    Reading reading{};
    JpegReader reader(reading);
    cv::Mat picture;
    std::vector<uint8_t> row;
    if (!ReadPicture(reader, reading, jpeg, maxPixels, picture, row))
        throw PictureError(std::string("DecodePicture: the picture does not decode: JPEG: ") + reading.message);
    return picture;
}

}  // namespace orva
