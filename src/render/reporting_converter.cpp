#include "render/reporting_converter.h"

#include <memory>
#include <set>

namespace orva {

namespace {

// The characters of UTF-8 text, each quoted: "ß", "é".
std::string QuotedCharacters(const std::string& text) {
    std::string listed;
    for (size_t at = 0; at < text.size();) {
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
                                        const std::string& place, const PrinterProfile* printer) {
    if (!context.findings || !context.checkedUtf8ToAnsi) return context.utf8ToAnsi;
    auto reported = std::make_shared<std::set<std::string>>();
    // Without a profile the one code page lacks them; under one, every table of the printer.
    const std::string lacking = printer == nullptr ? "the printer's code page has no "
                                                   : "no table of the printer profile \"" + printer->id + "\" has ";
    const std::string replacement = printer == nullptr ? "?" : std::string(1, printer->replacement);
    const std::string remedy = printer == nullptr ? "write the text with characters the code page has"
                                                  : "write the text with characters the printer has, or choose "
                                                    "a profile whose tables hold them";
    return [checked = context.checkedUtf8ToAnsi, findings = context.findings, &key, &place, reported, lacking,
            replacement, remedy](const std::string& text) {
        std::string replaced;
        std::string converted = checked(text, replaced);
        if (!replaced.empty() && reported->insert(place + '\n' + key + '\n' + replaced).second) {
            findings(Finding{kFindingWarning, "text.unprintable", key, place,
                             lacking + QuotedCharacters(replaced) + " in \"" + text + "\": each prints as \"" +
                                 replacement + "\"; " + remedy});
        }
        return converted;
    };
}

}  // namespace orva
