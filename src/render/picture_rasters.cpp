/*
 * Keeps finished picture commands in a list under one mutex, oldest first, and hands them out as
 * shared pointers, so a raster a caller has found outlives its eviction.
 */
#include "render/picture_rasters.h"

#include <utility>

namespace orva {

std::shared_ptr<const KeptRaster> PictureRasters::Find(const RasterKey& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.key == key) return entry.raster;
    return nullptr;
}

void PictureRasters::Keep(const RasterKey& key, Bytes raster, std::vector<Finding> findings) {
    const size_t size = raster.size();
    if (size > mostBytes_) return;
    auto kept = std::make_shared<const KeptRaster>(KeptRaster{std::move(raster), std::move(findings)});
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.key == key) return;  // another rendering kept it first
    // Ends with room for size, since a raster above the bound was turned away before the lock;
    // heldBytes_ must fall by exactly what the entry added.
    while (!entries_.empty() && heldBytes_ + size > mostBytes_) {
        heldBytes_ -= entries_.front().raster->bytes.size();
        entries_.pop_front();
    }
    entries_.push_back(Entry{key, std::move(kept)});
    heldBytes_ += size;
}

size_t PictureRasters::HeldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldBytes_;
}

}  // namespace orva
