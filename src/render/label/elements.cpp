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
#include "command/tsc_command.h"
#include "command/zpl_command.h"
#include "render/element_findings.h"
#include "render/label/label_extent.h"
#include "render/label/label_model.h"
#include "render/picture_findings.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::label {

int Label::Scaled(int dots) const {
    return int(std::clamp<int64_t>(int64_t(dots) * dotsPerMm / kDotsPerMm, INT_MIN, INT_MAX));
}

namespace {

// A half-width character of the 24-dot font is 12 dots wide, a double-byte one 24.
constexpr int64_t kDotsPerByte = 12;

// Lets callers calculate in 64 bits and narrow once at the end: a "fontSize" of 2147483647 plus 1
// becomes 2147483647 again instead of overflowing.
int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// "fontSize" s prints characters s + 1 times as wide and as high.
int Multiplier(const cJSON* style) { return ClampToInt(int64_t(model::Int(style, "fontSize")) + 1); }

int X(const cJSON* style) { return Dots(model::Int(style, "x")); }
int Y(const cJSON* style) { return Dots(model::Int(style, "y")); }

// Pictures take their position and size in dots as 0.8 times the units, truncated.
constexpr double kPictureDotsPerUnit = 0.8;
// Each value is cut on its own: 101 units are 80.8 and give 80 dots, and a width of 1 gives 0,
// which PrintImage refuses as no printed size.
int PictureDots(const cJSON* style, const char* key) {
    return model::TruncToInt(double(model::Int(style, key)) * kPictureDotsPerUnit);
}

// The 12-dot columns a printed text takes: a byte each in the code page (a
// double-byte character two), under ZPL its characters' columns.
size_t Columns(const Label& label, const std::string& content) {
    return label.utf8 ? ZplCommand::Columns(content) : content.size();
}

// The element's content, its placeholder's data member checked first.
std::string BoundContent(const Label& label, const Element& element, bool expandTabs) {
    // The check only reports; Content does the binding whatever it found. An element without a
    // text in this member has no data member to look up and goes straight to Content.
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
    // The 24-dot font's cells at the printer's dots (at most the painter's 64).
    style.cellWidth = std::min(label.Scaled(style.cellWidth), 64);
    style.cellHeight = std::min(label.Scaled(style.cellHeight), 64);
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
        const int x = label.Scaled(X(element.style));
        const int y = label.Scaled(Y(element.style));
        label.command.Dots(x, y, *drawn);
        CheckExtent(label, element.node, Extent{int64_t(x) + drawn->width, int64_t(y) + drawn->height});
        return;
    }
    label.command.Text(label.Scaled(X(element.style)), label.Scaled(Y(element.style)), 1, content);
    CheckExtent(label, element.node,
                Scaled(label, TextExtent(X(element.style), Y(element.style), 1, Columns(label, content))));
}

void PrintLine(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const int width = Dots(model::Int(style, "width"));
    const int height = Dots(model::Int(style, "height"));
    label.command.Bar(label.Scaled(X(style)), label.Scaled(Y(style)), label.Scaled(width), label.Scaled(height));
    CheckExtent(label, element.node, Scaled(label, Extent{int64_t(X(style)) + width, int64_t(Y(style)) + height}));
}

void PrintText(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = BoundContent(label, element, /*expandTabs=*/true);
    const int x = X(style);
    const int y = TextY(model::Int(style, "y"));
    const int multiplier = Multiplier(style);
    const std::optional<PaintedLine> drawn = DrawnContent(label, element, /*expandTabs=*/true, multiplier);
    const int printerX = label.Scaled(x);
    const int printerY = label.Scaled(y);
    if (drawn) {
        label.command.Dots(printerX, printerY, *drawn);
    } else {
        label.command.Text(printerX, printerY, multiplier, content);
    }
    // The white-on-black band covers the text's bytes at the normal size (a drawn text: its dots).
    Extent extent = drawn ? Extent{int64_t(printerX) + drawn->width, int64_t(printerY) + drawn->height}
                          : Scaled(label, TextExtent(x, y, multiplier, Columns(label, content)));
    if (model::Int(style, "reverse") != 0) {
        const int64_t band =
            drawn ? int64_t(drawn->width) : label.Scaled(ClampToInt(kDotsPerByte * int64_t(Columns(label, content))));
        label.command.Reverse(printerX, printerY, ClampToInt(band));
        extent.bottom = std::max(*extent.bottom, int64_t(printerY) + label.Scaled(TscCommand::kReverseHeight));
    }
    CheckExtent(label, element.node, extent);
}

void PrintBarcode(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = BoundContent(label, element, /*expandTabs=*/false);
    const int height = model::Int(style, "height");  // in dots as it stands
    // Without "symbology" the content goes to Code 128 as it is.
    if (!model::Has(style, "symbology")) {
        label.command.SetColor(model::Int(style, "color"));
        label.command.Barcode(label.Scaled(X(style)), label.Scaled(Y(style)), label.Scaled(height), content);
        CheckExtent(label, element.node, Scaled(label, Code128Extent(X(style), Y(style), height, content.size())));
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
    label.command.SetColor(model::Int(style, "color"));
    label.command.Barcode(label.Scaled(X(style)), label.Scaled(Y(style)), label.Scaled(height), *symbology,
                          checked.data);
    // Of the other symbologies only the bars' height is certain here.
    CheckExtent(label, element.node,
                Scaled(label, *symbology == Symbology::kCode128
                                  ? Code128Extent(X(style), Y(style), height, checked.data.size())
                                  : Extent{std::nullopt, int64_t(Y(style)) + height, true}));
}

void PrintQrcode(Label& label, const Element& element) {
    const std::string content = BoundContent(label, element, /*expandTabs=*/false);
    label.command.QrCode(label.Scaled(X(element.style)), label.Scaled(Y(element.style)), content);
    CheckExtent(label, element.node, Scaled(label, QrExtent(X(element.style), Y(element.style), content.size())));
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

    const cv::Size size(label.Scaled(PictureDots(element.style, "width")),
                        label.Scaled(PictureDots(element.style, "height")));
    const int x = label.Scaled(PictureDots(element.style, "x"));
    const int y = label.Scaled(PictureDots(element.style, "y"));
    cv::Mat printed;  // at its bitmap's size; empty for a picture left out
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
            printed = FlattenToColor(dots);
            if (auto note = ScaledNote(element.node, label.place, picture.size(), bitmap,
                                       int64_t(label.dotsPerMm) * label.widthMm))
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
    if (label.command.Picture(x, y, printed))
        label.context.Report(kFindingNote, "label.red_left_out", model::Text(element.node, "key"), label.place,
                             "the picture's red dots are left out: the printer prints one colour, the black "
                             "layer only");
}

}  // namespace orva::label
