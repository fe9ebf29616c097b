/*
 * Writes each label operation as TSPL text into one TscCommand, so the printer sees the operations
 * in call order. Begin has to come first, since it writes the setup lines, and End after the last
 * element, since it writes the print line. GetCommand then returns what has been gathered.
 */
#include "render/label/tspl_label.h"

#include "command/bitmap_commands.h"

namespace orva::label {

void TsplLabel::Begin(int widthMm, int heightMm) {
    tsc_.SetSize(widthMm, heightMm).NewLine();
    tsc_.SetGap().NewLine();
    // The clear follows the size because TSPL expects CLS after SIZE; after any element it would
    // wipe what was already drawn.
    tsc_.AppendText(TscCommand::kClear).NewLine();
}

void TsplLabel::SetColor(int red) { tsc_.SetColor(red).NewLine(); }

void TsplLabel::Text(int x, int y, int multiplier, const std::string& content) {
    tsc_.PrintText(x, y, multiplier, multiplier, content).NewLine();
}

// Unlike the text and bar operations, this adds no NewLine after the call.
void TsplLabel::Dots(int x, int y, const PaintedLine& line) { tsc_.PrintDots(x, y, line); }

void TsplLabel::Bar(int x, int y, int width, int height) { tsc_.DrawBar(x, y, width, height).NewLine(); }

void TsplLabel::Reverse(int x, int y, int width) { tsc_.ReverseArea(x, y, width).NewLine(); }

void TsplLabel::Barcode(int x, int y, int height, const std::string& content) {
    tsc_.PrintBarcode(x, y, height, content).NewLine();
}

void TsplLabel::Barcode(int x, int y, int height, Symbology symbology, const std::string& data) {
    tsc_.PrintBarcode(x, y, height, symbology, data).NewLine();
}

void TsplLabel::QrCode(int x, int y, const std::string& content) { tsc_.PrintQrCode(x, y, content).NewLine(); }

bool TsplLabel::Picture(int x, int y, const cv::Mat& dots) {
    // An empty picture skips the conversion and leaves both layers empty, so just the two COLOR
    // lines are written.
    const BitmapCommands commands = dots.empty() ? BitmapCommands{} : MakeBitmapCommands(dots, x, y);
    // Each command carries its own line end.
    tsc_.SetColor(0).NewLine().AppendText(commands.black);
    // Colour 1 stays in force after the picture, so an element that follows has to set its own.
    tsc_.SetColor(1).NewLine().AppendText(commands.red);
    return false;
}

void TsplLabel::End(int copies) {
    tsc_.AppendText(std::string(TscCommand::kPrint) + std::to_string(copies)).NewLine();
}

Bytes TsplLabel::GetCommand() const { return tsc_.GetCommand(); }

}  // namespace orva::label
