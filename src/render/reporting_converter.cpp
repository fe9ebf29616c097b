/*
 * Converts text through the context's checked conversion and passes its bytes on unchanged,
 * sending a warning to the findings sink when characters had to be replaced. Copies of the
 * returned converter share one record of what was already reported.
 */
#include "render/reporting_converter.h"

#include <memory>
#include <set>

namespace orva {

namespace {

// The characters of UTF-8 text, each quoted: "ß", "é".
std::string QuotedCharacters(const std::string& text) {
    std::string listed;
    for (size_t at = 0; at < text.size();) {
        // Counting from at + 1 lets a stray continuation byte stand as a character of its own, so
        // the loop moves on at each turn.
        size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        if (!listed.empty()) listed += ", ";
        listed += "\"" + text.substr(at, next - at) + "\"";
        at = next;
    }
    return listed;
}

}  // namespace

model::TextConverter ReportingConverter(const RenderContext& context, const std::string& key,
                                        const std::string& place) {
    if (!context.findings || !context.checkedUtf8ToAnsi) return context.utf8ToAnsi;
    auto reported = std::make_shared<std::set<std::string>>();
    return [checked = context.checkedUtf8ToAnsi, findings = context.findings, &key, &place,
            reported](const std::string& text) {
        std::string replaced;
        std::string converted = checked(text, replaced);
        // Two texts of one element that lack the same characters give one warning, which quotes
        // the first of them.
        if (!replaced.empty() && reported->insert(place + '\n' + key + '\n' + replaced).second) {
            findings(Finding{kFindingWarning, "text.unprintable", key, place,
                             "the printer's code page has no " + QuotedCharacters(replaced) + " in \"" + text +
                                 "\": each prints as \"?\"; write the text with characters the code page has"});
        }
        return converted;
    };
}

}  // namespace orva
