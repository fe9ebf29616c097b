#include "render/receipt/printed_text.h"

#include <charconv>
#include <cstdio>

#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"
#include "render/quoted_input.h"

namespace orva::receipt {

namespace {

// A spacing more than this many times its text's height is a "row_height"
// written as a height rather than as a factor: the usual factor 1.2 already
// gives a line about three times as tall as a plain text.
constexpr double kTallLineRatio = 8;
// ESC 3 takes the spacing in one byte.
constexpr double kMostSpacing = 255;

bool Blanked(unsigned char byte) { return (byte < 0x20 && byte != '\n' && byte != '\r') || byte == 0x7F; }

bool AnyBlanked(const std::string& text) {
    for (char c : text)
        if (Blanked(static_cast<unsigned char>(c))) return true;
    return false;
}

// The control bytes of text that PrintableText blanks, as "0x09, 0x1B".
std::string ControlBytes(const std::string& text) {
    std::string listed;
    bool seen[0x80] = {};
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!Blanked(byte) || seen[byte]) continue;
        seen[byte] = true;
        char name[8];
        std::snprintf(name, sizeof name, "0x%02X", byte);
        if (!listed.empty()) listed += ", ";
        listed += name;
    }
    return listed;
}

}  // namespace

std::string PrintedText(Receipt& receipt, std::string text) {
    // Most texts hold no control byte: one scan, and the text goes out as it is.
    if (!AnyBlanked(text)) return text;
    if (receipt.context.findings) {
        const std::string blanked = ControlBytes(text);
        if (!blanked.empty())
            ReportOnce(receipt, kFindingWarning, "text.control_blanked",
                       "the text holds the control bytes " + blanked +
                           ", which print as blanks (a printed text carries no printer commands); remove them "
                           "from the template or the data");
    }
    return model::PrintableText(std::move(text));
}

int TextHeight(int sizeIndex) { return 24 * (sizeIndex + 1); }

void CheckLineSpacing(Receipt& receipt, double spacing, int textHeight, const cJSON* style, RowHeight meaning) {
    if (!receipt.context.findings) return;
    const bool kept = spacing >= 0 && spacing <= kMostSpacing;
    if (kept && spacing <= kTallLineRatio * textHeight) return;
    const cJSON* member = model::Member(style, "row_height");
    std::string rowHeight;
    if (cJSON_IsString(member)) rowHeight = member->valuestring;
    if (cJSON_IsNumber(member)) {
        char number[32];
        const auto written = std::to_chars(number, number + sizeof number, member->valuedouble);
        rowHeight.assign(number, written.ptr);
    }
    const int dots = model::TruncToInt(spacing);
    std::string message = "\"row_height\" " + Quoted(rowHeight) + " gives a line spacing of " + std::to_string(dots) +
                          " dots for a text " + std::to_string(textHeight) + " dots high";
    if (!kept) message += "; the printer takes 0 to 255, so it gets " + std::to_string(dots & 0xFF);
    message += meaning == RowHeight::kFactor
                   ? "; \"row_height\" is a factor of the line height (1.2 is usual), not a height in dots"
                   : "; for a Time, \"row_height\" is the row's height in dots (about 60 for one line)";
    ReportOnce(receipt, kFindingWarning, "style.tall_line", std::move(message));
}

}  // namespace orva::receipt
