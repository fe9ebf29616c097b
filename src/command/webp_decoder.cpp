/*
 * Reads the WebP header first to settle animation, size and channel count, and only then allocates
 * a matrix and lets libwebp decode straight into it.
 */
#include "command/webp_decoder.h"

#include <string>

#include <webp/decode.h>

#include "command/picture_error.h"

namespace orva {

cv::Mat DecodeWebp(const Bytes& webp, int64_t maxPixels) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(webp.data(), webp.size(), &features);
    if (status != VP8_STATUS_OK)
        throw PictureError("DecodePicture: the picture does not decode: WebP status " + std::to_string(int(status)));
    if (features.has_animation) throw PictureError("DecodePicture: an animated WebP is not printed");
    // The width is widened to 64 bits before multiplying, so the product cannot overflow int; a
    // picture of exactly maxPixels passes.
    if (int64_t(features.width) * features.height > maxPixels)
        throw PictureError("DecodePicture: the WebP is larger than 4096 x 4096");
    cv::Mat picture(features.height, features.width, features.has_alpha ? CV_8UC4 : CV_8UC3);
    const size_t size = picture.step[0] * size_t(picture.rows);
    const int stride = int(picture.step[0]);
    // The matrix's own row step serves as stride, so no copy is needed. Null means the pixel data
    // failed although the header parsed.
    const uint8_t* decoded = features.has_alpha ? WebPDecodeBGRAInto(webp.data(), webp.size(), picture.data, size, stride)
                                                : WebPDecodeBGRInto(webp.data(), webp.size(), picture.data, size, stride);
    if (decoded == nullptr) throw PictureError("DecodePicture: the picture does not decode: WebP");
    return picture;
}

}  // namespace orva
