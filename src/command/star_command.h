// The StarPRNT command builder for Star's receipt printers in their own mode
// (TSP100, TSP650, mC-Print), which answer ESC/POS bytes with garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command/bytes.h"
#include "command/line_drawer.h"
#include "command/printer_profile.h"
#include "command/printer_text.h"
#include "command/receipt_command.h"

namespace orva {

// Builds the StarPRNT bytes of one receipt, in the order its operations are
// called, for a printer profile whose "language" is "StarPRNT". The buffer
// starts with ESC @ and only ever grows.
//
// The layout is EscCommand's under a profile: a grid of the columns of font
// A on the profile's paper, printer text UTF-8 encoded into the profile's
// code pages (each switch ESC GS t n, the first one sent before the first
// character beyond ASCII, since the page after ESC @ is the printer's memory
// switch), mode commands left out where they set what is in force, drawn
// text where the printer's pages lack a character or the profile's "text" is
// "raster". A line spacing Star cannot select (it has 3 and 4 mm) is fed by
// each line end, and by the end of a line the text filled, where the printer
// itself would wrap at its own pitch. Only the spelling differs:
//   emphasis ESC E / ESC F, size ESC i n1 n2, alignment ESC GS a n, line
//   spacing ESC 0 (3 mm) or ESC z 1 (4 mm) where the spacing is one of those,
//   else ESC I n (n/8 mm) at each line end, reverse ESC 4 / ESC 5, underline
//   ESC - n, red ESC RS c n after ESC RS C 1 (two-colour mode; a printer with
//   red only), barcodes ESC b n1 n2 n3 n4 d... RS,
//   QR codes ESC GS y S / D / P, pictures ESC GS S 1 (one colour), feed ESC a n,
//   cut ESC d n, drawers BEL (the first, after ESC BEL n1 n2 for its pulse)
//   and SUB (the second, at the pulse its memory switch sets).
// Throws CommandTooLarge as EscCommand does; one object serves one rendering.
class StarCommand final : public ReceiptCommand {
public:
    // paperWidthMm: one of the profile's papers, else its usual one.
    // printer: a StarPRNT profile, not null; kept for the builder's life.
    StarCommand(int paperWidthMm, ProfilePtr printer);
    StarCommand(const StarCommand&) = delete;
    StarCommand& operator=(const StarCommand&) = delete;

    Bytes GetCommand() const&;
    Bytes GetCommand() && override;
    int GetCharsPerLine() const override;
    int GetPrintWidthMm() const override;
    int GetPrintWidthDots() const override;
    const PrinterProfile* Printer() const override { return profile_.get(); }
    size_t Size() const override { return buffer_.size(); }
    Bytes BytesFrom(size_t start) const override;
    // Every diagnostic line recorded so far, in order, each ending in "\n".
    const std::string& Diagnostics() const { return diagnostics_; }

