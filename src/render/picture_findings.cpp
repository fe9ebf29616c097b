/*
 * Words the findings about pictures that are missing, do not decode, do not print, are left out or
 * get scaled. Most functions report straight to the context under the element's key and place;
 * ScaledNote instead returns its finding, leaving the caller to report it. Where a picture error
 * is at hand, its text becomes the cause in the message, without the leading step name.
 */
#include "render/picture_findings.h"

#include <cstdint>
#include <optional>

#include "command/picture_decoder.h"
#include "command/picture_size.h"
#include "model/members.h"

namespace orva {

namespace {

std::string SizeText(cv::Size size, const char* unit) {
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " " + unit;
}

// The error's text without the name of the step that raised it ("DecodePicture: ").
std::string Cause(const PictureError& error) {
    const std::string text = error.what();
    // Cuts at the first separator only, so "DecodePicture: bad header: size" keeps "bad header:
    // size"; a text without one is used whole.
    const size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

}  // namespace

void ReportNoPicture(const RenderContext& context, const cJSON* element, const std::string& place) {
    context.Report(kFindingError, "picture.not_base64", model::Text(element, "key"), place,
                   "the picture is left out: its \"value\" holds no \"base64,\" followed by the picture; "
                   "write it as \"data:image/png;base64,...\"");
}

void ReportPlaceholderPicture(const RenderContext& context, const cJSON* element, const std::string& place) {
    context.Report(kFindingError, "picture.placeholder", model::Text(element, "key"), place,
                   "a receipt picture prints only the picture in its own \"value\", so with \"action\": "
                   "\"placeholder\" nothing is rendered; set \"action\" to \"default\" and put the picture in "
                   "\"value\"");
}

void ReportUndecodable(const RenderContext& context, const cJSON* element, const std::string& place,
                       const Bytes& encoded, const PictureError& error) {
    // Asks the encoded bytes for their declared size, because a picture that failed to decode has
    // no decoded size to measure. With no declared size the finding stays "picture.undecodable".
    const std::optional<cv::Size> declared = DeclaredSize(encoded);
    // Widening to 64 bits before multiplying matters: 50000 x 50000 is 2500000000, more than a
    // 32-bit int holds. A picture exactly at the limit does not count as too large, and BMP never
    // takes this code.
    const bool tooLarge = declared && FormatOf(encoded) != PictureFormat::kBmp &&
                          int64_t(declared->width) * declared->height > kMaxPicturePixels;
    context.Report(kFindingError, tooLarge ? "picture.too_large" : "picture.undecodable", model::Text(element, "key"),
                   place, "the picture does not print, and with it the whole rendering fails: " + Cause(error));
}

void ReportUnprintable(const RenderContext& context, const cJSON* element, const std::string& place,
                       const PictureError& error) {
    // Same wording as for an undecodable picture but a code of its own, so the two failures can be
    // told apart.
    context.Report(kFindingError, "picture.unprintable", model::Text(element, "key"), place,
                   "the picture does not print, and with it the whole rendering fails: " + Cause(error));
}

void ReportLeftOut(const RenderContext& context, const cJSON* element, const std::string& place,
                   const std::string& why) {
    // Shares its code with the oversized case of ReportUndecodable, but here the message says only
    // the picture is dropped, not the whole rendering.
    context.Report(kFindingError, "picture.too_large", model::Text(element, "key"), place,
                   "the picture is left out: " + why);
}

std::optional<Finding> ScaledNote(const cJSON* element, const std::string& place, cv::Size pixels, cv::Size dots,
                                  int64_t paperDots) {
    // A picture exactly as wide as the paper gets no note.
    if (pixels.width <= paperDots) return std::nullopt;
    // The printed size appears twice, as dots and as the advised pixels: a picture printed at 576
    // x 288 dots needs no scaling if supplied at 576 x 288 pixels.
    return Finding{kFindingNote, "picture.scaled", model::Text(element, "key"), place,
                   "the picture of " + SizeText(pixels, "pixels") + " is wider than the " + std::to_string(paperDots) +
                       " dots of the paper and prints scaled to " + SizeText(dots, "dots") + "; one of " +
                       SizeText(dots, "pixels") + " prints sharpest"};
}

}  // namespace orva
