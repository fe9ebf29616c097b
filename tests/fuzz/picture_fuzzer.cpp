// The picture decoders on any bytes: a picture is refused with PictureError
// or decodes to a matrix the renderers take (gray, BGR or BGRA, 8 or 16 bits,
// at most 4096 x 4096 pixels), and that matrix flattens to the colour the
// layers are made from. Memory and time are bounded by the fuzzer's limits
// (an allocation over 1 GB or an input over 10 s is a finding).
#include <cstdint>

#include "command/picture_decoder.h"
#include "command/picture_error.h"
#include "command/raster_image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    const orva::Bytes bytes(data, data + size);
    cv::Mat picture;
    try {
        picture = orva::DecodePicture(bytes);
    } catch (const orva::PictureError&) {
        return 0;
    }
    const int channels = picture.channels();
    Expect(!picture.empty(), "a picture decoded to nothing");
    Expect(picture.depth() == CV_8U || picture.depth() == CV_16U, "a picture of another depth");
    Expect(channels == 1 || channels == 3 || channels == 4, "a picture of another channel count");
    Expect(int64_t(picture.cols) * picture.rows <= orva::kMaxPicturePixels, "a picture over 4096 x 4096 decoded");
    const cv::Mat color = orva::FlattenToColor(picture);
    Expect(color.type() == CV_8UC3 && color.size() == picture.size(), "the flattened picture is not 8-bit BGR");
    return 0;
}
