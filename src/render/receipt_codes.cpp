// Receipt elements printed as codes: CODE39 barcodes and QR codes.
#include <string>

#include "render/receipt.h"
#include "render/template_model.h"

namespace orva::receipt {

namespace {

constexpr int kCode39 = 4;

// The code's content: the data member named by the element's key (TABs kept)
// or the element's own value, converted.
std::string Content(const Receipt& receipt, const Element& element) {
    const model::BindingKind kind = model::KindOf(model::Text(element.node, "action"));
    return model::Bind(kind, receipt.data, model::Text(element.node, "key"), /*expandTabs=*/false, element.node,
                       receipt.context)
        .text;
}

}  // namespace

LineEnd PrintBarcode(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style))).SetColor(model::Int(style, "color"));
    // The human-readable line is printed unless "displayValue" is 0.
    if (!model::Has(style, "displayValue") || model::Int(style, "displayValue") != 0) receipt.esc.SetHriBelow();
    // The barcode's data ends at a NUL, and control bytes must not leave it as commands.
    const std::string content = model::PrintableText(Content(receipt, element));
    receipt.esc.PrintBarcode(kCode39, content.c_str());
    return LineEnd::kYes;
}

LineEnd PrintQrcode(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style))).SetColor(model::Int(style, "color"));
    // QR data goes with its length, so any byte is data, never a command.
    receipt.esc.PrintQrCode(Content(receipt, element));
    // The next element follows the print command directly.
    return LineEnd::kNo;
}

}  // namespace orva::receipt
