// The engine against get_command on the same receipts: the record and data
// from memory, raw bytes into a result object, against the stored record
// file, the parse log and the hexadecimal text. Both through the built
// libraries and their public headers; the rules' lines are dropped by both
// (ORVA_POS_RULE_OUTPUT=off for get_command).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "orva_pos.h"
#include "orva_pos_sdk.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("orva-engine-bench-" + std::to_string(::getpid()));
        fs::create_directories(path / "pos_sdk_temp");
        fs::current_path(path);
        setenv("ORVA_POS_RULE_OUTPUT", "off", 1);
        return path;
    }();
    return dir;
}

void ThroughGetCommand(benchmark::State& state, const orva::bench::Receipt& fixture) {
    const std::string name = "bench" + std::to_string(state.range(0));
    std::ofstream(Scratch() / "pos_sdk_temp" / (name + "#"), std::ios::binary) << fixture.record;
    std::vector<char> out(1 << 24);
    for (auto _ : state) {
        if (get_command(name.c_str(), fixture.data.data(), int(fixture.data.size()), "", out.data(), int(out.size())) != 0)
            state.SkipWithError("get_command failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(std::strlen(out.data()) / 3);
}

// printer: a printer profile, or null for the library's own bytes.
void ThroughEngine(benchmark::State& state, const orva::bench::Receipt& fixture, const char* printer = nullptr) {
    Scratch();
    orva_pos_options* options = orva_pos_options_new();
    if (printer != nullptr && orva_pos_options_set_printer(options, printer) != 0) state.SkipWithError("no such printer");
    size_t length = 0;
    for (auto _ : state) {
        orva_pos_result* result = nullptr;
        if (orva_pos_render(fixture.record.data(), fixture.record.size(), fixture.data.data(), fixture.data.size(),
                            options, &result) != 0)
            state.SkipWithError("orva_pos_render failed");
        benchmark::DoNotOptimize(orva_pos_result_bytes(result, &length));
        orva_pos_result_free(result);
    }
    state.counters["bytes"] = double(length);
    orva_pos_options_free(options);
}

void BM_GetCommandWithRules(benchmark::State& state) {
    ThroughGetCommand(state, orva::bench::MakeReceipt(int(state.range(0)), true));
}
BENCHMARK(BM_GetCommandWithRules)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_EngineWithRules(benchmark::State& state) {
    ThroughEngine(state, orva::bench::MakeReceipt(int(state.range(0)), true));
}
BENCHMARK(BM_EngineWithRules)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// The receipt of 10 rows under printer profiles: the run splitting must not
// slow a receipt whose text one table holds, and the bytes show what the
// commands left out (the modes in force) save. Chinese under "epson" is
// Kanji where Shift_JIS has it.
const orva::bench::ReceiptTexts* TextsOf(int64_t set) {
    static const orva::bench::ReceiptTexts* const kSets[] = {&orva::bench::kChineseTexts, &orva::bench::kEuropeanTexts,
                                                             &orva::bench::kMixedTexts};
    return kSets[set];
}
void BM_EnginePrinter(benchmark::State& state, const char* printer) {
    const auto fixture = orva::bench::MakeReceipt(10, true, nullptr, *TextsOf(state.range(0)));
    ThroughEngine(state, fixture, printer);
}
// Argument: 0 Chinese, 1 European, 2 mixed scripts.
BENCHMARK_CAPTURE(BM_EnginePrinter, none, nullptr)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EnginePrinter, classic, "classic")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EnginePrinter, epson, "epson")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EnginePrinter, pos_80, "pos-80")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One drawn line: the European receipt under "epson" with its closing line
// in Arabic (shaped and drawn as a raster) or in Latin letters (printer
// text). Warm: the same record again, its drawn lines kept with it. First:
// a record not seen before at each call (its shop name numbered), so the
// line is shaped and drawn every time.
orva::bench::ReceiptTexts ClosingLine(const char* thanks) {
    orva::bench::ReceiptTexts texts = orva::bench::kEuropeanTexts;
    texts.thanks = thanks;
    return texts;
}
const char* const kDrawnThanks = "شكرا لزيارتكم، نراكم قريبا";
const char* const kPrinterThanks = "Merci de votre visite, a bientot";

void BM_EngineOneLine(benchmark::State& state, const char* thanks) {
    ThroughEngine(state, orva::bench::MakeReceipt(10, true, nullptr, ClosingLine(thanks)), "epson");
}
BENCHMARK_CAPTURE(BM_EngineOneLine, drawn_warm, kDrawnThanks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineOneLine, printer_text_warm, kPrinterThanks)->Unit(benchmark::kMicrosecond);

void BM_EngineOneLineFirst(benchmark::State& state, const char* thanks) {
    Scratch();
    // More records than the cache keeps, each rendered in turn.
    constexpr int kRecords = 64;
    std::vector<std::string> shops;
    std::vector<orva::bench::Receipt> fixtures;
    for (int i = 0; i < kRecords; ++i) shops.push_back("Café Müller " + std::to_string(i));
    for (int i = 0; i < kRecords; ++i) {
        orva::bench::ReceiptTexts texts = ClosingLine(thanks);
        texts.shop = shops[size_t(i)].c_str();
        fixtures.push_back(orva::bench::MakeReceipt(10, true, nullptr, texts));
    }
    orva_pos_options* options = orva_pos_options_new();
    if (orva_pos_options_set_printer(options, "epson") != 0) state.SkipWithError("no such printer");
    size_t next = 0;
    for (auto _ : state) {
        const orva::bench::Receipt& fixture = fixtures[next++ % fixtures.size()];
        orva_pos_result* result = nullptr;
        if (orva_pos_render(fixture.record.data(), fixture.record.size(), fixture.data.data(), fixture.data.size(),
                            options, &result) != 0)
            state.SkipWithError("orva_pos_render failed");
        orva_pos_result_free(result);
    }
    orva_pos_options_free(options);
}
BENCHMARK_CAPTURE(BM_EngineOneLineFirst, drawn, kDrawnThanks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineOneLineFirst, printer_text, kPrinterThanks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
