// The findings of pictures, on receipts and labels alike: a value that holds
// no picture, one that does not decode or is too large, one scaled to print.
#pragma once

#include <optional>
#include <string>

#include <cjson/cJSON.h>
#include <opencv2/core.hpp>

#include "command/bytes.h"
#include "command/picture_error.h"
#include "render/render_context.h"

namespace orva {

// Reports, as an error, a picture element whose "value" holds no picture:
// no "base64," marker before it.
void ReportNoPicture(const RenderContext& context, const cJSON* element, const std::string& place);

// Reports, as an error, a picture that does not decode (error says why):
// "picture.too_large" for one over the pixels a picture may have, else
// "picture.undecodable" (not PNG, JPEG or WebP, BMP, cut short or corrupt).
void ReportUndecodable(const RenderContext& context, const cJSON* element, const std::string& place,
                       const Bytes& encoded, const PictureError& error);

// Reports, as an error, a decoded picture that cannot be printed at its size
// (error says which size and limit).
void ReportUnprintable(const RenderContext& context, const cJSON* element, const std::string& place,
                       const PictureError& error);
// The same for one the renderer leaves out (why: its size and the limit).
void ReportLeftOut(const RenderContext& context, const cJSON* element, const std::string& place,
                   const std::string& why);

// Reports, as an error, a receipt picture whose "action" is "placeholder": a
// receipt prints only the picture in its own "value", and such a one fails
// the rendering.
void ReportPlaceholderPicture(const RenderContext& context, const cJSON* element, const std::string& place);

// The note for a picture wider in pixels than the paper or label is in dots
// (paperDots), and so scaled down to print at dots; none when it fits.
std::optional<Finding> ScaledNote(const cJSON* element, const std::string& place, cv::Size pixels, cv::Size dots,
                                  int64_t paperDots);

}  // namespace orva
