/*
 * Answers questions about a printer from its profile's lists: which table holds a character, which
 * paper a width means, which picture commands are taken. The first match wins, so the order of
 * papers and tables matters. RoutesOf turns the tables into an array indexed by character code,
 * whose entries are positions in profile.tables and go stale if that list is reordered.
 */
#include "command/printer_profile.h"

#include <cctype>

namespace orva {

namespace {

// The casts matter: std::tolower is undefined for a negative char.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A profile always has a paper; this one stands in for a profile made by hand without.
const PaperSize kEightyMm{80, 576, 48, 64};

}  // namespace

CharacterRoutes RoutesOf(const PrinterProfile& profile) {
    CharacterRoutes routes(kRoutedCharacters);
    // One always-on double-byte table, wherever it stands in the list, leaves every page route
    // unset.
    bool pagesUsable = true;
    for (const CharacterTable& table : profile.tables)
        if (table.IsDoubleByte() && table.switching == DoubleByteSwitch::kAlwaysOn) pagesUsable = false;
    // Tables come in the order of preference: the first to hold a character keeps it.
    for (size_t i = 0; i < profile.tables.size(); ++i) {
        const CharacterTable& table = profile.tables[i];
        if (!table.IsDoubleByte() && !pagesUsable) continue;
        for (const auto& [code, bytes] : table.characters) {
            if (code >= kRoutedCharacters) continue;
            int16_t& route = table.IsDoubleByte() ? routes[code].doubleByte : routes[code].page;
            // Negative means unclaimed: if single-byte tables 0 and 2 both hold a character, page
            // stays 0.
            if (route < 0) route = int16_t(i);
        }
    }
    return routes;
}

const PaperSize* PrinterProfile::PaperFor(int widthMm) const {
    for (const PaperSize& paper : papers)
        if (paper.widthMm == widthMm) return &paper;
    return nullptr;
}

// The reference may point into papers, so it must not outlive a change to them.
const PaperSize& PrinterProfile::LayoutPaper(int widthMm) const {
    if (const PaperSize* paper = PaperFor(widthMm)) return *paper;
    return papers.empty() ? kEightyMm : papers.front();
}

bool PrinterProfile::Takes(PictureCommand command) const {
    for (PictureCommand taken : pictures)
        if (taken == command) return true;
    return false;
}

int PrinterProfile::TableNamed(const std::string& name) const {
    for (size_t i = 0; i < tables.size(); ++i)
        if (SameName(tables[i].name, name)) return int(i);
    return -1;
}

}  // namespace orva
