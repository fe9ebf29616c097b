#include "command/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/picture_error.h"

namespace orva {

namespace {

// libpng's own allocations for one picture (row buffers, the inflate window,
// the palette): far above what a 4096-pixel-wide picture needs, and a bound
// on what a hostile one can ask for.
constexpr size_t kLibpngBudget = size_t(64) << 20;
// The largest ancillary chunk libpng would hold (none is kept: see below).
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

// Ancillary chunks skipped without being read into memory: nothing of them
// changes the printed pixels. tRNS (transparency) is the one kept.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// True when the chunks from the signature to IEND all lie within the bytes:
// a length beyond the data is refused before libpng allocates for it.
bool ChunksFit(const Bytes& png) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian32(png.data() + at);
        if (length > 0x7FFFFFFFu || length > png.size() - at - 12) return false;
        if (BigEndian32(png.data() + at + 4) == 0x49454E44u) return true;  // IEND
        at += 12 + size_t(length);
    }
    return false;
}

// One decode's state, shared with libpng's callbacks.
struct Reading {
    const Bytes* png = nullptr;
    size_t at = 0;
    size_t allocated = 0;
    std::string error;
};

// Each allocation is preceded by its size, so that the free can count it back.
png_voidp Allocate(png_structp reader, png_alloc_size_t size) {
    auto* reading = static_cast<Reading*>(png_get_mem_ptr(reader));
    if (size > kLibpngBudget - reading->allocated) return nullptr;  // libpng reports out of memory
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(size_t)));
    if (block == nullptr) return nullptr;
    *block = size;
    reading->allocated += size;
    return block + 1;
}
void Free(png_structp reader, png_voidp pointer) {
    if (pointer == nullptr) return;
    size_t* block = static_cast<size_t*>(pointer) - 1;
    static_cast<Reading*>(png_get_mem_ptr(reader))->allocated -= *block;
    std::free(block);
}

void Read(png_structp reader, png_bytep out, png_size_t length) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(reader));
    if (length > reading->png->size() - reading->at) png_error(reader, "the picture is cut short");
    std::copy_n(reading->png->data() + reading->at, length, out);
    reading->at += length;
}

void Fail(png_structp reader, png_const_charp message) {
    static_cast<Reading*>(png_get_error_ptr(reader))->error = message;
    png_longjmp(reader, 1);
}
void Warn(png_structp, png_const_charp) {}

// The reader and its information, destroyed together.
class PngReader {
public:
    explicit PngReader(Reading& reading)
        : reader_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reading, Fail, Warn, &reading, Allocate, Free)),
          info_(reader_ != nullptr ? png_create_info_struct(reader_) : nullptr) {}
    ~PngReader() { png_destroy_read_struct(&reader_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp reader() const { return reader_; }
    png_infop info() const { return info_; }

private:
    png_structp reader_;
    png_infop info_;
};

// The matrix type of the picture as OpenCV's reader gives it: four channels
// for alpha or a colour tRNS, three for colour, one for gray.
int MatrixType(png_structp reader, png_infop info) {
    const int colorType = png_get_color_type(reader, info);
    int channels = 1;
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE)
        channels = png_get_valid(reader, info, PNG_INFO_tRNS) != 0 ? 4 : 3;
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    return CV_MAKETYPE(png_get_bit_depth(reader, info) == 16 ? CV_16U : CV_8U, channels);
}

// The decode proper, between libpng's error jumps: no object with a
// destructor lives in this frame past the setjmp, and the matrix is
// allocated by the caller's frame through `picture`.
bool ReadPicture(PngReader& png, int64_t maxPixels, cv::Mat& picture, std::vector<png_bytep>& rows) {
    png_structp reader = png.reader();
    png_infop info = png.info();
    if (setjmp(png_jmpbuf(reader)) != 0) return false;
    png_set_keep_unknown_chunks(reader, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(reader, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_set_chunk_malloc_max(reader, kMaxChunkBytes);
    png_read_info(reader, info);
    const png_uint_32 width = png_get_image_width(reader, info);
    const png_uint_32 height = png_get_image_height(reader, info);
    if (int64_t(width) * int64_t(height) > maxPixels) png_error(reader, "the picture is larger than 4096 x 4096");
    const int colorType = png_get_color_type(reader, info);
    const int bitDepth = png_get_bit_depth(reader, info);
    const int type = MatrixType(reader, info);
    const bool color = CV_MAT_CN(type) > 1;
    // The transformations of OpenCV's PNG reader, in its order.
    if (bitDepth == 16) png_set_swap(reader);  // 16-bit channels in the machine's order (little-endian)
    if (CV_MAT_CN(type) < 4) png_set_strip_alpha(reader);
    else png_set_tRNS_to_alpha(reader);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(reader);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(reader);
    if ((colorType & PNG_COLOR_MASK_COLOR) != 0 && color) png_set_bgr(reader);
    else if (color) png_set_gray_to_rgb(reader);
    else png_set_rgb_to_gray(reader, 1, 0.299, 0.587);
    png_set_interlace_handling(reader);
    png_read_update_info(reader, info);
    picture.create(int(height), int(width), type);
    if (png_get_rowbytes(reader, info) != picture.cols * picture.elemSize())
        png_error(reader, "the picture's rows are not of its size");
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.ptr<png_byte>(int(y));
    png_read_image(reader, rows.data());
    png_read_end(reader, nullptr);
    return true;
}

}  // namespace

cv::Mat DecodePng(const Bytes& png, int64_t maxPixels) {
    if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) throw PictureError("DecodePicture: the picture is not PNG");
    if (!ChunksFit(png)) throw PictureError("DecodePicture: the picture does not decode: a PNG chunk is cut short or longer than the picture");
    Reading reading;
    reading.png = &png;
    reading.at = 8;
    PngReader reader(reading);
    if (reader.info() == nullptr) throw PictureError("DecodePicture: no memory for the PNG reader");
    png_set_read_fn(reader.reader(), &reading, Read);
    png_set_sig_bytes(reader.reader(), 8);
    cv::Mat picture;
    std::vector<png_bytep> rows;
    if (!ReadPicture(reader, maxPixels, picture, rows))
        throw PictureError("DecodePicture: the picture does not decode: PNG: " + reading.error);
    return picture;
}

}  // namespace orva
