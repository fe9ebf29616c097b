#include "render/label/label.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <opencv2/imgproc.hpp>

#include "command/barcode_symbology.h"
#include "command/bitmap_commands.h"
#include "command/picture_decoder.h"
#include "command/raster_image.h"
#include "render/element_findings.h"
#include "render/label/label_model.h"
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

}  // namespace

void PrintTime(Label& label, const Element& element) {
    const std::string content = Content(element.node, label.data, /*expandTabs=*/true, label.context);
    label.tsc.PrintText(X(element.style), Y(element.style), 1, 1, content).NewLine();
}

void PrintLine(Label& label, const Element& element) {
    const cJSON* style = element.style;
    label.tsc.DrawBar(X(style), Y(style), Dots(model::Int(style, "width")), Dots(model::Int(style, "height")))
        .NewLine();
}

void PrintText(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = Content(element.node, label.data, /*expandTabs=*/true, label.context);
    const int x = X(style);
    const int y = TextY(model::Int(style, "y"));
    const int multiplier = Multiplier(style);
    label.tsc.PrintText(x, y, multiplier, multiplier, content).NewLine();
    // The white-on-black band covers the text's bytes at the normal size.
    if (model::Int(style, "reverse") != 0)
        label.tsc.ReverseArea(x, y, ClampToInt(kDotsPerByte * int64_t(content.size()))).NewLine();
}

void PrintBarcode(Label& label, const Element& element) {
    const cJSON* style = element.style;
    const std::string content = Content(element.node, label.data, /*expandTabs=*/false, label.context);
    const int height = model::Int(style, "height");  // in dots as it stands
    // Without "symbology" the content goes to Code 128 as it is.
    if (!model::Has(style, "symbology")) {
        label.tsc.SetColor(model::Int(style, "color")).NewLine();
        label.tsc.PrintBarcode(X(style), Y(style), height, content).NewLine();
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
}

void PrintQrcode(Label& label, const Element& element) {
    const std::string content = Content(element.node, label.data, /*expandTabs=*/false, label.context);
    label.tsc.PrintQrCode(X(element.style), Y(element.style), content).NewLine();
}

void PrintImage(Label& label, const Element& element) {
    const std::optional<Bytes> encoded = PictureBytes(model::Text(element.node, "value"));
    if (!encoded) return;  // a value that holds no picture prints nothing, not even its colours
    const cv::Mat picture = DecodePicture(*encoded);

    const cv::Size size(PictureDots(element.style, "width"), PictureDots(element.style, "height"));
    if (size.width <= 0 || size.height <= 0)
        throw PictureError("Image: no printed size: " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) + " dots");
    const int x = PictureDots(element.style, "x");
    const int y = PictureDots(element.style, "y");
    BitmapCommands commands;
    // A picture whose layers would both be left out is never drawn at its size.
    if (BitmapCommandLength(x, y, BitmapSize(size.width, size.height)) <= kMaxBitmapCommandBytes) {
        cv::Mat dots;
        cv::resize(picture, dots, size, 0, 0, cv::INTER_LINEAR);
        commands = MakeBitmapCommands(FlattenToColor(dots), x, y);
    }
    // Each command carries its own line end.
    label.tsc.SetColor(0).NewLine().AppendText(commands.black);
    label.tsc.SetColor(1).NewLine().AppendText(commands.red);
}

}  // namespace orva::label
