#include "preview/symbol_drawer.h"

#include <memory>

#include <zint.h>
#include <opencv2/imgproc.hpp>

namespace orva::preview {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const noexcept { ZBarcode_Delete(symbol); }
};

struct ZintKind {
    Symbology symbology;
    int zint;
};

const ZintKind kZintKinds[] = {
    {Symbology::Upca, BARCODE_UPCA},       {Symbology::Upce, BARCODE_UPCE},     {Symbology::Ean13, BARCODE_EANX},
    {Symbology::Ean8, BARCODE_EANX},       {Symbology::Code39, BARCODE_CODE39}, {Symbology::Itf, BARCODE_C25INTER},
    {Symbology::Codabar, BARCODE_CODABAR}, {Symbology::Code93, BARCODE_CODE93}, {Symbology::Code128, BARCODE_CODE128},
    {Symbology::Qr, BARCODE_QRCODE},
};

// EAN data as long as its code with the check digit is encoded with that
// digit, which the encoder verifies.
int ZintOf(Symbology symbology, size_t length) {
    if ((symbology == Symbology::Ean13 && length == 13) || (symbology == Symbology::Ean8 && length == 8))
        return BARCODE_EANX_CHK;
    for (const ZintKind& kind : kZintKinds)
        if (kind.symbology == symbology) return kind.zint;
    return BARCODE_CODE128;
}

}  // namespace

Symbol EncodeSymbol(Symbology symbology, std::string_view data, QrLevel level) {
    Symbol result;
    if (data.empty()) {
        result.error = "no data";
        return result;
    }
    // A printer refuses what CODE39 cannot hold; the encoder would take lower case as upper case.
    if (symbology == Symbology::Code39) {
        static constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%";
        for (const char c : data)
            if (kCode39.find(c) == std::string_view::npos) {
                result.error =
                    std::string("the byte ") + (c >= 0x20 && c < 0x7F ? std::string(1, c) : "?") + " is not in CODE39";
                return result;
            }
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = "the encoder has no memory";
        return result;
    }
    symbol->symbology = ZintOf(symbology, data.size());
    symbol->input_mode = DATA_MODE;  // the bytes as they are, as the printer takes them
    if (symbology == Symbology::Qr) symbol->option_1 = int(level);
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    if (status >= ZINT_ERROR) {
        result.error = symbol->errtxt;
        return result;
    }
    // zint keeps one bit per module, eight modules per byte, lowest bit first.
    result.modules = cv::Mat1b(symbol->rows, symbol->width, uint8_t(0));
    for (int row = 0; row < symbol->rows; ++row)
        for (int column = 0; column < symbol->width; ++column)
            if ((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1) result.modules(row, column) = 255;
    return result;
}

cv::Mat1b ScaleModules(const cv::Mat1b& modules, int moduleWidth, int moduleHeight) {
    cv::Mat1b dots;
    if (modules.empty() || moduleWidth <= 0 || moduleHeight <= 0) return dots;
    cv::resize(modules, dots, cv::Size(modules.cols * moduleWidth, modules.rows * moduleHeight), 0, 0,
               cv::INTER_NEAREST);
    return dots;
}

}  // namespace orva::preview
