/*
 * Screens an encoded picture by its signature and declared size, then hands the untouched bytes to
 * the one decoder for that format; each refusal here is thrown as PictureError.
 */
#include "command/picture_decoder.h"

#include <climits>
#include <string>

#include "command/jpeg_decoder.h"
#include "command/picture_error.h"
#include "command/picture_size.h"
#include "command/png_decoder.h"
#include "command/webp_decoder.h"

namespace orva {

cv::Mat DecodePicture(const Bytes& encoded) {
    const PictureFormat format = FormatOf(encoded);
    if (format == PictureFormat::kBmp)
        throw PictureError("DecodePicture: BMP pictures are not printed; the template should carry PNG");
    if (format == PictureFormat::kOther) throw PictureError("DecodePicture: the picture is not PNG, JPEG or WebP");
    const std::optional<cv::Size> declared = DeclaredSize(encoded);
    if (!declared || encoded.size() > size_t(INT_MAX)) throw PictureError("DecodePicture: the picture does not decode");
    // The limit is on the area, not on each side: 8192 x 2048 is exactly 16777216 and passes.
    // Sides can reach INT_MAX, so the product is taken in 64 bits.
    if (int64_t(declared->width) * declared->height > kMaxPicturePixels)
        throw PictureError("DecodePicture: a picture of " + std::to_string(declared->width) + " x " +
                           std::to_string(declared->height) + " pixels is larger than 4096 x 4096");
    // The limit goes along because each decoder parses the header again itself.
    switch (format) {
        case PictureFormat::kPng: return DecodePng(encoded, kMaxPicturePixels);
        case PictureFormat::kJpeg: return DecodeJpeg(encoded, kMaxPicturePixels);
        case PictureFormat::kWebp: return DecodeWebp(encoded, kMaxPicturePixels);
        case PictureFormat::kBmp:
        case PictureFormat::kOther: break;
    }
    throw PictureError("DecodePicture: the picture is not PNG, JPEG or WebP");
}

}  // namespace orva
