// The finished picture commands of drawn lines, kept with a parsed record:
// shaping and drawing a line costs some tens of receipts' text, and a
// template's fixed texts (its heading, its column titles) are the same on
// every receipt.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "command/bytes.h"

namespace orva {

// The most bytes of drawn lines one record keeps: 2 MiB, some four hundred
// lines of 80 mm paper; the process keeps sixteen records.
constexpr size_t kMostDrawnLineBytes = size_t(2) << 20;

// Finished commands by what they were drawn from (the painter, the runs and
// their styles, the line's size and the command: DrawnLineKey), bounded in
// bytes, the oldest kept going first. Safe to use from several threads.
class DrawnLines {
public:
    explicit DrawnLines(size_t mostBytes = kMostDrawnLineBytes) : mostBytes_(mostBytes) {}
    DrawnLines(const DrawnLines&) = delete;
    DrawnLines& operator=(const DrawnLines&) = delete;

    // The command kept for key, or null.
    std::shared_ptr<const Bytes> Find(const std::string& key) const;
    // Keeps command for key (a key kept already keeps its first command).
    void Keep(const std::string& key, Bytes command);
    size_t HeldBytes() const;

private:
    const size_t mostBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Bytes>> kept_;
    std::list<std::string> order_;  // keys, oldest first
    size_t heldBytes_ = 0;
};

}  // namespace orva
