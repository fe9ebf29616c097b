#include "preview/preview.h"

#include <cctype>
#include <optional>
#include <string>

#include "preview/character_tables.h"
#include "preview/code_page_decoder.h"
#include "preview/esc_interpreter.h"
#include "preview/printer_profile.h"
#include "preview/star_interpreter.h"
#include "preview/tsc_interpreter.h"
#include "preview/warnings.h"
#include "preview/zpl_interpreter.h"

namespace orva::preview {

namespace {

// The words a label program starts with.
const char* const kLabelFirstWords[] = {"SIZE",    "GAP", "CLS",      "DIRECTION", "REFERENCE", "SPEED",
                                        "DENSITY", "SET", "CODEPAGE", "OFFSET",    "SHIFT",     "BLINE"};

}  // namespace

Language DetectLanguage(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    // A ZPL format starts with ^XA (a tilde command before it is no format of its own).
    if (bytes.size() - at >= 3 && bytes[at] == '^' && std::toupper(static_cast<unsigned char>(bytes[at + 1])) == 'X' &&
        std::toupper(static_cast<unsigned char>(bytes[at + 2])) == 'A')
        return Language::Zpl;
    size_t end = at;
    while (end < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[end]))) ++end;
    std::string word(bytes.substr(at, end - at));
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* first : kLabelFirstWords)
        if (word == first) return Language::Label;
    return Language::Receipt;
}

PreviewResult Preview(std::string_view bytes, const PreviewOptions& options, const GlyphFont& font) {
    const CodePageDecoder decoder(options.codePage);
    // The classic profile prints as no profile does.
    std::optional<PrinterProfile> profile;
    if (!options.printerProfile.empty()) profile = ReadPrinterProfile(options.printerProfile);
    // A label printer's profile says nothing a label's bytes do not.
    if (profile && (profile->classic || profile->label)) profile.reset();
    // Opened for labels too, so that a profile naming an unknown converter is refused whatever the bytes.
    std::optional<CharacterTables> tables;
    if (profile) tables.emplace(*profile);
    PreviewResult result;
    result.language = options.language.value_or(DetectLanguage(bytes));
    Warnings warnings;
    if (result.language == Language::Zpl) {
        result.image = InterpretZpl(bytes, font, warnings);
    } else if (result.language == Language::Label) {
        result.image = InterpretTsc(bytes, font, decoder, warnings);
    } else {
        RollSettings roll;
        roll.widthDots = profile ? profile->RollDots(options.paperMm) : RollWidthDots(options.paperMm);
        roll.red = !profile || profile->red;
        // The receipt language is the profile's: StarPRNT or ESC/POS.
        Paper paper = profile && profile->starPrnt
                          ? InterpretStar(bytes, roll, font, decoder, warnings, tables ? &*tables : nullptr)
                          : InterpretEsc(bytes, roll, font, decoder, warnings, tables ? &*tables : nullptr);
        // An empty receipt still shows its paper.
        if (paper.height() == 0) paper.GrowTo(1);
        result.image = paper.ToImage();
    }
    result.warnings = warnings.Lines();
    result.tooWide = warnings.TooWide();
    return result;
}

}  // namespace orva::preview
