// The ESC/POS command builder for 58 mm and 80 mm thermal receipt printers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "command/barcode_symbology.h"
#include "command/barcode_width.h"
#include "command/bytes.h"
#include "command/drawn_lines.h"
#include "command/line_drawer.h"
#include "command/receipt_command.h"
#include "command/printer_profile.h"
#include "command/printer_text.h"

namespace orva {


// Builds the ESC/POS bytes of one receipt, in the order its operations are
// called: the receipt walk's builder for every printer but a StarPRNT one
// (StarCommand), through ReceiptCommand. The buffer starts with ESC @ and
// only ever grows.
//
// The line is a grid of half-width character columns: 48 on 80 mm paper, 32 on
// 58 mm paper, 48 on any other width. A double-byte (full-width) character of
// the double-byte Chinese code page takes two columns; a character of size s
// takes s+1 times its columns.
//
// Operations never refuse a value: a bad argument records a diagnostic line
// and the command is appended as given. What would grow the buffer, or a
// padded text, past kMaxCommandBytes throws CommandTooLarge and appends
// nothing. One object serves one rendering and is not copied.
//
// Under a printer profile (other than classic) the builder speaks to that
// model: the grid is the columns of font A on its paper; printer text is
// UTF-8, sent in runs of the profile's tables with ESC t and the double-byte
// switches only where the table in force does not hold a run, and counted
// in the columns the printer prints (a double-byte character two); a mode
// command that sets what is already in force (the builder knows the state
// from ESC @ on) is left out; ESC r is sent only to a printer with red; QR
// data is encoded as the profile says; pictures go out as the picture
// command the profile takes. Without a profile every byte is as above.
//
// Given a painter (SetPainter), a text or row the printer cannot print as
// its own text (a character no table holds, a right-to-left letter, a script
// that joins or stacks its marks) is drawn instead, the whole line as GS v 0
// rasters in the same columns, and the line end that follows it is left out
// (a raster moves the paper itself); under a profile whose "text" is
// "raster" every text is drawn.
class EscCommand final : public ReceiptCommand {
public:
    // Raster pictures print at 8 dots per millimetre.
    static constexpr int kRasterDotsPerMm = 8;

    // paperWidthMm: 80 and 58 are recognised; any other width lays out like
    // 80. printer: the profile (null or classic: the library's own bytes);
    // kept for the builder's life.
    explicit EscCommand(int paperWidthMm, ProfilePtr printer = nullptr);
    EscCommand(const EscCommand&) = delete;
    EscCommand& operator=(const EscCommand&) = delete;

    // A copy of everything appended so far.
    Bytes GetCommand() const&;
    // Everything appended, moved out of a builder that is done with.
    Bytes GetCommand() && override;
    // Half-width characters per line: 48, or 32 on 58 mm paper.
    int GetCharsPerLine() const override;
    // Printable width in millimetres: 72, or 48 on 58 mm paper.
    int GetPrintWidthMm() const override;
    // Under a profile: its printer, and the dots of its line on this paper.
    // Null and the classic raster's 8 dots a millimetre without one.
    const PrinterProfile* Printer() const override { return profile_.get(); }
    int GetPrintWidthDots() const override;

    // Every diagnostic line recorded so far, in order, each ending in "\n".
    const std::string& Diagnostics() const;
    // The most recent diagnostic line; empty while there is none.
    const std::string& LastDiagnostic() const;

