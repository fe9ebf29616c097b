// Receipt pictures: logos, stamps and signatures carried as base64 PNG.
#include <optional>
#include <string>

#include "command/picture_decoder.h"
#include "command/raster_image.h"
#include "render/picture_findings.h"
#include "render/receipt/receipt.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::receipt {

LineEnd PrintImage(Receipt& receipt, const Element& element) {
    // A placeholder picture is never bound to data: there is nothing to decode.
    const bool placeholder = model::Text(element.node, "action") == "placeholder";
    std::optional<Bytes> encoded;
    if (!placeholder) {
        encoded = PictureBytes(model::Text(element.node, "value"));
        if (!encoded) {  // a value that holds no picture prints nothing
            ReportNoPicture(receipt.context, element.node, receipt.place);
            return LineEnd::kNo;
        }
    }
    receipt.esc.SetAlign(uint8_t(model::AlignCode(element.style)));
    if (placeholder) throw PictureError("Image: a placeholder picture has nothing to decode");

    cv::Mat color;
    try {
        color = FlattenToColor(DecodePicture(*encoded));
    } catch (const PictureError& error) {
        ReportUndecodable(receipt.context, element.node, receipt.place, *encoded, error);
        throw;
    }

    // "width" is the picture's share of the printable width; its height keeps
    // the picture's proportions, both truncated to whole millimetres.
    const double printWidthMm = double(receipt.esc.GetPrintWidthMm()) * model::Number(element.style, "width");
    const int widthMm = model::TruncToInt(printWidthMm);
    const int heightMm = model::TruncToInt(printWidthMm * double(color.rows) / double(color.cols));
    try {
        receipt.esc.PrintImage(color.ptr<uint8_t>(), color.cols, color.rows, widthMm, heightMm);
    } catch (const PictureError& error) {
        ReportUnprintable(receipt.context, element.node, receipt.place, error);
        throw;
    }
    constexpr int kDotsPerMm = EscCommand::kRasterDotsPerMm;
    NoteScaled(receipt.context, element.node, receipt.place, color.size(),
               cv::Size(kDotsPerMm * widthMm, kDotsPerMm * heightMm),
               int64_t(kDotsPerMm) * receipt.esc.GetPrintWidthMm());
    return LineEnd::kYes;
}

}  // namespace orva::receipt
