// ESC/POS command bytes printed on a thermal receipt roll.
#pragma once

#include <string_view>

#include "preview/character_tables.h"
#include "preview/code_page_decoder.h"
#include "preview/glyph_font.h"
#include "preview/paper.h"
#include "preview/warnings.h"

namespace orva::preview {

// The roll: printable width in dots (576 for 80 mm paper, 384 for 58 mm, at
// 8 dots per millimetre) and the longest receipt drawn.
struct RollSettings {
    int widthDots = 576;
    // Receipts are a few thousand dots long; the bound keeps a stream of
    // line feeds from asking for an unbounded picture.
    int maxHeightDots = 20000;
    // A printer of one colour prints the red of ESC r 1 and of the
    // two-colour raster's code 11 black.
    bool red = true;
};

// The printable width of a roll of paperMm millimetres: 384 dots for 58 mm,
// 576 for 80 mm and any other width, as the receipt builder lays out its
// 32 or 48 columns.
int RollWidthDots(int paperMm);

// Interprets the bytes the way an ESC/POS receipt printer does and returns the
// printed paper, as long as the receipt. Text collects in a line buffer at the
// current character size and modes and prints on LF (or when the line is
// full) with the alignment set when the line began; the line is as high as
// the line spacing or its tallest character, whichever is more. CR does not
// feed. Commands that change nothing on paper (cutting, the cash drawer,
// status requests) are passed over; unknown commands are skipped and named in
// the warnings, as are streams cut in the middle of a command or character.
// Text is read in the printer's tables when there are any (a printer with a
// profile: ESC t, FS &, FS . and FS C switch them, ESC @ resets them), else
// in decoder (ESC t and the double-byte commands are then not drawn). Never
// throws for any input bytes.
Paper InterpretEsc(std::string_view bytes, const RollSettings& roll, const GlyphFont& font,
                   const CodePageDecoder& decoder, Warnings& warnings, CharacterTables* tables = nullptr);

}  // namespace orva::preview
