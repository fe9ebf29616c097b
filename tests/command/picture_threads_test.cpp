// Pictures converted on several threads at once come out as on one.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "command/bitmap_commands.h"
#include "command/esc_command.h"
#include "command/raster_image.h"
#include "fixtures/logo.h"

namespace {

using orva::Bytes;

struct Converted {
    Bytes receipt;
    orva::BitmapCommands label;
};

// Runs both print paths from one decoding. The receipt flattens the picture at its own size, while
// the label resizes first and flattens afterwards.
Converted Convert(const Bytes& png) {
    cv::Mat picture = orva::DecodePicture(png);
    cv::Mat dots;
    cv::resize(picture, dots, {300, 100}, 0, 0, cv::INTER_LINEAR);
    const cv::Mat color = orva::FlattenToColor(picture);
    orva::EscCommand esc(80);
    esc.PrintImage(color.ptr<uint8_t>(), color.cols, color.rows, 72, 24);
    return {esc.GetCommand(), orva::MakeBitmapCommands(orva::FlattenToColor(dots), 8, 8)};
}

TEST(PictureThreads, TwoThreadsGiveTheBytesOfOne) {
    const Bytes png = orva::testing::LogoPng();
    const Converted alone = Convert(png);
    // 2 + 8 bytes come before the dots; 72 mm at 8 dots per mm is 576 dots, four to a byte, hence
    // 144 bytes a row, and 24 mm gives 192 rows.
    ASSERT_EQ(alone.receipt.size(), 2 + 8 + 144 * 192u);
    ASSERT_FALSE(alone.label.black.empty());
    ASSERT_FALSE(alone.label.red.empty());

    constexpr int kThreads = 2;
    constexpr int kRounds = 20;
    // Each thread counts in its own element and the vector keeps its size, so no lock is needed;
    // the counts are read only after the joins.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const Converted converted = Convert(png);
                if (converted.receipt != alone.receipt || converted.label.black != alone.label.black ||
                    converted.label.red != alone.label.red)
                    ++mismatches[size_t(t)];
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
