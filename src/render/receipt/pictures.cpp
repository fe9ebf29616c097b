// Receipt pictures: logos, stamps and signatures carried as base64 PNG.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/picture_decoder.h"
#include "command/raster_image.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"
#include "render/picture_findings.h"
#include "render/quoted_input.h"
#include "render/receipt/receipt.h"

namespace orva::receipt {

namespace {

// A picture under a printer profile: its share of the printer's line in
// dots, its height in proportion, through the command the profile takes.
LineEnd PrintProfiledPicture(Receipt& receipt, const Element& element, const cv::Mat& color, const RasterKey& key) {
    const PrinterProfile& printer = *receipt.esc.Printer();
    const double widthDots = double(receipt.esc.GetPrintWidthDots()) * model::Number(element.style, "width");
    const int width = model::TruncToInt(widthDots) / 8 * 8;
    const int height = model::TruncToInt(double(width) * double(color.rows) / double(color.cols));
    const size_t start = receipt.esc.Size();
    RedOutcome red = RedOutcome::kNone;
    try {
        receipt.esc.PrintPicture(color.ptr<uint8_t>(), color.cols, color.rows, width, height, &red);
    } catch (const PictureError& error) {
        ReportUnprintable(receipt.context, element.node, receipt.place, error);
        throw;
    }
    std::vector<Finding> notes;
    if (auto note = ScaledNote(element.node, receipt.place, color.size(), cv::Size(width, height),
                               receipt.esc.GetPrintWidthDots()))
        notes.push_back(std::move(*note));
    if (red != RedOutcome::kNone) {
        const bool black = red == RedOutcome::kPrintedBlack;
        notes.push_back(Finding{kFindingNote, black ? "image.red_as_black" : "image.red_left_out",
                                model::Text(element.node, "key"), receipt.place,
                                "the printer profile " + Quoted(printer.id) + " has no red, so the picture's red " +
                                    (black ? "prints black" : "is left out")});
    }
    for (const Finding& note : notes) receipt.context.Report(note);
    if (receipt.rasters != nullptr) receipt.rasters->Keep(key, receipt.esc.BytesFrom(start), std::move(notes));
    return LineEnd::kYes;
}

}  // namespace

LineEnd PrintImage(Receipt& receipt, const Element& element) {
    // A placeholder picture is never bound to data: there is nothing to decode.
    const bool placeholder = model::Text(element.node, "action") == "placeholder";
    // The raster depends only on the element, its style and the paper: one
    // made for this record before is printed again as it was.
    const PrinterProfile* printer = receipt.esc.Printer();
    const RasterKey key{element.node, element.style, receipt.esc.GetPrintWidthMm(),
                        printer != nullptr ? printer->serial : 0};
    if (!placeholder && receipt.rasters != nullptr) {
        if (const std::shared_ptr<const KeptRaster> kept = receipt.rasters->Find(key)) {
            receipt.esc.SetAlign(uint8_t(model::AlignCode(element.style))).AppendRaster(kept->bytes);
            for (const Finding& note : kept->findings) receipt.context.Report(note);
            return LineEnd::kYes;
        }
    }
    std::optional<Bytes> encoded;
    if (!placeholder) {
        encoded = PictureBytes(model::Text(element.node, "value"));
        if (!encoded) {  // a value that holds no picture prints nothing
            ReportNoPicture(receipt.context, element.node, receipt.place);
            return LineEnd::kNo;
        }
    }
    receipt.esc.SetAlign(uint8_t(model::AlignCode(element.style)));
    if (placeholder) {
        ReportPlaceholderPicture(receipt.context, element.node, receipt.place);
        throw PictureError("Image: a placeholder picture has nothing to decode");
    }

    cv::Mat color;
    try {
        color = FlattenToColor(DecodePicture(*encoded));
    } catch (const PictureError& error) {
        ReportUndecodable(receipt.context, element.node, receipt.place, *encoded, error);
        throw;
    }

    if (printer != nullptr) return PrintProfiledPicture(receipt, element, color, key);
    // "width" is the picture's share of the printable width; its height keeps
    // the picture's proportions, both truncated to whole millimetres.
    const double printWidthMm = double(receipt.esc.GetPrintWidthMm()) * model::Number(element.style, "width");
    const int widthMm = model::TruncToInt(printWidthMm);
    const int heightMm = model::TruncToInt(printWidthMm * double(color.rows) / double(color.cols));
    const size_t start = receipt.esc.Size();
    try {
        receipt.esc.PrintImage(color.ptr<uint8_t>(), color.cols, color.rows, widthMm, heightMm);
    } catch (const PictureError& error) {
        ReportUnprintable(receipt.context, element.node, receipt.place, error);
        throw;
    }
    constexpr int kDotsPerMm = EscCommand::kRasterDotsPerMm;
    std::vector<Finding> notes;
    if (auto note = ScaledNote(element.node, receipt.place, color.size(),
                               cv::Size(kDotsPerMm * widthMm, kDotsPerMm * heightMm),
                               int64_t(kDotsPerMm) * receipt.esc.GetPrintWidthMm()))
        notes.push_back(std::move(*note));
    for (const Finding& note : notes) receipt.context.Report(note);
    if (receipt.rasters != nullptr) receipt.rasters->Keep(key, receipt.esc.BytesFrom(start), std::move(notes));
    return LineEnd::kYes;
}

}  // namespace orva::receipt
