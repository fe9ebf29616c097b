// Today's labels behind the label seam: TscCommand writes every operation as
// one TSPL line.
#pragma once

#include "command/label_command.h"
#include "command/tsc_command.h"

namespace orva::label {

// The TSPL program of one label (TSC and the printers that follow it): SIZE,
// GAP 2 mm, CLS, the elements, PRINT. A picture prints both colour layers,
// each after its COLOR line (COLOR lines even for a picture left out).
class TsplLabel : public LabelCommand {
public:
    TsplLabel() = default;

    void Begin(int widthMm, int heightMm) override;
    void SetColor(int red) override;
    void Text(int x, int y, int multiplier, const std::string& content) override;
    void Dots(int x, int y, const PaintedLine& line) override;
    void Bar(int x, int y, int width, int height) override;
    void Reverse(int x, int y, int width) override;
    void Barcode(int x, int y, int height, const std::string& content) override;
    void Barcode(int x, int y, int height, Symbology symbology, const std::string& data) override;
    void QrCode(int x, int y, const std::string& content) override;
    bool Picture(int x, int y, const cv::Mat& dots) override;
    void End(int copies) override;
    Bytes GetCommand() const override;

private:
    TscCommand tsc_;
};

}  // namespace orva::label
