#include "render/text_painters.h"

#include <list>
#include <mutex>
#include <utility>

namespace orva {

namespace {

// The most painters kept: each holds its fonts' bytes, a few megabytes.
constexpr size_t kMostPainters = 8;

struct Kept {
    std::string key;
    PainterPtr painter;
};

std::mutex& PaintersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::list<Kept>& Painters() {
    static std::list<Kept> painters;  // the newest first
    return painters;
}

std::string KeyOf(const PrinterProfile& profile, const FontSource& source) {
    std::string key = source.setting;
    for (const std::string& font : profile.fonts) key += '\n' + font;
    return key;
}

}  // namespace

PainterPtr PainterFor(const PrinterProfile& profile, const FontSource& source) {
    // Label printers draw into their bitmaps; receipt printers need a raster command for a line.
    if (IsClassic(&profile) || (!profile.PrintsLabels() && !profile.TakesLineRaster()) || !source.find) return nullptr;
    const std::string key = KeyOf(profile, source);
    std::lock_guard<std::mutex> lock(PaintersMutex());
    std::list<Kept>& painters = Painters();
    for (auto it = painters.begin(); it != painters.end(); ++it) {
        if (it->key != key) continue;
        painters.splice(painters.begin(), painters, it);
        return it->painter;
    }
    // Made under the lock: two threads meeting a new profile at once read its fonts once.
    std::string lookedIn;
    std::vector<FontFile> fonts = source.find(profile.fonts, lookedIn);
    auto painter = std::make_shared<const TextPainter>(std::move(fonts), std::move(lookedIn), source.more);
    painters.push_front(Kept{key, painter});
    if (painters.size() > kMostPainters) painters.pop_back();
    return painter;
}

}  // namespace orva
