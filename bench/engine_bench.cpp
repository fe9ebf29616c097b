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

void ThroughEngine(benchmark::State& state, const orva::bench::Receipt& fixture) {
    Scratch();
    size_t length = 0;
    for (auto _ : state) {
        orva_pos_result* result = nullptr;
        if (orva_pos_render(fixture.record.data(), fixture.record.size(), fixture.data.data(), fixture.data.size(),
                            nullptr, &result) != 0)
            state.SkipWithError("orva_pos_render failed");
        benchmark::DoNotOptimize(orva_pos_result_bytes(result, &length));
        orva_pos_result_free(result);
    }
    state.counters["bytes"] = double(length);
}

void BM_GetCommandWithRules(benchmark::State& state) {
    ThroughGetCommand(state, orva::bench::MakeReceipt(int(state.range(0)), true));
}
BENCHMARK(BM_GetCommandWithRules)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_EngineWithRules(benchmark::State& state) {
    ThroughEngine(state, orva::bench::MakeReceipt(int(state.range(0)), true));
}
BENCHMARK(BM_EngineWithRules)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