    StarCommand& LineFeed() override;
    StarCommand& CarriageReturn() override;
    // n: the line's height in dots (8 a millimetre).
    StarCommand& SetLineSpacing(uint8_t n) override;
    StarCommand& SetBold(int on) override;
    // 0/1/2 or "0"/"1"/"2": left, centre, right; another value is recorded
    // as a diagnostic and sent anyway.
    StarCommand& SetAlign(uint8_t mode) override;
    StarCommand& SetColor(int red) override;
    // n as GS ! takes it (width factor - 1 high nibble, height factor - 1
    // low): ESC i height width, each at most 5 (six times), Star's largest.
    StarCommand& SetCharSize(uint8_t n) override;
    StarCommand& SetReverse(int on) override;
    // n: 0 off, 1 one dot, 2 two dots.
    StarCommand& SetUnderline(uint8_t n);
    StarCommand& SetHriBelow() override;
    // n: the narrowest module in dots as GS w gives it (2-6); Star's mode
    // n3 takes 2, 3 or 4 dots, so 5 and 6 print as 4.
    StarCommand& SetModuleWidth(uint8_t n) override;
    // CODE39 of the zero-terminated p_byteIn (null: empty), as EscCommand's.
    StarCommand& PrintBarcode(int type, const char* p_byteIn) override;
    // A barcode of data CheckBarcodeData accepted: ESC b n1 n2 n3 n4, n1 the
    // symbology (UPC-A 1, EAN-8 2, EAN-13 3, CODE39 4, ITF 5, CODE128 6,
    // CODABAR 8), n2 the text below the bars or none and no line feed (the
    // walk's line end feeds), n3 the module, n4 162 dots high (ESC/POS's
    // barcode height after ESC @), then the data and RS. CODE128 data goes
    // as it is: the printer chooses its code sets.
    StarCommand& PrintBarcode(Symbology symbology, const std::string& data) override;
    // ESC a n: prints the line and feeds n lines.
    StarCommand& Feed(uint8_t lines) override;
    // ESC d 2 (full) or ESC d 3 (partial): feeds to the cutter, then cuts.
    StarCommand& Cut(CutMode mode) override;
    // onUnits, offUnits: ESC/POS's 2 ms units, sent as ESC BEL's 10 ms
    // (rounded, 1-127) before BEL for pin 2; pin 5 is SUB alone.
    StarCommand& KickDrawer(DrawerPin pin, uint8_t onUnits, uint8_t offUnits) override;
    // A model 2 QR code, cells of 8 dots, error correction M, data of at
    // most 7089 bytes (more throws CommandTooLarge, appending nothing).
    StarCommand& PrintQrCode(const std::string& data) override;
    StarCommand& AppendBytes(const uint8_t* bytes, size_t length);
    // Draws what the printer cannot print (null painter or one without
    // fonts: nothing is drawn), for a profile that takes ESC GS S.
    StarCommand& SetPainter(PainterPtr painter, DrawnLines* kept = nullptr) override;
    bool Draws(const std::string& text) const;
    StarCommand& PrintText(const std::string& text) override;
    int Columns(const std::string& text) const override;
    std::string QrData(const std::string& text) const override;
    // A one-colour picture widthDots (cut to a multiple of 8) x heightDots
    // as ESC GS S 1; red dots print black or are left out as the profile
    // says. Throws PictureError for no pixels, no size or one too large.
    StarCommand& PrintPicture(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots,
                              RedOutcome* red = nullptr) override;
    // The same sized in millimetres, 8 dots each.
    StarCommand& PrintImage(const uint8_t* pixels, int columns, int rows, int widthMm, int heightMm) override;
    StarCommand& AppendRaster(const Bytes& raster) override;
    // As EscCommand::PrintColumns under a profile.
    StarCommand& PrintColumns(std::vector<ColumnCell> cells) override;
    std::string AlignInColumn(const std::string& text, int size, int align, double ratio) const override;
    std::string AlignInLine(const std::string& text, int size, int align) const override;
    TextSplit Split(const std::string& text, int size, int width) const;

private:
    StarCommand& Append(std::initializer_list<uint8_t> bytes);
    void AppendSpaces(int64_t count);
    bool InForce(int& mode, int value);
    void AppendDrawn(const Bytes& drawn);
    bool EndsDrawnLine() const { return buffer_.size() == drawnEnd_; }
    bool PrintCell(ColumnCell& cell, int width);
    std::string PadTo(const std::string& text, int width, int align) const;
    int LineHeight() const;
    // Whether each line end feeds the spacing itself (ESC I n): one the
    // printer cannot select by name.
    bool FeedsSpacing() const;
    // Counts columns printed on the line; a line they fill is pending.
    void Printed(int64_t columns);
    // Before what prints after a full line: the line end the printer's own
    // wrap would make, at the spacing in force rather than its memory switch's.
    void EndFullLine();

    struct Modes {
        int bold = 0;
        int color = 0;
        int align = 0;
        int reverse = 0;
        int size = 0;  // as GS ! n: the factors kept within ESC i's 0-5
        int underline = 0;
        // ESC/POS's 30 dots after ESC @ rather than the memory switch's pitch
        // (3 or 4 mm, not known here), so that a receipt feeds as on ESC/POS.
        int lineSpacing = 30;
        int hriBelow = 0;
        int moduleWidth = 3;   // as ESC/POS after ESC @
    };

    const int paperWidthMm_;
    ProfilePtr profile_;
    TextEncoder encoder_;
    std::optional<LineDrawer> drawer_;
    bool rasterText_ = false;
    bool twoColour_ = false;  // ESC RS C 1 sent
    size_t drawnEnd_ = SIZE_MAX;
    int64_t lineColumns_ = 0;  // printed on the line since its start
    bool lineFull_ = false;    // the line is full and nothing has ended it
    TextState textState_;
    Modes modes_;
    Bytes buffer_;
    std::vector<int> rowWidths_;
    std::vector<char> rowMore_;
    std::string diagnostics_;
};

}  // namespace orva
