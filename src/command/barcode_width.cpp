#include "command/barcode_width.h"

#include <algorithm>

namespace orva {

namespace {

// The wide element of CODE39, ITF and CODABAR for module widths 2 to 6.
constexpr int kWideDots[] = {5, 8, 10, 13, 15};

// Code 128: 11 modules a symbol character, 13 for the stop character.
constexpr int64_t kCode128SymbolModules = 11;
constexpr int64_t kCode128StopModules = 13;
// The retail codes' modules: guards, digits and the middle.
constexpr int64_t kEan13Modules = 95;
constexpr int64_t kEan8Modules = 67;

// Codabar characters with three wide elements; the others have two.
bool ThreeWide(char c) { return !((c >= '0' && c <= '9') || c == '-' || c == '$'); }

}  // namespace

std::string Code128Field(const std::string& data) {
    std::string field;
    char set = 0;
    auto select = [&](char wanted) {
        if (set != wanted) field += {'{', wanted};
        set = wanted;
    };
    size_t i = 0;
    while (i < data.size()) {
        size_t run = 0;
        while (i + run < data.size() && data[i + run] >= '0' && data[i + run] <= '9') ++run;
        const bool edge = i == 0 || i + run == data.size();
        if (run >= (edge ? 4u : 6u) || (run == 2 && data.size() == 2)) {
            if (run % 2 != 0) {
                select('B');
                field += data[i++];
                --run;
            }
            select('C');
            for (; run > 0; run -= 2, i += 2) field += char((data[i] - '0') * 10 + (data[i + 1] - '0'));
        } else {
            select('B');
            if (data[i] == '{') field += '{';
            field += data[i++];
        }
    }
    return field;
}

int64_t BarcodeDots(Symbology symbology, const std::string& data, int moduleWidth) {
    const int n = std::clamp(moduleWidth, 2, 6);
    const int64_t narrow = n;
    const int64_t wide = kWideDots[n - 2];
    const int64_t length = int64_t(data.size());
    switch (symbology) {
    case Symbology::kCode39: {
        // 6 narrow and 3 wide elements a character, a narrow gap between; * at both ends.
        const int64_t characters = length + 2;
        return characters * (6 * narrow + 3 * wide) + (characters - 1) * narrow;
    }
    case Symbology::kItf:
        // 3 narrow and 2 wide elements a digit; the start is 4 narrow, the stop wide, narrow, narrow.
        return length * (3 * narrow + 2 * wide) + 4 * narrow + (wide + 2 * narrow);
    case Symbology::kCodabar: {
        int64_t dots = 0;
        for (char c : data) dots += ThreeWide(c) ? 4 * narrow + 3 * wide : 5 * narrow + 2 * wide;
        return dots + (length > 0 ? length - 1 : 0) * narrow;
    }
    case Symbology::kCode128: {
        // Each "{X" of the field is one symbol character (the start or a code change), as is "{{".
        const std::string field = Code128Field(data);
        int64_t symbols = 0;
        for (size_t i = 0; i < field.size(); ++i, ++symbols)
            if (field[i] == '{') ++i;
        return ((symbols + 1) * kCode128SymbolModules + kCode128StopModules) * narrow;  // + the check character
    }
    case Symbology::kEan13:
    case Symbology::kUpcA: return kEan13Modules * narrow;
    case Symbology::kEan8: return kEan8Modules * narrow;
    }
    return 0;
}

}  // namespace orva
