// Text a receipt printer cannot print character by character even where a
// table holds each character: letters written right to left (a printer puts
// them left to right, in the order they are stored), and scripts whose
// letters join or whose marks stack on the letter before them (a printer
// gives every character a cell of its own). Drawn text shapes them.
#pragma once

#include <string_view>

namespace orva {

// Whether code is a letter of a block written right to left: Hebrew, Arabic
// and its supplements, Syriac, Thaana, N'Ko, and their presentation forms.
bool IsRightToLeft(char32_t code);

// Whether code belongs where the printer's cells print it wrong: a
// right-to-left letter, a letter of a script that joins or stacks (Thai,
// Lao, the Indic scripts, Tibetan, Myanmar, Khmer, Sinhala), or a combining
// mark (U+0300-U+036F and the other combining blocks).
bool NeedsShaping(char32_t code);

// Whether UTF-8 text holds such a character (malformed bytes hold none).
bool NeedsShaping(std::string_view text);
// Whether UTF-8 text holds a right-to-left letter.
bool HoldsRightToLeft(std::string_view text);

}  // namespace orva
