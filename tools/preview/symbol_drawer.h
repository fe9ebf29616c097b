// Barcodes and QR codes as module matrices, encoded by libzint.
#pragma once

#include <string>
#include <string_view>

#include <opencv2/core.hpp>

namespace orva::preview {

// The symbologies the printers draw.
enum class Symbology { Upca, Upce, Ean13, Ean8, Code39, Itf, Codabar, Code93, Code128, Qr };

// QR error correction levels, lowest first.
enum class QrLevel { L = 1, M = 2, Q = 3, H = 4 };

// The result of encoding: one matrix entry per module (255 = dark), one row
// for a linear barcode, or an error text from the encoder with an empty matrix.
struct Symbol {
    cv::Mat1b modules;
    std::string error;
    bool ok() const { return !modules.empty(); }
};

// Encodes data (bytes as the printer received them) without quiet zones and
// without human-readable text, which the printer draws itself. For Code 39
// no check character is added.
Symbol EncodeSymbol(Symbology symbology, std::string_view data, QrLevel level = QrLevel::M);

// Scales a module matrix to printer dots: each module becomes
// moduleWidth x moduleHeight dots.
cv::Mat1b ScaleModules(const cv::Mat1b& modules, int moduleWidth, int moduleHeight);

}  // namespace orva::preview
