#include "command/picture_size.h"

#include <climits>

namespace orva {

namespace {

// The leading bytes of each format; "?" stands for any byte.
struct Signature {
    PictureFormat format;
    const char* bytes;
    size_t length;
};
constexpr Signature kSignatures[] = {
    {PictureFormat::kPng, "\x89PNG\r\n\x1A\n", 8},
    {PictureFormat::kJpeg, "\xFF\xD8\xFF", 3},
    {PictureFormat::kBmp, "BM", 2},
    {PictureFormat::kWebp, "RIFF????WEBP", 12},
};

bool Holds(const Bytes& bytes, size_t offset, const char* text, size_t length) {
    if (bytes.size() < offset + length) return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != '?' && bytes[offset + i] != uint8_t(text[i])) return false;
    return true;
}

// Unsigned integers of `count` bytes at offset, in either byte order; the caller checks the size.
uint32_t BigEndian(const Bytes& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[offset + size_t(i)];
    return value;
}
uint32_t LittleEndian(const Bytes& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[offset + size_t(i)];
    return value;
}

std::optional<cv::Size> SizeOf(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
    return cv::Size(int(width), int(height));
}

// PNG: the IHDR chunk comes first; width and height, big-endian.
std::optional<cv::Size> PngSize(const Bytes& png) {
    if (png.size() < 24 || !Holds(png, 12, "IHDR", 4)) return std::nullopt;
    return SizeOf(BigEndian(png, 16, 4), BigEndian(png, 20, 4));
}

// JPEG: the segments up to the first start-of-frame marker, which holds
// height and width, big-endian.
std::optional<cv::Size> JpegSize(const Bytes& jpeg) {
    size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) return std::nullopt;
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data or the end before any frame
        const size_t length = BigEndian(jpeg, at + 2, 2);
        // Start of frame: C0 to CF except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > jpeg.size() || length < 7) return std::nullopt;
            return SizeOf(BigEndian(jpeg, at + 7, 2), BigEndian(jpeg, at + 5, 2));
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// BMP: after the 14-byte file header, the information header; rows stored
// top-down have a negative height.
std::optional<cv::Size> BmpSize(const Bytes& bmp) {
    if (bmp.size() < 26) return std::nullopt;
    if (LittleEndian(bmp, 14, 4) == 12)  // the OS/2 header: 16-bit sizes
        return SizeOf(LittleEndian(bmp, 18, 2), LittleEndian(bmp, 20, 2));
    const int64_t height = int32_t(LittleEndian(bmp, 22, 4));
    return SizeOf(int32_t(LittleEndian(bmp, 18, 4)), height < 0 ? -height : height);
}

// WebP: the first chunk after the RIFF header, lossy, lossless or extended.
std::optional<cv::Size> WebpSize(const Bytes& webp) {
    if (Holds(webp, 12, "VP8 ", 4) && webp.size() >= 30 && Holds(webp, 23, "\x9D\x01\x2A", 3))
        return SizeOf(LittleEndian(webp, 26, 2) & 0x3FFF, LittleEndian(webp, 28, 2) & 0x3FFF);
    if (Holds(webp, 12, "VP8L", 4) && webp.size() >= 25 && webp[20] == 0x2F) {
        const uint32_t bits = LittleEndian(webp, 21, 4);  // 14 bits each of width - 1 and height - 1
        return SizeOf(int64_t(bits & 0x3FFF) + 1, int64_t(bits >> 14 & 0x3FFF) + 1);
    }
    if (Holds(webp, 12, "VP8X", 4) && webp.size() >= 30)
        return SizeOf(int64_t(LittleEndian(webp, 24, 3)) + 1, int64_t(LittleEndian(webp, 27, 3)) + 1);
    return std::nullopt;
}

}  // namespace

PictureFormat FormatOf(const Bytes& encoded) {
    for (const Signature& signature : kSignatures)
        if (Holds(encoded, 0, signature.bytes, signature.length)) return signature.format;
    return PictureFormat::kOther;
}

std::optional<cv::Size> DeclaredSize(const Bytes& encoded) {
    switch (FormatOf(encoded)) {
        case PictureFormat::kPng: return PngSize(encoded);
        case PictureFormat::kJpeg: return JpegSize(encoded);
        case PictureFormat::kBmp: return BmpSize(encoded);
        case PictureFormat::kWebp: return WebpSize(encoded);
        case PictureFormat::kOther: break;
    }
    return std::nullopt;
}

}  // namespace orva