    EscCommand& LineFeed() override;
    EscCommand& CarriageReturn() override;
    // n: line spacing in the printer's motion units.
    EscCommand& SetLineSpacing(uint8_t n) override;
    EscCommand& SetBold(int on) override;
    // mode: 0/1/2 or "0"/"1"/"2" for left, centre, right; anything else is
    // recorded as a diagnostic and sent anyway.
    EscCommand& SetAlign(uint8_t mode) override;
    EscCommand& SetColor(int red) override;
    // n: width factor - 1 in the high nibble, height factor - 1 in the low one;
    // size index s is s * 16 + s.
    EscCommand& SetCharSize(uint8_t n) override;
    EscCommand& SetReverse(int on) override;
    // Barcode human-readable text below the bars.
    EscCommand& SetHriBelow() override;
    // GS w n: the barcode module width in dots (2-6; 3 after ESC @).
    EscCommand& SetModuleWidth(uint8_t n) override;
    // CODE39 from the zero-terminated p_byteIn (a null pointer is empty data);
    // the command always carries type 4 whatever type says. Empty data and every
    // byte outside 0-9, A-Z, space, '$', '%', '+' record a diagnostic.
    EscCommand& PrintBarcode(int type, const char* p_byteIn) override;
    // A barcode of the symbology from data that CheckBarcodeData accepted
    // (BarcodeData::data), unchecked here. CODE39 is GS k 4 as above;
    // the others are GS k m n with the length: UPC-A 65, EAN-13 67, EAN-8
    // 68, ITF 70, CODABAR 71 with the data as it is, CODE128 73 with the
    // code sets chosen for the data (set C for runs of digits, else set B).
    EscCommand& PrintBarcode(Symbology symbology, const std::string& data) override;
    // ESC d n: prints what the line holds and feeds n lines.
    EscCommand& Feed(uint8_t lines) override;
    // GS V 65 0 (full) or GS V 66 0 (partial): feeds the paper until the last
    // printed line is past the cutter, then cuts.
    EscCommand& Cut(CutMode mode) override;
    // ESC p m t1 t2: a pulse on the drawer pin, onUnits x 2 ms on, then
    // offUnits x 2 ms off (a printer takes an off time shorter than the on
    // time as the on time).
    EscCommand& KickDrawer(DrawerPin pin, uint8_t onUnits, uint8_t offUnits) override;
    // A model 2 QR code, module size 8 dots, error correction M. The length
    // field holds data.size() + 3, so data beyond 65 532 bytes cannot be
    // expressed; that limit is the caller's.
    EscCommand& PrintQrCode(const std::string& data) override;
    // length bytes from bytes, unchanged; nothing when length is 0 or bytes is null.
    EscCommand& AppendBytes(const uint8_t* bytes, size_t length);
    // Under a profile that takes GS v 0: draws what the printer cannot print
    // with painter (null, or one without fonts: nothing is drawn), keeping
    // finished lines in kept (null: none, else it must outlive the builder).
    EscCommand& SetPainter(PainterPtr painter, DrawnLines* kept = nullptr) override;
    // Whether PrintText draws text rather than sending it as printer text.
    bool Draws(const std::string& text) const;

    // Printer text: without a profile bytes of the code page, appended as
    // they are; under one UTF-8, encoded for the printer, or drawn.
    EscCommand& PrintText(const std::string& text) override;
    // The columns printer text takes: its bytes without a profile.
    int Columns(const std::string& text) const override;
    // QR data as the printer's scanners expect it: as it is without a
    // profile, else in the profile's QR encoding.
    std::string QrData(const std::string& text) const override;
    // Under a profile, a picture widthDots x heightDots dots (the width cut
    // to a multiple of 8) through the profile's command: GS u 0 where the
    // printer has red and takes it, else GS v 0, the red dots printed black
    // or left out as the profile says (*red tells which, when there were
    // any). Throws PictureError as PrintImage does, and for a profile that
    // takes neither command.
    EscCommand& PrintPicture(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots,
                             RedOutcome* red = nullptr) override;
    // A two-colour raster picture, GS u 0, widthMm x heightMm at 8 dots per mm.
    // pixels: rows x columns blue-green-red triples, rows contiguous, not kept.
    // Dark pixels print black, clearly red ones red, the rest stays blank; a
    // dot in both layers prints red. Throws PictureError, appending nothing,
    // for no pixels, a size that is not positive, or one the command cannot
    // carry (over 65 535 bytes per row or rows, or over 2 073 600 data bytes).
    EscCommand& PrintImage(const uint8_t* pixels, int columns, int rows, int widthMm, int heightMm) override;
    // A raster picture as PrintImage appended it before (its bytes from Size()
    // before the call to Size() after), appended again unchanged; the room is
    // checked as PrintImage checks it.
    EscCommand& AppendRaster(const Bytes& raster) override;
    // The number of bytes built so far, ESC @ included.
    size_t Size() const override { return buffer_.size(); }
    // A copy of the bytes built from start (at most Size()) on.
    Bytes BytesFrom(size_t start) const override;

