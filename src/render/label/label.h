// The working state of one label rendering and the element handlers that the
// label walk dispatches to, one per element type.
#pragma once

#include <string>

#include <cjson/cJSON.h>

#include "command/label_command.h"
#include "model/element.h"
#include "model/member_index.h"
#include "render/render_context.h"

namespace orva::label {

// Shared by every element of one rendering; discarded at its end.
struct Label {
    const model::MemberIndex& data;  // the business data document, its members by name
    LabelCommand& command;  // the printer's language
    const RenderContext& context;
    std::string place = {};  // the place of the element being printed ("innerJson[2]")
    std::string key = {};    // and its key
    int widthMm = 0;         // the label's size
    int heightMm = 0;
    // The printer's dots a millimetre: 8 (203 dpi, what templates are laid
    // out for), 12 (300 dpi) or 24 (600 dpi).
    int dotsPerMm = 8;
    // Texts are UTF-8 (ZPL): their width counts characters, not bytes.
    bool utf8 = false;

    // Dots at 8 a millimetre, as the template gives them, to the printer's
    // (truncated toward zero).
    int Scaled(int dots) const;
};

using model::Element;

// Each handler writes the element's commands, every one ended by its line end.
// Positions and sizes come from the style entry in template units, made
// dots at 8 a millimetre and then the printer's (Label::Scaled).
void PrintTime(Label& label, const Element& element);
void PrintLine(Label& label, const Element& element);
void PrintText(Label& label, const Element& element);
// Barcodes: Code 128 of the content as it is, or the style's "symbology"
// with its data rules; a refused one prints nothing (its COLOR line neither).
void PrintBarcode(Label& label, const Element& element);
void PrintQrcode(Label& label, const Element& element);
// Pictures: the COLOR 0 and COLOR 1 bitmaps; throws PictureError, failing the
// rendering, for a picture that does not decode or has no size in dots.
void PrintImage(Label& label, const Element& element);

}  // namespace orva::label
