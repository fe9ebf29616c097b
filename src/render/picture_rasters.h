// The finished rasters of a template's pictures, kept with its parsed record:
// decoding, resizing and thresholding a logo costs some twenty receipts, and
// the picture, its printed size and the paper are the same on every call.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include <cjson/cJSON.h>

#include <vector>

#include "command/bytes.h"
#include "render/finding.h"

namespace orva {

// What a picture's raster depends on: the element (its picture text), its
// style entry (its share of the width and any other size member) and the
// printable width of the paper in millimetres, and the printer profile
// (its serial; 0 for none), whose command and dots it is made in. Nodes are
// those of one parsed record, which never changes while it is kept.
struct RasterKey {
    const cJSON* element = nullptr;
    const cJSON* style = nullptr;
    int printWidthMm = 0;
    uint64_t printer = 0;

    bool operator==(const RasterKey& other) const {
        return element == other.element && style == other.style && printWidthMm == other.printWidthMm &&
               printer == other.printer;
    }
};

// The most bytes of finished rasters one record keeps: 2 MiB, some thirty
// full-width logos of 80 mm paper; the process keeps sixteen records, so at
// most 32 MiB of rasters. A raster larger than the bound is never kept.
constexpr size_t kMostRasterBytes = size_t(2) << 20;

// A finished picture command and what its first rendering noted about the
// picture (a picture scaled down to the paper), reported again with it.
struct KeptRaster {
    Bytes bytes;
    std::vector<Finding> findings;
};

// Finished picture commands by key, bounded in bytes: the oldest kept go
// first when a new one would not fit. Safe to use from several threads.
class PictureRasters {
public:
    explicit PictureRasters(size_t mostBytes = kMostRasterBytes) : mostBytes_(mostBytes) {}
    PictureRasters(const PictureRasters&) = delete;
    PictureRasters& operator=(const PictureRasters&) = delete;

    // The raster kept for key, or null.
    std::shared_ptr<const KeptRaster> Find(const RasterKey& key) const;
    // Keeps raster for key (a key kept already keeps its first raster).
    void Keep(const RasterKey& key, Bytes raster, std::vector<Finding> findings = {});

    // The bytes of the rasters kept (for tests of the bound).
    size_t HeldBytes() const;

private:
    struct Entry {
        RasterKey key;
        std::shared_ptr<const KeptRaster> raster;
    };

    const size_t mostBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // oldest first
    size_t heldBytes_ = 0;
};

}  // namespace orva
