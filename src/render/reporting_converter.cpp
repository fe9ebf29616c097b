#include "render/reporting_converter.h"

#include <memory>
#include <set>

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

// The blocks of letters written right to left: Hebrew, Arabic and its
// supplements, and their presentation forms.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange kRightToLeft[] = {
    {0x0590, 0x08FF},
    {0xFB1D, 0xFDFF},
    {0xFE70, 0xFEFF},
};

// Whether text holds a right-to-left letter that prints (is not among replaced).
bool PrintsRightToLeft(const std::string& text, const std::string& replaced) {
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = NextChar(text, at);
        for (const CodeRange& range : kRightToLeft)
            if (c.code >= range.first && c.code <= range.last &&
                replaced.find(text.substr(at, c.length)) == std::string::npos)
                return true;
        at += c.length;
    }
    return false;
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
    return [checked = context.checkedUtf8ToAnsi, findings = context.findings, &key, &place, reported, lacking,
            replacement, remedy, profiled](const std::string& text) {
        std::string replaced;
        std::string converted = checked(text, replaced);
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
