// The cost of drawn text: one line of 48 columns (576 dots, 80 mm paper) of
// Latin, Arabic, Thai and a mixed line, drawn by a painter that has drawn
// nothing yet (every glyph drawn by FreeType, the target being 2 ms) and by
// one that drew the line before (its glyphs kept); the fit of a line of a
// long text; and the painter's making from the fonts fontconfig finds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "command/text_painter.h"
#include "platform/font_files.h"

namespace {

using orva::FontFile;
using orva::PaintStyle;
using orva::TextPainter;

// The system's fonts, found once for every benchmark.
const std::vector<FontFile>& Fonts() {
    static const std::vector<FontFile> fonts = [] {
        std::vector<FontFile> files;
        for (auto& found : orva::platform::FindFonts({}, "").fonts)
            files.push_back({found.path, found.bytes, found.faceIndex});
        return files;
    }();
    return fonts;
}

// 48 columns of each: the width of a receipt's line in font A.
const char* const kLines[] = {
    "Cappuccino grande x2         12.80 EUR  Table 7",
    "\u0642\u0647\u0648\u0629 \u0643\u0628\u064A\u0631\u0629 \u0662 \u00D7 \u0666\u066B\u0664\u0660 "
    "\u0627\u0644\u0645\u062C\u0645\u0648\u0639 \u0661\u0662\u066B\u0668\u0660 \u062F\u064A\u0646\u0627\u0631 "
    "\u0634\u0643\u0631\u0627\u064B \u0644\u0643\u0645",
    "\u0E01\u0E32\u0E41\u0E1F\u0E40\u0E22\u0E47\u0E19 \u0E2A\u0E2D\u0E07\u0E41\u0E01\u0E49\u0E27 "
    "\u0E23\u0E32\u0E04\u0E32 \u0E2B\u0E49\u0E32\u0E2A\u0E34\u0E1A\u0E1A\u0E32\u0E17 \u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13"
    "\u0E17\u0E35\u0E48\u0E43\u0E0A\u0E49\u0E1A\u0E23\u0E34\u0E01\u0E32\u0E23",
    "Total \u05E1\u05D4\u05F4\u05DB 45.50 \u20AA \u0627\u0644\u0645\u062C\u0645\u0648\u0639 \u0928\u092E\u0938\u094D\u0924\u0947 "
    "\u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13 OK",
};
const char* const kNames[] = {"Latin", "Arabic", "Thai", "Mixed"};

void FirstLine(benchmark::State& state) {
    const std::string line = kLines[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        auto painter = std::make_unique<TextPainter>(Fonts(), "fontconfig");
        state.ResumeTiming();
        benchmark::DoNotOptimize(painter->Draw({{line, PaintStyle{}, 0, 576, 0}}, 576));
        state.PauseTiming();
        painter.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstLine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void LineAgain(benchmark::State& state) {
    const std::string line = kLines[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    const TextPainter painter(Fonts(), "fontconfig");
    painter.Draw({{line, PaintStyle{}, 0, 576, 0}}, 576);
    for (auto _ : state) benchmark::DoNotOptimize(painter.Draw({{line, PaintStyle{}, 0, 576, 0}}, 576));
}
BENCHMARK(LineAgain)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A line's head of a text of 1 MiB: bounded by the box, not the text.
void FitOfLongText(benchmark::State& state) {
    std::string text;
    while (text.size() < (size_t(1) << 20)) text += kLines[1] + std::string(" ");
    const TextPainter painter(Fonts(), "fontconfig");
    for (auto _ : state) benchmark::DoNotOptimize(painter.Fit(text, PaintStyle{}, 576));
}
BENCHMARK(FitOfLongText)->Unit(benchmark::kMicrosecond);

void MakePainter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TextPainter(Fonts(), "fontconfig").Empty());
}
BENCHMARK(MakePainter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
