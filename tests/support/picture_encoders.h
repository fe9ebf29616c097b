// Pictures encoded for tests with the format libraries the decoders use:
// PNG of any OpenCV matrix the library takes (gray, BGR, BGRA; 8 or 16
// bits), JPEG (baseline or progressive) and WebP (lossy or lossless).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <webp/encode.h>

namespace orva::testing {

namespace encoders_detail {
inline void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
}  // namespace encoders_detail

// The picture as PNG (compression 9), channels in the file's RGB(A) order.
inline std::vector<uint8_t> PngOf(const cv::Mat& picture, int compression = 9) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PngOf: libpng failed");
    }
    const int channels = picture.channels();
    const int colorType = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_write_fn(png, &out, encoders_detail::Append, nullptr);
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, png_uint_32(picture.cols), png_uint_32(picture.rows), picture.depth() == CV_16U ? 16 : 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (channels > 1) png_set_bgr(png);
    if (picture.depth() == CV_16U) png_set_swap(png);
    for (int y = 0; y < picture.rows; ++y) png_write_row(png, picture.ptr<png_byte>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit gray or BGR picture as JPEG of quality 95.
inline std::vector<uint8_t> JpegOf(const cv::Mat& picture, bool progressive = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.cols);
    cinfo.image_height = JDIMENSION(picture.rows);
    cinfo.input_components = picture.channels();
    cinfo.in_color_space = picture.channels() == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < picture.rows; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.ptr<JSAMPLE>(y));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// An 8-bit BGR or BGRA picture as WebP: lossy at quality, or lossless for quality above 100.
inline std::vector<uint8_t> WebpOf(const cv::Mat& picture, float quality) {
    uint8_t* buffer = nullptr;
    const int stride = int(picture.step[0]);
    const bool alpha = picture.channels() == 4;
    size_t size;
    if (quality > 100)
        size = alpha ? WebPEncodeLosslessBGRA(picture.data, picture.cols, picture.rows, stride, &buffer)
                     : WebPEncodeLosslessBGR(picture.data, picture.cols, picture.rows, stride, &buffer);
    else
        size = alpha ? WebPEncodeBGRA(picture.data, picture.cols, picture.rows, stride, quality, &buffer)
                     : WebPEncodeBGR(picture.data, picture.cols, picture.rows, stride, quality, &buffer);
    std::vector<uint8_t> out(buffer, buffer + size);
    WebPFree(buffer);
    return out;
}

// An 8-bit BGR picture as a 24-bit BMP (rows bottom-up, padded to 4 bytes).
inline std::vector<uint8_t> BmpOf(const cv::Mat& picture) {
    const uint32_t rowBytes = (uint32_t(picture.cols) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(picture.rows);
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
    };
    out = {'B', 'M'};
    put(54 + dataBytes, 4), put(0, 4), put(54, 4);                        // file header
    put(40, 4), put(uint32_t(picture.cols), 4), put(uint32_t(picture.rows), 4);  // information header
    put(1, 2), put(24, 2), put(0, 4), put(dataBytes, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int y = picture.rows - 1; y >= 0; --y) {
        const uint8_t* row = picture.ptr<uint8_t>(y);
        out.insert(out.end(), row, row + picture.cols * 3);
        out.resize(out.size() + (rowBytes - uint32_t(picture.cols) * 3), 0);
    }
    return out;
}

}  // namespace orva::testing