    // Prints one row of side-by-side cells, each in its share of the line,
    // aligned and with its own attributes. A wrapping cell that does not fit
    // continues on further lines in its column (CR LF between lines) while
    // that continuation places some text, for at most 20 lines per row;
    // whatever is left after that is dropped. The row ends without a line break.
    EscCommand& PrintColumns(std::vector<ColumnCell> cells) override;

    // text padded with spaces to a column of trunc(chars per line div (size+1)
    // * ratio) characters by align (0 left, 1 centre, anything else right).
    // Text as long as the column or longer is returned unchanged. The buffer is
    // untouched.
    std::string AlignInColumn(const std::string& text, int size, int align, double ratio) const override;
    // The same over the whole line: chars per line div (size+1) characters.
    std::string AlignInLine(const std::string& text, int size, int align) const override;

    // Cuts text to the characters of size `size` that fit in width half-width
    // columns, never inside a double-byte character. Text whose byte length
    // fits is returned whole, unsplit.
    static TextSplit SplitByWidth(const std::string& text, int size, int width);
    // SplitByWidth, or under a profile the same by the columns it prints.
    TextSplit Split(const std::string& text, int size, int width) const;

private:
    EscCommand& Append(std::initializer_list<uint8_t> bytes);
    EscCommand& AppendSpaces(int64_t count);
    void Record(const char* where, const std::string& what);
    // Prints one line of cell in a column of width; leaves the text of its
    // continuation in cell.text and returns whether it has more to print.
    bool PrintCell(ColumnCell& cell, int width);
    std::string PadTo(const std::string& text, int width, int align) const;
    // Whether a mode command can be left out: under a profile, when it sets
    // what is in force. Records the new value either way.
    bool InForce(int& mode, int value) const;
    // Drawn text and rows, in the modes in force; the line end after them is left out.
    void DrawText(const std::string& text);
    void DrawColumns(const std::vector<ColumnCell>& cells, const std::vector<int>& widths);
    void AppendDrawn(const Bytes& drawn);
    // The style of drawn text in the modes in force, or at a cell's size.
    PaintStyle ModeStyle() const;
    // Whether a CR or LF now ends a line that was drawn.
    bool EndsDrawnLine() const { return buffer_.size() == drawnEnd_; }

    // The printer modes in force, as ESC @ leaves them; -1 where unknown.
    struct Modes {
        int bold = 0;
        int color = 0;
        int align = 0;
        int reverse = 0;
        int size = 0;
        int lineSpacing = -1;  // ESC 2's default, which no ESC 3 n is known to equal
        int hriBelow = 0;
        int moduleWidth = kDefaultModuleWidth;
    };

    // GS u 0 m xL xH yL yH: the two-colour raster head; pictures rewrite bytes 3 to 7.
    std::array<uint8_t, 8> rasterHeader_{{0x1D, 0x75, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00}};
    const int paperWidthMm_;
    ProfilePtr profile_;                   // null for the library's own bytes
    std::optional<TextEncoder> encoder_;   // under a profile
    std::optional<LineDrawer> drawer_;     // given a painter
    bool rasterText_ = false;              // every text drawn
    // The buffer's size when it last ended with a drawn line; SIZE_MAX once that line has ended.
    size_t drawnEnd_ = SIZE_MAX;
    TextState textState_;
    Modes modes_;
    Bytes buffer_;
    // PrintColumns' widths and continuation flags of the row it prints, kept
    // so that the rows of a receipt reuse their room.
    std::vector<int> rowWidths_;
    std::vector<char> rowMore_;
    std::string diagnostics_;
    std::string lastDiagnostic_;
};

}  // namespace orva
