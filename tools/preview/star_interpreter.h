// StarPRNT command bytes printed on a thermal receipt roll.
#pragma once

#include <string>
#include <string_view>

#include "preview/character_tables.h"
#include "preview/code_page_decoder.h"
#include "preview/esc_interpreter.h"
#include "preview/glyph_font.h"
#include "preview/paper.h"
#include "preview/warnings.h"

namespace orva::preview {

// The StarPRNT bytes as the ESC/POS commands that print the same paper:
// ESC E / ESC F as ESC E 1 / 0, ESC i n1 n2 as GS !, ESC GS a as ESC a,
// ESC 4 / ESC 5 as GS B, ESC - n as it is, ESC RS C n as ESC r, ESC 0 and
// ESC z 1 as ESC 3 24 and 32, ESC I n as ESC J n, ESC J n (quarter
// millimetres) as ESC J 2n, ESC a n as ESC d n, ESC d n as GS V, ESC b ... RS
// as GS H, GS w, GS h and GS k, ESC GS y as GS ( k, ESC GS S 1 as GS v 0,
// ESC GS t n as ESC t n (the profile's tables carry Star's numbers). ESC @
// is followed by ESC 3 24, the 3 mm lines of Star's usual memory switch.
// The drawers (BEL, SUB, ESC BEL n1 n2) print nothing and are left out;
// any other command is left out and named in warnings, as is a stream cut
// inside a command. Never throws.
std::string StarAsEscPos(std::string_view bytes, Warnings& warnings);

// Interprets the bytes the way a StarPRNT receipt printer does: InterpretEsc
// of StarAsEscPos, so that both languages print through one drawing.
Paper InterpretStar(std::string_view bytes, const RollSettings& roll, const GlyphFont& font,
                    const CodePageDecoder& decoder, Warnings& warnings, CharacterTables* tables = nullptr);

}  // namespace orva::preview
