// The finished pictures kept with a record: bounded in bytes, oldest first out.
#include "render/picture_rasters.h"

#include <gtest/gtest.h>

namespace {

using orva::Bytes;
using orva::PictureRasters;
using orva::RasterKey;

// Distinct nodes to key by; their contents are never read.
cJSON kNodes[4];

RasterKey KeyOf(int node, int printWidthMm = 72) { return RasterKey{&kNodes[node], &kNodes[3], printWidthMm}; }

TEST(PictureRasters, KeptByElementStyleAndWidth) {
    PictureRasters rasters(100);
    rasters.Keep(KeyOf(0, 72), Bytes{1, 2, 3});
    rasters.Keep(KeyOf(0, 48), Bytes{4, 5});
    ASSERT_NE(rasters.Find(KeyOf(0, 72)), nullptr);
    EXPECT_EQ(rasters.Find(KeyOf(0, 72))->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(rasters.Find(KeyOf(0, 48))->bytes, (Bytes{4, 5}));
    EXPECT_EQ(rasters.Find(KeyOf(1, 72)), nullptr);
    EXPECT_EQ(rasters.Find(RasterKey{&kNodes[0], &kNodes[2], 72}), nullptr);  // another style entry
    rasters.Keep(KeyOf(0, 72), Bytes{9});                                      // the first raster stays
    EXPECT_EQ(rasters.Find(KeyOf(0, 72))->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(rasters.HeldBytes(), 5u);
}

TEST(PictureRasters, TheByteBoundEvictsTheOldestFirst) {
    struct Case {
        const char* name;
        size_t sizes[3];         // kept in turn for nodes 0, 1, 2
        bool kept[3];            // found afterwards
        size_t held;
    };
    const Case cases[] = {
        /* 0 */ {"all fit: 10 bytes", {4, 3, 3}, {true, true, true}, 10},
        /* 1 */ {"one byte over: the oldest goes", {4, 3, 4}, {false, true, true}, 7},
        /* 2 */ {"a raster of the whole bound evicts all", {4, 3, 10}, {false, false, true}, 10},
        /* 3 */ {"a raster over the bound is never kept", {4, 3, 11}, {true, true, false}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureRasters rasters(10);
        for (int i = 0; i < 3; ++i) rasters.Keep(KeyOf(i), Bytes(c.sizes[i], uint8_t(i)));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rasters.Find(KeyOf(i)) != nullptr, c.kept[i]) << i;
        EXPECT_EQ(rasters.HeldBytes(), c.held);
    }
}

}  // namespace
