#include "render/label/label.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <opencv2/imgproc.hpp>

#include "command/barcode_symbology.h"
#include "command/bitmap_commands.h"
#include "command/complex_text.h"
#include "command/picture_decoder.h"
#include "command/raster_image.h"
#include "render/element_findings.h"
#include "render/label/label_extent.h"
#include "render/label/label_model.h"
#include "render/picture_findings.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::label {

namespace {

// A half-width character of the 24-dot font is 12 dots wide, a double-byte one 24.
constexpr int64_t kDotsPerByte = 12;

int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// "fontSize" s prints characters s + 1 times as wide and as high.
int Multiplier(const cJSON* style) { return ClampToInt(int64_t(model::Int(style, "fontSize")) + 1); }

int X(const cJSON* style) { return Dots(model::Int(style, "x")); }
int Y(const cJSON* style) { return Dots(model::Int(style, "y")); }

// Pictures take their position and size in dots as 0.8 times the units, truncated.
constexpr double kPictureDotsPerUnit = 0.8;
int PictureDots(const cJSON* style, const char* key) {
    return model::TruncToInt(double(model::Int(style, key)) * kPictureDotsPerUnit);
}

// The element's content, its placeholder's data member checked first.
std::string BoundContent(const Label& label, const Element& element, bool expandTabs) {
    const cJSON* field = model::Member(element.node, "innerField_unique");
    if (cJSON_IsString(field))
        CheckPlaceholderData(label.context, model::KindOf(model::Text(element.node, "action")), label.data,
                             field->valuestring, model::Text(element.node, "key"), label.place);
    return Content(element.node, label.data, expandTabs, label.context);
}

// Under a painter, a text the label's code page cannot print, or in a script
// that joins or stacks its letters, is drawn: its dots at the size of the
// 24-dot font times multiplier, as wide as the text draws; nullopt for a
// text that prints as the printer's own.
std::optional<PaintedLine> DrawnContent(const Label& label, const Element& element, bool expandTabs, int multiplier) {
    const PainterPtr& painter = label.context.painter;
    if (painter == nullptr || painter->Empty()) return std::nullopt;
    const std::string text =
        Content(element.node, label.data, expandTabs, [](const std::string& utf8) { return utf8; });
    bool drawn = NeedsShaping(std::string_view(text));
    if (!drawn && label.context.checkedUtf8ToAnsi) {
        std::string replaced;
        label.context.checkedUtf8ToAnsi(text, replaced);
        drawn = !replaced.empty();
    }
    if (!drawn) return std::nullopt;
    PaintStyle style;
    style.widthFactor = style.heightFactor = std::clamp(multiplier, 1, 8);
    const int width = std::min(painter->Advance(text, style), TextPainter::kMostLineWidth);
    if (width <= 0) return std::nullopt;
    PaintedRun run;
    run.text = text;
    run.style = style;
    run.width = (width + 7) / 8 * 8;
    return painter->Draw({run}, run.width, 0);
}

}  // namespace

void PrintTime(Label& label, const Element& element) {
    const std::string content = BoundContent(label, element, /*expandTabs=*/true);
    if (const std::optional<PaintedLine> drawn = DrawnContent(label, element, /*expandTabs=*/true, 1)) {
        label.tsc.PrintDots(X(element.style), Y(element.style), *drawn);
        CheckExtent(label, element.node,
                    Extent{int64_t(X(element.style)) + drawn->width, int64_t(Y(element.style)) + drawn->height});
        return;
    }
    label.tsc.PrintText(X(element.style), Y(element.style), 1, 1, content).NewLine();
    CheckExtent(label, element.node, TextExtent(X(element.style), Y(element.style), 1, content.size()));
}

void PrintLine(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const int width = Dots(model::Int(style, "width"));
    const int height = Dots(model::Int(style, "height"));
    label.tsc.DrawBar(X(style), Y(style), width, height).NewLine();
    CheckExtent(label, element.node, Extent{int64_t(X(style)) + width, int64_t(Y(style)) + height});
}

void PrintText(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = BoundContent(label, element, /*expandTabs=*/true);
    const int x = X(style);
    const int y = TextY(model::Int(style, "y"));
    const int multiplier = Multiplier(style);
    const std::optional<PaintedLine> drawn = DrawnContent(label, element, /*expandTabs=*/true, multiplier);
    if (drawn) {
        label.tsc.PrintDots(x, y, *drawn);
    } else {
        label.tsc.PrintText(x, y, multiplier, multiplier, content).NewLine();
    }
    // The white-on-black band covers the text's bytes at the normal size (a drawn text: its dots).
    Extent extent = drawn ? Extent{int64_t(x) + drawn->width, int64_t(y) + drawn->height}
                          : TextExtent(x, y, multiplier, content.size());
    if (model::Int(style, "reverse") != 0) {
        const int64_t band = drawn ? int64_t(drawn->width) : kDotsPerByte * int64_t(content.size());
        label.tsc.ReverseArea(x, y, ClampToInt(band)).NewLine();
        extent.bottom = std::max(*extent.bottom, int64_t(y) + TscCommand::kReverseHeight);
    }
    CheckExtent(label, element.node, extent);
}

