/*
 * Drives the record cache with small generated records and checks which lookups share one parse.
 * Get returns a shared pointer, so comparing two results compares the addresses of the parses:
 * equal means a hit, unequal means the text was parsed again. The tests hold on to the earlier
 * result while comparing, which stops a new parse from landing on a freed address. The
 * constructor's arguments limit the number of records, the length of a text and, in one test, the
 * count of JSON values.
 */
#include "render/record_cache.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::RecordCache;

std::string RecordText(int n) {
    // Texts differ in the width alone, so a distinct n gives a distinct text and record.width
    // tells which record came back.
    return R"({"command":"ESC","width":")" + std::to_string(n) + R"(","innerJson":"[]","innerStyleJson":"{}"})";
}

TEST(RecordCache, SameTextSameParse) {
    RecordCache cache(4, 1 << 20);
    auto first = cache.Get(RecordText(80));
    EXPECT_EQ(cache.Get(RecordText(80)), first);
    EXPECT_NE(cache.Get(RecordText(58)), first);
    EXPECT_EQ(first->record.width, 80);
    EXPECT_TRUE(first->layout.get() != nullptr);
    EXPECT_TRUE(first->style.get() != nullptr);
}

TEST(RecordCache, TheLeastRecentlyUsedGoesFirst) {
    RecordCache cache(2, 1 << 20);
    auto a = cache.Get(RecordText(1));
    auto b = cache.Get(RecordText(2));
    EXPECT_EQ(cache.Get(RecordText(1)), a);  // 1 is now the most recent
    cache.Get(RecordText(3));                // evicts 2
    EXPECT_EQ(cache.Get(RecordText(1)), a);
    // Here b still owns the evicted parse, so the fresh one must have another address.
    EXPECT_NE(cache.Get(RecordText(2)), b);
}

TEST(RecordCache, TheRecordLetGoIsFreedUnlessARenderingHoldsIt) {
    RecordCache cache(2, 1 << 20);
    // The temporary shared pointer dies at once, which leaves the cache as the sole owner.
    std::weak_ptr<const orva::ParsedRecord> dropped = cache.Get(RecordText(1));
    const auto held = cache.Get(RecordText(2));
    cache.Get(RecordText(3));  // lets 1 go: nobody holds it
    EXPECT_TRUE(dropped.expired());
    cache.Get(RecordText(4));  // lets 2 go while it is held
    EXPECT_EQ(held->record.width, 2);
    EXPECT_NE(cache.Get(RecordText(2)), held);  // parsed afresh
    EXPECT_EQ(cache.Get(RecordText(4))->record.width, 4);
}

TEST(RecordCache, LargeTextsAndFailuresAreParsedEveryTime) {
    RecordCache cache(4, 16);
    EXPECT_NE(cache.Get(RecordText(80)), cache.Get(RecordText(80)));  // longer than 16 bytes: not kept
    RecordCache roomy(4, 1 << 20);
    auto broken = roomy.Get("{\"command\":");
    EXPECT_EQ(broken->status, orva::model::RecordParse::kNotJson);
    // The outer record is valid JSON, so the status is kOk even though its innerJson "[" does not
    // parse.
    auto docs = roomy.Get(R"({"command":"ESC","innerJson":"[","innerStyleJson":"{}"})");
    EXPECT_EQ(docs->status, orva::model::RecordParse::kOk);
    EXPECT_TRUE(docs->layout.get() == nullptr);  // a layout that is not JSON stays unparsed
}

TEST(RecordCache, RecordsOfManyValuesAreParsedEveryTime) {
    // A layout of n zeros and an empty style: n + 2 values.
    const auto zeros = [](size_t n) {
        std::string layout = "[0";
        for (size_t i = 1; i < n; ++i) layout += ",0";
        return R"({"command":"ESC","innerJson":")" + layout + R"(]","innerStyleJson":"{}"})";
    };
    // The limit is inclusive: 98 zeros, their array and the style object make 100 values and are
    // kept; 99 zeros make 101 and are not.
    RecordCache cache(4, 1 << 20, 100);
    auto kept = cache.Get(zeros(98));
    EXPECT_EQ(kept->nodes, 100u);
    EXPECT_EQ(cache.Get(zeros(98)), kept);
    auto passing = cache.Get(zeros(99));
    EXPECT_EQ(passing->nodes, 101u);
    EXPECT_NE(cache.Get(zeros(99)), passing);
    EXPECT_EQ(orva::kMostCachedNodes, 65536u);
}

TEST(RecordCache, RecordsOfOneLengthAreToldApartByTheirBytes) {
    // Widths 10 to 99: ninety texts of one length, differing in one or two bytes.
    RecordCache cache(16, 1 << 20);
    for (int round = 0; round < 2; ++round)
        for (int width = 10; width < 100; ++width) {
            SCOPED_TRACE(width);
            EXPECT_EQ(cache.Get(RecordText(width))->record.width, width);
        }
    const auto kept = cache.Get(RecordText(42));
    EXPECT_EQ(cache.Get(RecordText(42)), kept);
    // 24 has the bytes of 42 in another order.
    EXPECT_NE(cache.Get(RecordText(24)), kept);
    EXPECT_EQ(cache.Get(RecordText(24))->record.width, 24);
}

TEST(RecordCache, SharedByManyThreads) {
    // Five texts compete for three places, so the threads keep evicting records that others may be
    // reading.
    RecordCache cache(3, 1 << 20);
    std::vector<std::thread> threads;
    std::vector<int> widths(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&cache, &widths, t] {
            int sum = 0;
            for (int i = 0; i < 500; ++i) sum += cache.Get(RecordText(i % 5))->record.width;
            // Each thread writes its own element, so the vector needs no lock; it is read after
            // the joins.
            widths[t] = sum;
        });
    for (auto& thread : threads) thread.join();
    for (int sum : widths) EXPECT_EQ(sum, 100 * (0 + 1 + 2 + 3 + 4));
}

}  // namespace
