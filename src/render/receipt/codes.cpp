// Receipt elements printed as codes: barcodes and QR codes.
#include <optional>
#include <string>

#include "command/barcode_symbology.h"
#include "command/barcode_width.h"
#include "command/command_limits.h"
#include "model/members.h"
#include "model/template_model.h"
#include "render/element_findings.h"
#include "render/quoted_input.h"
#include "render/receipt/printed_text.h"
#include "render/receipt/receipt.h"

namespace orva::receipt {

namespace {

constexpr int kCode39 = 4;

// GS ( k stores QR data with a two-byte length that counts three bytes of
// its own: more data cannot be told from the commands after it.
constexpr size_t kMaxQrData = 65535 - 3;

// The code's content: the data member named by the element's key (TABs kept)
// or the element's own value, converted.
std::string Content(const Receipt& receipt, const Element& element) {
    const model::BindingKind kind = model::KindOf(model::Text(element.node, "action"));
    const std::string key = model::Text(element.node, "key");
    // The member is looked up once, for the findings and the binding alike.
    const cJSON* member = kind == model::BindingKind::kPlaceholder ? receipt.dataIndex.Find(key) : nullptr;
    CheckPlaceholderMember(receipt.context, kind, member, key, key, receipt.place);
    return model::BindFound(kind, member, /*expandTabs=*/false, element.node, receipt.context.utf8ToAnsi).text;
}

const char* SymbologyName(Symbology symbology) {
    switch (symbology) {
    case Symbology::kCode39: return "CODE39";
    case Symbology::kCode128: return "CODE128";
    case Symbology::kEan13: return "EAN-13";
    case Symbology::kEan8: return "EAN-8";
    case Symbology::kUpcA: return "UPC-A";
    case Symbology::kItf: return "ITF";
    case Symbology::kCodabar: return "CODABAR";
    }
    return "";
}

// The module width a barcode prints at: the printer's 3 dots, or under a
// profile that takes GS w the narrowest that fits it on the paper; 0 when
// none fits, which is reported (a printer does not print a barcode wider
// than its line, or prints it cut), with the most data that would fit.
int ModuleWidthFor(Receipt& receipt, Symbology symbology, const std::string& data) {
    const int64_t paperDots = receipt.esc.GetPrintWidthDots();
    const int64_t dots = BarcodeDots(symbology, data, kDefaultModuleWidth);
    if (dots <= paperDots) return kDefaultModuleWidth;
    const PrinterProfile* printer = receipt.esc.Printer();
    const bool narrows = printer != nullptr && printer->moduleWidth;
    const int narrowest = narrows ? kNarrowestModuleWidth : kDefaultModuleWidth;
    if (narrows && BarcodeDots(symbology, data, narrowest) <= paperDots) return narrowest;

    std::string message = std::string("the ") + SymbologyName(symbology) + " barcode " + Quoted(data) + " is " +
                          std::to_string(dots) + " dots wide at module width " + std::to_string(kDefaultModuleWidth) +
                          ", wider than the " + std::to_string(paperDots) + " dots of the paper, so it does not print";
    const bool fixedLength =
        symbology == Symbology::kEan13 || symbology == Symbology::kEan8 || symbology == Symbology::kUpcA;
    size_t fitting = data.size();
    while (fitting > 0 && BarcodeDots(symbology, data.substr(0, fitting), narrowest) > paperDots) --fitting;
    if (fixedLength || fitting == 0) {
        message += "; print it on wider paper";
    } else {
        message += "; at most " + std::to_string(fitting) + " characters fit (" + Quoted(data.substr(0, fitting)) +
                   (narrows ? " at module width " + std::to_string(narrowest) : std::string()) +
                   "): shorten the data or use wider paper";
    }
    ReportOnce(receipt, kFindingError, "barcode.too_wide", std::move(message));
    return 0;
}

}  // namespace

LineEnd PrintBarcode(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    // Without "symbology": CODE39 of the content as it is, whatever it holds.
    const bool named = model::Has(style, "symbology");
    std::optional<Symbology> symbology;
    BarcodeData checked;
    if (named) {
        symbology = SymbologyNamed(model::Text(style, "symbology"));
        checked = symbology ? CheckBarcodeData(*symbology, Content(receipt, element))
                            : BarcodeData{std::string(), "no such symbology"};
        // A refused barcode prints nothing but its line end.
        if (!checked.ok()) {
            ReportRefusedBarcode(receipt.context, element.node, model::Text(style, "symbology"), checked.refusal,
                                 receipt.place);
            return LineEnd::kYes;
        }
    }
    // The barcode's data ends at a NUL, and control bytes must not leave it as commands.
    const std::string content = named ? std::string() : PrintedText(receipt, Content(receipt, element));
    const std::string printed = named ? checked.data : content.substr(0, content.find('\0'));
    const int moduleWidth = ModuleWidthFor(receipt, named ? *symbology : Symbology::kCode39, printed);
    // Under a profile a barcode that cannot print is not sent; without one the bytes are as they always were.
    const bool profiled = receipt.esc.Printer() != nullptr;
    if (profiled && moduleWidth == 0) return LineEnd::kYes;
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style))).SetColor(model::Int(style, "color"));
    // The human-readable line is printed unless "displayValue" is 0.
    if (!model::Has(style, "displayValue") || model::Int(style, "displayValue") != 0) receipt.esc.SetHriBelow();
    if (profiled) receipt.esc.SetModuleWidth(uint8_t(moduleWidth));
    if (named) {
        receipt.esc.PrintBarcode(*symbology, checked.data);
    } else {
        receipt.esc.PrintBarcode(kCode39, content.c_str());
    }
    return LineEnd::kYes;
}

LineEnd PrintQrcode(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    const PrinterProfile* printer = receipt.esc.Printer();
    if (printer != nullptr && !printer->qr) {
        ReportOnce(receipt, kFindingWarning, "printer.no_qr",
                   "the printer profile " + Quoted(printer->id) + " has no QR codes, so the QR code is not printed; "
                   "choose the profile of a printer that has them, or print the text instead");
        return LineEnd::kNo;
    }
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style))).SetColor(model::Int(style, "color"));
    // QR data goes with its length, so any byte is data, never a command;
    // data the length cannot count would be read as commands and fails the receipt.
    // It is encoded as the printer's scanners expect (a profile's QR encoding).
    const std::string content = receipt.esc.QrData(Content(receipt, element));
    if (content.size() > kMaxQrData)
        throw CommandTooLarge("Qrcode: " + std::to_string(content.size()) + " bytes of data, more than the " +
                              std::to_string(kMaxQrData) + " a QR code command carries");
    receipt.esc.PrintQrCode(content);
    // The next element follows the print command directly.
    receipt.qrEndsAt = receipt.place;
    return LineEnd::kNo;
}

}  // namespace orva::receipt
