/*
 * Keeps finished commands by key within a byte budget. The map, the key order and the byte count
 * change together under one mutex. Eviction follows insertion order, as Find does not move a key.
 */
#include "command/drawn_lines.h"

#include <utility>

namespace orva {

std::shared_ptr<const Bytes> DrawnLines::Find(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = kept_.find(key);
    // The returned pointer shares ownership, so the bytes outlive a later eviction.
    return found != kept_.end() ? found->second : nullptr;
}

void DrawnLines::Keep(const std::string& key, Bytes command) {
    const size_t size = command.size() + key.size();
    // Without this, an oversized entry would empty the whole store and still not fit.
    if (size > mostBytes_) return;
    auto kept = std::make_shared<const Bytes>(std::move(command));
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.count(key) != 0) return;  // another rendering kept it first
    while (!order_.empty() && heldBytes_ + size > mostBytes_) {
        const auto oldest = kept_.find(order_.front());
        heldBytes_ -= oldest->second->size() + oldest->first.size();
        kept_.erase(oldest);
        order_.pop_front();
    }
    kept_.emplace(key, std::move(kept));
    order_.push_back(key);
    heldBytes_ += size;
}

size_t DrawnLines::HeldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldBytes_;
}

}  // namespace orva
