// The seam between the receipt walk and the printer's language: the walk
// asks for "bold on", "this row of cells", "cut", and the builder the
// printer profile chooses spells the bytes (EscCommand for ESC/POS,
// StarCommand for StarPRNT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command/barcode_symbology.h"
#include "command/bytes.h"
#include "command/drawn_lines.h"
#include "command/orva_command.h"
#include "command/printer_profile.h"
#include "command/text_painter.h"

namespace orva {

// One cell of a receipt row printed by ReceiptCommand::PrintColumns.
struct ColumnCell {
    std::string text;   // bytes in the printer's code page
    int align = 0;      // 0 left, 1 centre, 2 right; any other value pads neither side
    int color = 0;      // non-zero: red (second colour)
    int reverse = 0;    // non-zero: white on black
    int size = 0;       // size index s, 0..7: glyphs (s+1) times as wide and as high
    int bold = 0;       // non-zero: emphasised
    double ratio = 0;   // share of the line width: 0.5 is half the line
    bool wrap = false;  // true: text that does not fit continues on the next lines; false: it is cut off
};

// How the paper is cut.
enum class CutMode { kFull, kPartial };

// The drawer connector pin that is pulsed: pin 2 is the first drawer, pin 5 the second.
enum class DrawerPin { kPin2, kPin5 };

// What a picture printed on a single-colour printer did with its red dots.
enum class RedOutcome { kNone, kPrintedBlack, kLeftOut };

// A text cut to a column budget by a builder's Split.
struct TextSplit {
    std::string head;    // the bytes that fit; the whole text when nothing was cut
    std::string tail;    // the bytes after the cut
    bool split = false;  // the text did not fit and was cut
};

// The operations of one receipt's builder, in the order the walk calls
// them. Each builder keeps its own contract (units, diagnostics, limits:
// EscCommand's comments give them); the walk makes one call here per
// element attribute or command, so one indirect call each, while a
// builder's own layout (rows, padding, drawn lines) calls its members
// directly. Both builders are final, and used as themselves by their tests.
class ReceiptCommand : public OrvaCommand {
public:
    virtual Bytes GetCommand() && = 0;
    virtual int GetCharsPerLine() const = 0;
    virtual int GetPrintWidthMm() const = 0;
    virtual int GetPrintWidthDots() const = 0;
    virtual const PrinterProfile* Printer() const = 0;
    virtual size_t Size() const = 0;
    virtual Bytes BytesFrom(size_t start) const = 0;

    virtual ReceiptCommand& LineFeed() = 0;
    virtual ReceiptCommand& CarriageReturn() = 0;
    virtual ReceiptCommand& SetLineSpacing(uint8_t n) = 0;
    virtual ReceiptCommand& SetBold(int on) = 0;
    virtual ReceiptCommand& SetAlign(uint8_t mode) = 0;
    virtual ReceiptCommand& SetColor(int red) = 0;
    // n: width factor - 1 in the high nibble, height factor - 1 in the low one.
    virtual ReceiptCommand& SetCharSize(uint8_t n) = 0;
    virtual ReceiptCommand& SetReverse(int on) = 0;
    virtual ReceiptCommand& SetHriBelow() = 0;
    virtual ReceiptCommand& SetModuleWidth(uint8_t n) = 0;
    virtual ReceiptCommand& PrintBarcode(int type, const char* p_byteIn) = 0;
    virtual ReceiptCommand& PrintBarcode(Symbology symbology, const std::string& data) = 0;
    virtual ReceiptCommand& Feed(uint8_t lines) = 0;
    virtual ReceiptCommand& Cut(CutMode mode) = 0;
    virtual ReceiptCommand& KickDrawer(DrawerPin pin, uint8_t onUnits, uint8_t offUnits) = 0;
    virtual ReceiptCommand& PrintQrCode(const std::string& data) = 0;
    virtual ReceiptCommand& SetPainter(PainterPtr painter, DrawnLines* kept) = 0;
    virtual ReceiptCommand& PrintText(const std::string& text) = 0;
    virtual int Columns(const std::string& text) const = 0;
    virtual std::string QrData(const std::string& text) const = 0;
    virtual ReceiptCommand& PrintPicture(const uint8_t* pixels, int columns, int rows, int widthDots,
                                         int heightDots, RedOutcome* red) = 0;
    virtual ReceiptCommand& PrintImage(const uint8_t* pixels, int columns, int rows, int widthMm, int heightMm) = 0;
    virtual ReceiptCommand& AppendRaster(const Bytes& raster) = 0;
    virtual ReceiptCommand& PrintColumns(std::vector<ColumnCell> cells) = 0;
    virtual std::string AlignInColumn(const std::string& text, int size, int align, double ratio) const = 0;
    virtual std::string AlignInLine(const std::string& text, int size, int align) const = 0;
};

}  // namespace orva
