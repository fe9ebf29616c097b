#include "render/reporting_converter.h"

#include <cstdio>
#include <memory>
#include <set>

#include "command/complex_text.h"
#include "command/printer_text.h"
#include "render/quoted_input.h"

namespace orva {

namespace {

// The characters of UTF-8 text, each quoted: "ß", "é".
std::string QuotedCharacters(const std::string& text) {
    std::string listed;
    for (size_t at = 0; at < text.size();) {
        size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        if (!listed.empty()) listed += ", ";
        listed += Quoted(text.substr(at, next - at));
        at = next;
    }
    return listed;
}

// Whether text holds a right-to-left letter that prints (is not among replaced).
bool PrintsRightToLeft(const std::string& text, const std::string& replaced) {
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = NextChar(text, at);
        if (IsRightToLeft(c.code) && replaced.find(text.substr(at, c.length)) == std::string::npos) return true;
        at += c.length;
    }
    return false;
}

// The characters of text no font of the painter has, as "U+0E3F "฿"", once each.
std::string MissingGlyphs(const TextPainter& painter, const std::string& text) {
    std::string listed;
    for (char32_t code : painter.Missing(text)) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", unsigned(code));
        listed += (listed.empty() ? "" : ", ") + std::string(name) + " \"" + Utf8Of(code) + "\"";
    }
    return listed;
}

// What the findings of a text drawn as a picture say, for the printer's painter.
struct Drawing {
    PainterPtr painter;  // null: the rendering draws nothing
    bool usable = false;  // it has fonts, and the printer takes GS v 0
    bool raster = false;  // every text is drawn
};

// Receipts draw under a profile that takes GS v 0 (printer given); labels
// draw wherever the rendering has a painter.
Drawing DrawingOf(const RenderContext& context, const PrinterProfile* printer) {
    Drawing drawing;
    if (context.painter == nullptr || (printer != nullptr && !printer->TakesLineRaster())) return drawing;
    drawing.painter = context.painter;
    drawing.usable = !context.painter->Empty();
    drawing.raster = printer != nullptr && printer->text == TextOutput::kRaster;
    return drawing;
}

}  // namespace

model::TextConverter ReportingConverter(const RenderContext& context, const std::string& key,
                                        const std::string& place, const PrinterProfile* printer) {
    if (!context.findings || !context.checkedUtf8ToAnsi) return context.utf8ToAnsi;
    auto reported = std::make_shared<std::set<std::string>>();
    // Without a profile the one code page lacks them; under one, every table of the printer.
    const std::string lacking = printer == nullptr ? "the printer's code page has no "
                                                   : "no table of the printer profile " + Quoted(printer->id) + " has ";
    const std::string replacement = printer == nullptr ? "?" : std::string(1, printer->replacement);
    const std::string remedy = printer == nullptr ? "write the text with characters the code page has"
                                                  : "write the text with characters the printer has, or choose "
                                                    "a profile whose tables hold them";
    const bool profiled = printer != nullptr;
    const Drawing drawing = DrawingOf(context, printer);
    return [checked = context.checkedUtf8ToAnsi, findings = context.findings, &key, &place, reported, lacking,
            replacement, remedy, profiled, drawing, profileId = printer != nullptr ? printer->id : std::string()](
               const std::string& text) {
        std::string replaced;
        std::string converted = checked(text, replaced);
        const bool drawn = drawing.painter != nullptr &&
                           (drawing.raster || !replaced.empty() || NeedsShaping(std::string_view(text)));
        if (drawn && !drawing.usable) {
            // Drawing was wanted but no font was found: the text goes out as printer text.
            if (reported->insert(place + '\n' + key + "\nno font").second)
                findings(Finding{kFindingError, "text.no_font", key, place,
                                 "no font was found to draw \"" + text + "\"" +
                                     (profileId.empty() ? "" : " for the printer profile \"" + profileId + "\"") +
                                     " (looked in " + drawing.painter->LookedIn() +
                                     "): it prints as printer text" +
                                     (replaced.empty() ? "" : ", its characters the printer lacks as \"" +
                                                                  replacement + "\"") +
                                     "; install Debian's fonts-noto-core, or name a directory of fonts in "
                                     "ORVA_POS_FONT_DIR"});
            return converted;
        }
        if (drawn) {
            if (reported->insert(place + '\n' + key + "\ndrawn").second) {
                const std::string script = TextPainter::ScriptOf(text);
                const std::string why = drawing.raster ? "the printer profile prints every text as a picture"
                                        : !replaced.empty()
                                            ? lacking + QuotedCharacters(replaced)
                                            : "the printer cannot join, stack or order its letters itself";
                findings(Finding{kFindingNote, "text.drawn", key, place,
                                 "\"" + text + "\" is drawn as a picture" +
                                     (script != "Common" ? " (" + script + " script)" : std::string()) + ": " + why});
            }
            const std::string missing = MissingGlyphs(*drawing.painter, text);
            if (!missing.empty() && reported->insert(place + '\n' + key + "\nglyph\n" + missing).second)
                findings(Finding{kFindingWarning, "text.no_glyph", key, place,
                                 "no font has " + missing + " of \"" + text +
                                     "\": each is drawn as an empty box; install a font that has it (looked in " +
                                     drawing.painter->LookedIn() + ") or write the text without it"});
            return converted;
        }
        // A page that holds Hebrew or Arabic prints it in the order it is stored, letter by letter.
        if (profiled && PrintsRightToLeft(text, replaced) && reported->insert(place + '\n' + key + "\nrtl").second) {
            findings(Finding{kFindingWarning, "text.right_to_left", key, place,
                             Quoted(text) + " holds Hebrew or Arabic letters, which the printer prints left to "
                             "right as they are stored and, for Arabic, unjoined: on paper they read backwards; "
                             "keep such text out of the receipt for this printer"});
        }
        if (!replaced.empty() && reported->insert(place + '\n' + key + '\n' + replaced).second) {
            findings(Finding{kFindingWarning, "text.unprintable", key, place,
                             lacking + QuotedCharacters(replaced) + " in " + Quoted(text) + ": each prints as \"" +
                                 replacement + "\"; " + remedy});
        }
        return converted;
    };
}

}  // namespace orva
