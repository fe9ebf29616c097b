#include "render/label_elements.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "render/label_model.h"
#include "render/template_model.h"

namespace orva::label {

namespace {

// A half-width character of the 24-dot font is 12 dots wide, a double-byte one 24.
constexpr int64_t kDotsPerByte = 12;

int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// "fontSize" s prints characters s + 1 times as wide and as high.
int Multiplier(const cJSON* style) { return ClampToInt(int64_t(model::Int(style, "fontSize")) + 1); }

int X(const cJSON* style) { return Dots(model::Int(style, "x")); }
int Y(const cJSON* style) { return Dots(model::Int(style, "y")); }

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
    // The bar height is taken in dots as it stands.
    label.tsc.PrintBarcode(X(style), Y(style), model::Int(style, "height"), content).NewLine();
}

void PrintQrcode(Label& label, const Element& element) {
    const std::string content = Content(element.node, label.data, /*expandTabs=*/false, label.context);
    label.tsc.PrintQrCode(X(element.style), Y(element.style), content).NewLine();
}

void PrintImage(Label&, const Element&) {}

}  // namespace orva::label
