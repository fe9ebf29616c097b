// Receipt elements that move the paper or the cash drawer: feeds, cuts and
// drawer kicks.
#include <cctype>
#include <string>
#include <utility>

#include "model/members.h"
#include "render/quoted_input.h"
#include "render/receipt/receipt.h"

namespace orva::receipt {

namespace {

constexpr int kDefaultFeedLines = 3;
constexpr int kMaxFeedLines = 255;  // ESC d n: one byte

constexpr int kDefaultDrawerPin = 2;
constexpr int kDefaultPulseOnMs = 100;
constexpr int kDefaultPulseOffMs = 500;
constexpr int kMsPerPulseUnit = 2;  // ESC p t1 t2 count 2 ms each
// 510 ms, the longest pulse whose count of units still fits one byte.
constexpr int kMaxPulseMs = 255 * kMsPerPulseUnit;

// An integer style member, or fallback when the style has none.
int IntOr(const cJSON* style, const char* key, int fallback) {
    return model::Has(style, key) ? model::Int(style, key) : fallback;
}

// Ignores the case of text only, so lower must be given in lower case. Both must end together:
// "part" does not match "partial".
bool SameText(const std::string& text, const char* lower) {
    size_t i = 0;
    for (; i < text.size() && lower[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return i == text.size() && lower[i] == '\0';
}

// The values an element prints with, or why it cannot print: the refusal is
// the finding that a template check reports.
struct FeedValues {
    uint8_t lines = 0;
    std::string refusal;
};
struct CutValues {
    CutMode mode = CutMode::kPartial;
    std::string refusal;
};
struct DrawerValues {
    DrawerPin pin = DrawerPin::kPin2;
    uint8_t onUnits = 0;
    uint8_t offUnits = 0;
    std::string refusal;
};

FeedValues ReadFeed(const cJSON* style) {
    const int lines = IntOr(style, "lines", kDefaultFeedLines);
    // Checked while still an int: narrowed to a byte first, 256 would become 0 and pass.
    if (lines < 0 || lines > kMaxFeedLines)
        return {0, "Feed \"lines\" " + std::to_string(lines) + " is outside 0-" + std::to_string(kMaxFeedLines)};
    return {uint8_t(lines), std::string()};
}

CutValues ReadCut(const cJSON* style) {
    if (!model::Has(style, "mode")) return {};
    const std::string mode = model::Text(style, "mode");
    if (SameText(mode, "partial")) return {CutMode::kPartial, std::string()};
    if (SameText(mode, "full")) return {CutMode::kFull, std::string()};
    return {CutMode::kPartial, "Cut \"mode\" " + Quoted(mode) + " is neither \"full\" nor \"partial\""};
}

DrawerValues ReadDrawer(const cJSON* style) {
    DrawerValues values;
    const int pin = IntOr(style, "pin", kDefaultDrawerPin);
    if (pin != 2 && pin != 5) {
        values.refusal = "Drawer \"pin\" " + std::to_string(pin) + " is neither 2 nor 5";
        return values;
    }
    values.pin = pin == 5 ? DrawerPin::kPin5 : DrawerPin::kPin2;
    const int on = IntOr(style, "pulseOn", kDefaultPulseOnMs);
    const int off = IntOr(style, "pulseOff", kDefaultPulseOffMs);
    // The first pulse out of range ends the reading, so with both wrong the refusal names
    // "pulseOn" alone.
    for (const auto& [name, ms] : {std::pair<const char*, int>{"pulseOn", on}, {"pulseOff", off}})
        if (ms < 0 || ms > kMaxPulseMs) {
            values.refusal = std::string("Drawer \"") + name + "\" " + std::to_string(ms) + " ms is outside 0-" +
                             std::to_string(kMaxPulseMs);
            return values;
        }
    // The range check above keeps both quotients within 0-255. Division drops an odd millisecond:
    // the default 100 ms gives 50 units, 101 ms also 50, and 1 ms gives 0.
    values.onUnits = uint8_t(on / kMsPerPulseUnit);
    values.offUnits = uint8_t(off / kMsPerPulseUnit);
    return values;
}

// Whether the printer has what the element asks for; a profile that says it
// has not is told in a warning, and the element prints nothing.
bool PrinterHas(Receipt& receipt, bool PrinterProfile::*feature, const char* code, const std::string& what) {
    const PrinterProfile* printer = receipt.esc.Printer();
    if (printer == nullptr || printer->*feature) return true;
    ReportOnce(receipt, kFindingWarning, code,
               "the printer profile " + Quoted(printer->id) + " has no " + what + ", so nothing is sent for it");
    return false;
}

}  // namespace

// A refused feed sends no bytes. kNo keeps PrintElements from adding its carriage return and line
// feed, which would move the paper beyond the lines asked for.
LineEnd PrintFeed(Receipt& receipt, const Element& element) {
    const FeedValues feed = ReadFeed(element.style);
    if (feed.refusal.empty()) receipt.esc.Feed(feed.lines);
    return LineEnd::kNo;
}

LineEnd PrintCut(Receipt& receipt, const Element& element) {
    const CutValues cut = ReadCut(element.style);
    if (cut.refusal.empty() && PrinterHas(receipt, &PrinterProfile::cut, "printer.no_cut", "cutter"))
        receipt.esc.Cut(cut.mode);
    return LineEnd::kNo;
}

LineEnd PrintDrawer(Receipt& receipt, const Element& element) {
    const DrawerValues drawer = ReadDrawer(element.style);
    if (drawer.refusal.empty() && PrinterHas(receipt, &PrinterProfile::drawer, "printer.no_drawer", "drawer port"))
        receipt.esc.KickDrawer(drawer.pin, drawer.onUnits, drawer.offUnits);
    return LineEnd::kNo;
}

}  // namespace orva::receipt