void PrintBarcode(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = BoundContent(label, element, /*expandTabs=*/false);
    const int height = model::Int(style, "height");  // in dots as it stands
    // Without "symbology" the content goes to Code 128 as it is.
    if (!model::Has(style, "symbology")) {
        label.tsc.SetColor(model::Int(style, "color")).NewLine();
        label.tsc.PrintBarcode(X(style), Y(style), height, content).NewLine();
        CheckExtent(label, element.node, Code128Extent(X(style), Y(style), height, content.size()));
        return;
    }
    const std::optional<Symbology> symbology = SymbologyNamed(model::Text(style, "symbology"));
    const BarcodeData checked = symbology ? CheckBarcodeData(*symbology, content)
                                          : BarcodeData{std::string(), "no such symbology"};
    // A refused barcode prints nothing, not even its colour.
    if (!checked.ok()) {
        ReportRefusedBarcode(label.context, element.node, model::Text(style, "symbology"), checked.refusal,
                             label.place);
        return;
    }
    label.tsc.SetColor(model::Int(style, "color")).NewLine();
    label.tsc.PrintBarcode(X(style), Y(style), height, *symbology, checked.data).NewLine();
    // Of the other symbologies only the bars' height is certain here.
    CheckExtent(label, element.node,
                *symbology == Symbology::kCode128 ? Code128Extent(X(style), Y(style), height, checked.data.size())
                                                  : Extent{std::nullopt, int64_t(Y(style)) + height, true});
}

void PrintQrcode(Label& label, const Element& element) {
    const std::string content = BoundContent(label, element, /*expandTabs=*/false);
    label.tsc.PrintQrCode(X(element.style), Y(element.style), content).NewLine();
    CheckExtent(label, element.node, QrExtent(X(element.style), Y(element.style), content.size()));
}

void PrintImage(Label& label, const Element& element) {
    const std::optional<Bytes> encoded = PictureBytes(model::Text(element.node, "value"));
    if (!encoded) {  // a value that holds no picture prints nothing, not even its colours
        ReportNoPicture(label.context, element.node, label.place);
        return;
    }
    cv::Mat picture;
    try {
        picture = DecodePicture(*encoded);
    } catch (const PictureError& error) {
        ReportUndecodable(label.context, element.node, label.place, *encoded, error);
        throw;
    }

    const cv::Size size(PictureDots(element.style, "width"), PictureDots(element.style, "height"));
    const int x = PictureDots(element.style, "x");
    const int y = PictureDots(element.style, "y");
    BitmapCommands commands;
    try {
        if (size.width <= 0 || size.height <= 0)
            throw PictureError("Image: no printed size: " + std::to_string(size.width) + " x " +
                               std::to_string(size.height) + " dots");
        const cv::Size bitmap = BitmapSize(size.width, size.height);
        const size_t length = BitmapCommandLength(x, y, bitmap);
        // A picture whose layers would both be left out is never drawn at its size.
        if (length <= kMaxBitmapCommandBytes) {
            cv::Mat dots;
            cv::resize(picture, dots, size, 0, 0, cv::INTER_LINEAR);
            commands = MakeBitmapCommands(FlattenToColor(dots), x, y);
            if (auto note = ScaledNote(element.node, label.place, picture.size(), bitmap,
                                       kDotsPerMm * int64_t(label.widthMm)))
                label.context.Report(std::move(*note));
            CheckExtent(label, element.node, Extent{int64_t(x) + bitmap.width, int64_t(y) + bitmap.height});
        } else {
            ReportLeftOut(label.context, element.node, label.place,
                          "its bitmap of " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) +
                              " dots takes a command of " + std::to_string(length) + " bytes, more than the " +
                              std::to_string(kMaxBitmapCommandBytes) + " a BITMAP command may have");
        }
    } catch (const PictureError& error) {
        ReportUnprintable(label.context, element.node, label.place, error);
        throw;
    }
    // Each command carries its own line end.
    label.tsc.SetColor(0).NewLine().AppendText(commands.black);
    label.tsc.SetColor(1).NewLine().AppendText(commands.red);
}

}  // namespace orva::label
