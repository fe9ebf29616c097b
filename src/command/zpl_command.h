// The ZPL II command builder for Zebra label printers.
#pragma once

#include <string>
#include <string_view>

#include "command/label_command.h"
#include "command/printer_profile.h"

namespace orva {

// Builds the ZPL II format of one label: ^XA, the label's width and length
// (^PW, ^LL), UTF-8 field data (^CI28), the media (^MN) and the printer's
// settings a profile names, one field a line (^FO x,y ... ^FS), then ^PQ and
// ^XZ. Lines end in LF, which the printer ignores between commands.
//
// Field data is written after ^FH: every caret, tilde, underscore and control
// byte (00-1F, 7F) as _ and two hexadecimal digits, so data can neither end
// its field nor start a command (a "^XZ^XA" in a value prints as those six
// characters). Other bytes, UTF-8 among them, pass unchanged.
class ZplCommand : public LabelCommand {
public:
    // Ink on one colour only: a picture's red layer is left out.
    // dotsPerMm: 8, 12 or 24; settings: what the profile sets.
    ZplCommand(int dotsPerMm, LabelSettings settings);
    ZplCommand(const ZplCommand&) = delete;
    ZplCommand& operator=(const ZplCommand&) = delete;

    // ^XA, then ^CI28 ^PW ^LL ^MN, ~SD, ^PR and ^CW where the settings have them.
    void Begin(int widthMm, int heightMm) override;
    // Nothing: a Zebra prints one colour.
    void SetColor(int red) override;
    // ^FOx,y^A0N,h,w^FH^FD..^FS: font 0 (the scalable one, or the downloaded
    // font ^CW set in its place) h = w = 24 x multiplier dots at 8 a millimetre,
    // scaled to the printer's dots.
    void Text(int x, int y, int multiplier, const std::string& content) override;
    // ^FOx,y^GFA,n,n,bytes a row,hex^FS.
    void Dots(int x, int y, const PaintedLine& line) override;
    // ^FOx,y^GBw,h,t^FS with t the smaller side (filled); nothing for an empty one.
    void Bar(int x, int y, int width, int height) override;
    // ^FOx,y^GBw,h,h^FR^FS: a filled box that reverses what lies beneath, one
    // text line (25 dots at 8 a millimetre) high.
    void Reverse(int x, int y, int width) override;
    // ^BY module,2.5,height then ^BC (automatic subsets, its check symbol the
    // printer's), ^B3, ^B2, ^BK (start and stop from the data), ^BE, ^B8, ^BU
    // (without their check digit, which the printer adds); interpretation
    // line below. Modules 2 dots at 8 a millimetre, scaled.
    void Barcode(int x, int y, int height, const std::string& content) override;
    void Barcode(int x, int y, int height, Symbology symbology, const std::string& data) override;
    // ^BQN,2,m with ^FDHA,: model 2, error correction H, automatic input,
    // cells of 4 dots at 8 a millimetre scaled (at most 10).
    void QrCode(int x, int y, const std::string& content) override;
    // ^GFA of the black layer; returns whether the red one had ink.
    bool Picture(int x, int y, const cv::Mat& dots) override;
    // ^PQcopies, ^XZ.
    void End(int copies) override;

    Bytes GetCommand() const override;

    // Whether the printer's resident scalable font prints the character:
    // Latin, Greek and Cyrillic letters, their punctuation and the euro sign.
    static bool ResidentFontHas(char32_t character);
    // The columns UTF-8 text takes, a column 12 dots at 8 a millimetre and
    // 24 dots high: one a character of the resident font, two any other
    // (a wide character of a downloaded font); control bytes none.
    static size_t Columns(std::string_view utf8);

private:
    // Dots at 8 a millimetre to this printer's.
    int Scaled(int dots) const;
    void Line(const std::string& text);

    int dotsPerMm_;
    LabelSettings settings_;
    Bytes buffer_;
};

// Data as ^FH takes it (see ZplCommand).
std::string ZplFieldData(std::string_view data);

}  // namespace orva
