/*
 * Encodes a picture into a byte vector in memory with libpng. EncodePng owns the vector, the error
 * text and the libpng structures, while Write makes the library calls. A libpng error runs Fail,
 * which stores the message and jumps back into Write; Write then returns false and EncodePng
 * throws with that message.
 */
#include "png_writer.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace orva::preview {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng does not expect its error handler to return, so the message is saved before the jump.
void Fail(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// The writer and its information, destroyed together.
class PngWriter {
public:
    // libpng keeps the address of error, so the string must outlive the writer. png_ has to be
    // declared before info_, which is created from it.
    explicit PngWriter(std::string& error)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, Fail, nullptr)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~PngWriter() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Between libpng's error jumps: nothing with a destructor is made here.
bool Write(const PngWriter& writer, const cv::Mat3b& image, std::vector<unsigned char>& out) {
    png_structp png = writer.png();
    png_infop info = writer.info();
    // Passed twice after an error: setjmp first gives 0, then 1 when Fail jumps back here.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(image.cols), png_uint_32(image.rows), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenCV stores blue first and PNG red first; libpng swaps them while writing, so the picture
    // needs no converted copy.
    png_set_bgr(png);
    for (int y = 0; y < image.rows; ++y) png_write_row(png, image.ptr<png_byte>(y));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<unsigned char> EncodePng(const cv::Mat3b& image) {
    std::string error;
    const PngWriter writer(error);
    std::vector<unsigned char> out;
    // info() is null when either structure could not be created. A picture without rows or columns
    // also ends in the exception, as libpng refuses a zero size.
    if (writer.info() == nullptr || !Write(writer, image, out))
        throw std::runtime_error("cannot encode the picture as PNG: " + error);
    return out;
}

}  // namespace orva::preview
