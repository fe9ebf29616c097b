/*
 * Chooses the interpreter for a stream of printer bytes and gathers its picture and warnings in
 * one result. A language set in the options wins over the one detected from the first word. Labels
 * come back as a finished picture, receipts as a Paper that is turned into one here.
 */
#include "preview/preview.h"

#include <cctype>
#include <string>

#include "preview/code_page_decoder.h"
#include "preview/esc_interpreter.h"
#include "preview/tsc_interpreter.h"
#include "preview/warnings.h"

namespace orva::preview {

namespace {

// The words a label program starts with.
const char* const kLabelFirstWords[] = {"SIZE",    "GAP", "CLS",      "DIRECTION", "REFERENCE", "SPEED",
                                        "DENSITY", "SET", "CODEPAGE", "OFFSET",    "SHIFT",     "BLINE"};

}  // namespace

// Only a whole word counts, in upper or lower case: "size 60 mm" gives SIZE and so a label. A
// stream that starts with a control byte such as ESC gives an empty word, which matches nothing
// and so means a receipt.
Language DetectLanguage(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    size_t end = at;
    while (end < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[end]))) ++end;
    std::string word(bytes.substr(at, end - at));
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* first : kLabelFirstWords)
        if (word == first) return Language::Label;
    return Language::Receipt;
}

PreviewResult Preview(std::string_view bytes, const PreviewOptions& options, const GlyphFont& font) {
    // Built before anything is drawn, so a code page it rejects ends the call without a partial
    // result.
    const CodePageDecoder decoder(options.codePage);
    PreviewResult result;
    result.language = options.language.value_or(DetectLanguage(bytes));
    Warnings warnings;
    if (result.language == Language::Label) {
        result.image = InterpretTsc(bytes, font, decoder, warnings);
    } else {
        RollSettings roll;
        // Only the width follows the options; the height bound keeps its default.
        roll.widthDots = RollWidthDots(options.paperMm);
        Paper paper = InterpretEsc(bytes, roll, font, decoder, warnings);
        // An empty receipt still shows its paper.
        if (paper.height() == 0) paper.GrowTo(1);
        result.image = paper.ToImage();
    }
    result.warnings = warnings.Lines();
    return result;
}

}  // namespace orva::preview
