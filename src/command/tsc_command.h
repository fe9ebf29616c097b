// The TSPL command builder for label printers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "command/barcode_symbology.h"
#include "command/bytes.h"
#include "command/orva_command.h"
#include "command/text_painter.h"

namespace orva {

// Builds the TSPL program of one label, in the order its operations are
// called. The buffer starts empty and only ever grows.
//
// Every operation writes exactly one command without its line end; the caller
// ends each command with NewLine. Numbers are written in decimal, negative
// ones with a minus sign, independent of any locale. Coordinates and sizes are
// printer dots unless the command says mm. Nothing is checked: the printer
// judges the values. Text that would grow the buffer past kMaxCommandBytes
// throws CommandTooLarge and is not appended.
//
// Content (the texts of TEXT, BARCODE and QRCODE) is written between double
// quotes, each double quote inside it as \["] and every control byte (00-1F,
// CR and LF among them, and 7F) as a blank, so data can end neither the quoted
// string nor the command line. Other bytes, the double-byte characters of the
// printer's code page among them, pass unchanged.
class TscCommand : public OrvaCommand {
public:
    // Fixed command lines that the caller appends with AppendText.
    static constexpr const char* kClear = "CLS";      // CLS: clear the image buffer
    static constexpr const char* kPrint = "PRINT ";   // PRINT n: followed by the number of copies
    // REVERSE: the band's height in dots, one line of the 24-dot font.
    static constexpr int kReverseHeight = 25;

    TscCommand() = default;
    TscCommand(const TscCommand&) = delete;
    TscCommand& operator=(const TscCommand&) = delete;

    // A copy of everything appended so far.
    Bytes GetCommand() const;

    // The text's bytes, unchanged.
    TscCommand& AppendText(const std::string& text);
    // CR LF: ends a command line.
    TscCommand& NewLine();

    // SIZE w mm,h mm: the label size in millimetres.
    TscCommand& SetSize(int widthMm, int heightMm);
    // GAP 2 mm,2 mm: the gap between labels and its offset.
    TscCommand& SetGap();
    // BAR x,y,width,height: a filled rectangle.
    TscCommand& DrawBar(int x, int y, int width, int height);
    // REVERSE x,y,width,25: inverts a band 25 dots high.
    TscCommand& ReverseArea(int x, int y, int width);
    // TEXT x,y,"TSS24.BF2",0,xMultiplier,yMultiplier,1,"content": left-aligned, unrotated.
    TscCommand& PrintText(int x, int y, int xMultiplier, int yMultiplier, const std::string& content);
    // COLOR 1 when red is non-zero (the second colour), else COLOR 0.
    TscCommand& SetColor(int red);
    // BARCODE x,y,"128",height,2,0,2,2,"content": Code 128, human-readable
    // text centred below, unrotated, narrow and wide bars 2 dots.
    TscCommand& PrintBarcode(int x, int y, int height, const std::string& content);
    // BARCODE x,y,"type",height,2,0,narrow,wide,"data" from data that
    // CheckBarcodeData accepted (BarcodeData::data): types "128", "39", "25"
    // (ITF), "CODA", "EAN13", "EAN8", "UPCA". CODE39, ITF and CODABAR take
    // narrow bars of 2 dots and wide ones of 5, the others 2 and 2. EAN-13,
    // EAN-8 and UPC-A go without their check digit, which the printer adds.
    TscCommand& PrintBarcode(int x, int y, int height, Symbology symbology, const std::string& data);
    // QRCODE x,y,H,4,A,0,"content": error correction H, cell 4 dots,
    // automatic encoding, unrotated.
    TscCommand& PrintQrCode(int x, int y, const std::string& content);
    // BITMAP x,y,width in bytes,height,0,data CR LF: drawn text, its dots
    // (1 ink, the layout of PaintedLine) written as BITMAP takes them (0
    // ink), overwriting as the label's pictures do; nothing for an empty line.
    TscCommand& PrintDots(int x, int y, const PaintedLine& line);

private:
    // The command word (with its trailing blank) and its parameters, comma-separated.
    TscCommand& Command(const char* word, std::initializer_list<std::string> parameters);

    Bytes buffer_;
};

}  // namespace orva
