#include "rules/rounding.h"

#include <cmath>

namespace orva {

namespace {

struct Scale {
    int32_t dot;
    int64_t factor;  // value to scaled integer: 10^(1-dot)
    int decimals;    // digits after the point in the text
};
constexpr Scale kScales[] = {
    {-2, 1000, 2},
    {-1, 100, 1},
    {0, 10, 0},
};

const Scale* FindScale(int32_t dot) {
    for (const Scale& scale : kScales) {
        if (scale.dot == dot) return &scale;
    }
    return nullptr;
}

// A rounding way decides, from the first dropped digit (0..9) of the
// magnitude, whether the magnitude rises by one kept unit.
struct Way {
    const char* name;
    bool (*raises)(int64_t dropped);
};
constexpr Way kWays[] = {
    {"roud", [](int64_t dropped) { return dropped >= 5; }},
    {"up", [](int64_t dropped) { return dropped != 0; }},
    {"down", [](int64_t) { return false; }},
};

const Way* FindWay(const std::string& name) {
    for (const Way& way : kWays) {
        if (name == way.name) return &way;
    }
    return nullptr;
}

// Scaled magnitudes from here on no longer fit a signed 64-bit integer.
constexpr double kScaledLimit = 9223372036854775808.0;  // 2^63

// Lift of the magnitude before it is cut to the scaled integer.
constexpr double kLift = 0.00000001;

}  // namespace

std::string RoundToText(double value, int32_t dot, const std::string& way) {
    const Scale* scale = FindScale(dot);
    const bool negative = value < 0;
    int64_t magnitude = 0;  // for an unsupported dot, FormatScaled gives empty text
    if (scale != nullptr) {
        const double scaled = (std::fabs(value) + kLift) * static_cast<double>(scale->factor);
        if (!(scaled < kScaledLimit)) return "";  // also NaN and infinity
        magnitude = static_cast<int64_t>(scaled);
    }
    const Way* rounding = FindWay(way);
    if (rounding == nullptr) return "0.0";
    const int64_t dropped = magnitude % 10;
    magnitude -= dropped;
    if (rounding->raises(dropped)) magnitude += 10;
    return FormatScaled(negative ? -magnitude : magnitude, dot);
}

std::string FormatScaled(int64_t n, int32_t dot) {
    const Scale* scale = FindScale(dot);
    if (scale == nullptr) return "";
    const bool negative = n < 0;
    // Unsigned, so that the smallest int64_t has a magnitude too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t dropped = magnitude % 10;
    uint64_t kept = magnitude / 10;  // in units of the last decimal shown
    if (scale->decimals == 0 && (dropped > 5 || (dropped == 5 && kept % 2 == 1))) ++kept;

    std::string text;
    if (negative && (kept != 0 || scale->decimals == 0)) text = "-";
    uint64_t unit = 1;
    for (int i = 0; i < scale->decimals; ++i) unit *= 10;
    text += std::to_string(kept / unit);
    if (scale->decimals > 0) {
        const std::string fraction = std::to_string(kept % unit);
        text += '.';
        text.append(static_cast<std::size_t>(scale->decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

}  // namespace orva
