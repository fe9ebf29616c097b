// The seam between the label walk and a label printer's language: the walk
// asks for "this text here", "a bar", "this barcode", and the builder the
// printer profile chooses spells the commands (TSPL or ZPL II).
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "command/barcode_symbology.h"
#include "command/bytes.h"
#include "command/text_painter.h"

namespace orva {

// One label's program, in the order its operations are called. Positions
// and sizes are dots of the printer from the label's top left; texts are in
// the encoding the builder's printer reads (the walk converts them). Content
// is neutralised by the builder so that data never ends its field or
// command. Operations throw CommandTooLarge where the program would grow
// past kMaxCommandBytes.
class LabelCommand {
public:
    virtual ~LabelCommand() = default;

    // The label's size in millimetres and what starts the program.
    virtual void Begin(int widthMm, int heightMm) = 0;
    // The colour the next element prints in: red when non-zero, on a
    // printer of two colours; one of a single colour ignores it.
    virtual void SetColor(int red) = 0;
    // Left-aligned, unrotated text in the printer's font, multiplier times the
    // size of a 24-dot line (3 mm).
    virtual void Text(int x, int y, int multiplier, const std::string& content) = 0;
    // Drawn text: its dots (1 ink, the layout of PaintedLine); nothing for an empty line.
    virtual void Dots(int x, int y, const PaintedLine& line) = 0;
    // A filled rectangle.
    virtual void Bar(int x, int y, int width, int height) = 0;
    // Inverts a band width dots wide from (x, y), one text line high.
    virtual void Reverse(int x, int y, int width) = 0;
    // Code 128 of content as it is, human-readable text below.
    virtual void Barcode(int x, int y, int height, const std::string& content) = 0;
    // A barcode of data that CheckBarcodeData accepted (BarcodeData::data).
    virtual void Barcode(int x, int y, int height, Symbology symbology, const std::string& data) = 0;
    // QR code, error correction H, of content.
    virtual void QrCode(int x, int y, const std::string& content) = 0;
    // A picture: dots an 8-bit BGR image of its printed size, both sides
    // multiples of 8; empty for one left out (too large). Returns whether
    // red dots were left out (a printer of one colour prints the black layer only).
    virtual bool Picture(int x, int y, const cv::Mat& dots) = 0;
    // What ends the program: copies of the label.
    virtual void End(int copies) = 0;

    // A copy of everything written so far.
    virtual Bytes GetCommand() const = 0;
};

}  // namespace orva
