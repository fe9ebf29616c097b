// Receipt lines drawn as pictures: the text a printer's tables cannot print
// (or, for a printer that prints nothing but pictures, every text) laid out
// as the printer lays out its own text, in the columns of font A, and sent as
// pictures one line high, in the picture command of the builder that owns
// the drawer (GS v 0 for ESC/POS, ESC GS S for StarPRNT). The receipt
// builder decides what is drawn; the drawer draws it, keeping finished lines
// with the record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/bytes.h"
#include "command/drawn_lines.h"
#include "command/printer_text.h"
#include "command/text_painter.h"

namespace orva {

// One cell of a drawn row, placed in the line's columns.
struct DrawnCell {
    std::string text;  // UTF-8
    PaintStyle style;
    int column = 0;     // the first half-width column of its box
    int columns = 0;    // the box's width in half-width columns; 0 or less: the cell prints empty
    int align = 0;      // 0 left, 1 centre, 2 right within the box
    bool wrap = false;  // text past the box continues on the next lines, else it is cut off
};

// How a builder spells one drawn line: append writes the line's picture
// command and then the feed of feedDots more dots (0-255; 0: none) to out.
// headBytes: the bytes of its command beyond the dots, for the size check
// made before drawing; kind tells the spellings apart among the kept lines.
struct LinePicture {
    char kind;
    int headBytes;
    void (*append)(const PaintedLine& line, int feedDots, Bytes& out);
};

// Whether a text goes out drawn rather than as printer text: every text for
// a printer of pictures only (rasterText), else one that holds a character
// encoder's tables lack or one the printer cannot set character by
// character (complex_text.h). Most texts are ASCII and are answered at once.
bool IsDrawn(std::string_view text, bool rasterText, const TextEncoder& encoder);

class LineDrawer {
public:
    // painter: not null, not Empty; lineDots: the printable dots of the line
    // (cut to whole bytes of 8 dots); kept: where finished lines are kept
    // (null: none); picture: the builder's picture command.
    LineDrawer(PainterPtr painter, int lineDots, DrawnLines* kept, LinePicture picture);

    // The half-width columns text takes when drawn at factor 1: its drawn
    // width in cells of font A, rounded up.
    int Columns(std::string_view text) const;
    // The length in bytes of the head of text that fits in `columns`
    // columns at the style's size, never inside a grapheme cluster; the
    // whole text when it fits.
    size_t Fit(std::string_view text, const PaintStyle& style, int columns) const;

    // Appends the rasters of text in style across the whole line, aligned
    // (0 left, 1 centre, 2 right), wrapped at the line's width, one raster a
    // line, each line lineHeight dots high (at least the text's height): the
    // raster of its text at the top, ESC J feeding the rest. A LF in
    // text starts a new line, a CR is left out; spaces where a line is
    // broken print on neither line.
    // Throws CommandTooLarge as soon as out would pass room bytes.
    void Paragraphs(std::string_view text, const PaintStyle& style, int align, int lineHeight, size_t room,
                    Bytes& out) const;

    // Appends the rasters of one row of cells side by side: as many lines as
    // its wrapping cells need (at most maxLines; what is left then is
    // dropped), each as high as its tallest cell or lineHeight.
    void Row(std::vector<DrawnCell> cells, int lineHeight, int maxLines, size_t room, Bytes& out) const;

    // The dots of a half-width column of font A.
    static constexpr int kColumnDots = 12;

private:
    // Appends one drawn line: the kept command, else the drawing, kept.
    void AppendLine(const std::vector<PaintedRun>& runs, int height, size_t room, Bytes& out) const;

    PainterPtr painter_;
    int lineDots_;
    DrawnLines* kept_;
    LinePicture picture_;
};

}  // namespace orva
