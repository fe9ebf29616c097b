// Receipt pictures: logos, stamps and signatures carried as base64 PNG.
#include <memory>
#include <optional>
#include <string>

#include "command/picture_decoder.h"
#include "command/raster_image.h"
#include "render/receipt/receipt.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::receipt {

LineEnd PrintImage(Receipt& receipt, const Element& element) {
    // A placeholder picture is never bound to data: there is nothing to decode.
    const bool placeholder = model::Text(element.node, "action") == "placeholder";
    // The raster depends only on the element, its style and the paper: one
    // made for this record before is printed again as it was.
    const RasterKey key{element.node, element.style, receipt.esc.GetPrintWidthMm()};
    if (!placeholder && receipt.rasters != nullptr) {
        if (const std::shared_ptr<const Bytes> kept = receipt.rasters->Find(key)) {
            receipt.esc.SetAlign(uint8_t(model::AlignCode(element.style))).AppendRaster(*kept);
            return LineEnd::kYes;
        }
    }
    std::optional<Bytes> encoded;
    if (!placeholder) {
        encoded = PictureBytes(model::Text(element.node, "value"));
        if (!encoded) return LineEnd::kNo;  // a value that holds no picture prints nothing
    }
    receipt.esc.SetAlign(uint8_t(model::AlignCode(element.style)));
    if (placeholder) throw PictureError("Image: a placeholder picture has nothing to decode");

    const cv::Mat color = FlattenToColor(DecodePicture(*encoded));

    // "width" is the picture's share of the printable width; its height keeps
    // the picture's proportions, both truncated to whole millimetres.
    const double printWidthMm = double(receipt.esc.GetPrintWidthMm()) * model::Number(element.style, "width");
    const int widthMm = model::TruncToInt(printWidthMm);
    const int heightMm = model::TruncToInt(printWidthMm * double(color.rows) / double(color.cols));
    const size_t start = receipt.esc.Size();
    receipt.esc.PrintImage(color.ptr<uint8_t>(), color.cols, color.rows, widthMm, heightMm);
    if (receipt.rasters != nullptr) receipt.rasters->Keep(key, receipt.esc.BytesFrom(start));
    return LineEnd::kYes;
}

}  // namespace orva::receipt
