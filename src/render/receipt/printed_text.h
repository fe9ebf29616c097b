// What a receipt says about the texts it prints and the lines it prints them
// on: control bytes it blanks, a line spacing far taller than its text.
#pragma once

#include <string>

#include "render/receipt/receipt.h"

namespace orva::receipt {

// model::PrintableText of text (printer code page), reporting once per
// element, as a warning, the control bytes it blanks.
std::string PrintedText(Receipt& receipt, std::string text);

// Reports once per element, as a warning, a line spacing in dots (as computed,
// before it is kept to 8 bits) far taller than the text of textHeight dots on
// it, or too tall for the printer's one-byte spacing. style is the style entry
// whose "row_height" gave it, a factor of the line height, or, for a Time
// element (inDots), the row's height in dots.
enum class RowHeight { kFactor, kInDots };
void CheckLineSpacing(Receipt& receipt, double spacing, int textHeight, const cJSON* style,
                      RowHeight meaning = RowHeight::kFactor);

// The height in dots of a text of size index sizeIndex: the 24-dot font, (s+1) times as high.
int TextHeight(int sizeIndex);

}  // namespace orva::receipt
