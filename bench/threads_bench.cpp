// Rendering across threads and the file work of one get_command call:
// renders per second of the warm 10-row receipt with 1 to 16 threads, each
// thread with its own buffer; one run-time log line, alone and from 16
// threads at once, and the eight lines of a receipt's call gathered and
// written as one; one parse-log record; reading the stored record. The floor of the file calls
// (plain stdio, no library) is BM_FloorCallFiles of the render benchmark.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "quiet_run.h"
#include "log/call_lines.h"
#include "log/easy_log.h"
#include "orva_pos_sdk.h"
#include "platform/file_io.h"
#include "sdk/parse_log.h"

namespace {

namespace fs = std::filesystem;

// The receipt stored once in pos_sdk_temp of a scratch directory that
// becomes the current one; every thread renders the same record.
struct Stored {
    fs::path dir;
    orva::bench::Receipt receipt;
};

const Stored& Fixture() {
    static const Stored stored = [] {
        Stored made;
        made.dir = fs::temp_directory_path() / ("orva-threads-bench-" + std::to_string(::getpid()));
        fs::create_directories(made.dir / "pos_sdk_temp");
        fs::current_path(made.dir);
        made.receipt = orva::bench::MakeReceipt(10, false);
        std::ofstream(made.dir / "pos_sdk_temp" / "threads#", std::ios::binary) << made.receipt.record;
        return made;
    }();
    return stored;
}

// Renders per second (items_per_second) over all threads, measured in wall time.
void BM_ThreadsReceipt(benchmark::State& state) {
    const Stored& fixture = Fixture();
    std::vector<char> out(1 << 20);
    for (auto _ : state) {
        const int status = get_command("threads", fixture.receipt.data.data(), int(fixture.receipt.data.size()), "",
                                       out.data(), int(out.size()));
        if (status != 0) state.SkipWithError("get_command failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreadsReceipt)->ThreadRange(1, 16)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One line of the run-time log as a rendering writes it (a trace line with
// its source location), per thread.
void BM_LogLine(benchmark::State& state) {
    Fixture();
    orva::EasyLog* log = orva::EasyLog::GetInstance();
    for (auto _ : state) log->Log(orva::kLogDebug, "%s (parse_esc : parseEsc : 120 )", "");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine)->Threads(1)->Threads(16)->UseRealTime();

// The eight lines a receipt's get_command call writes (seven trace lines and
// a finding's WARN line), gathered as the call gathers them and written
// with one write; per thread, items are calls.
void BM_CallLines(benchmark::State& state) {
    Fixture();
    orva::EasyLog* log = orva::EasyLog::GetInstance();
    for (auto _ : state) {
        const orva::CallLines call;
        for (int i = 0; i < 7; ++i) log->Log(orva::kLogDebug, "%s (parse : parseEsc : 150 )", "");
        log->Log(orva::kLogWarn, "get_command threads#: error element.member_missing key k at innerJson[0]: %s",
                 "the element is left out: it lacks the member \"title\"; add it");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallLines)->Threads(1)->Threads(16)->UseRealTime();

// One parse-log record of the receipt's data, as get_command appends it.
void BM_ParseLogRecord(benchmark::State& state) {
    const Stored& fixture = Fixture();
    const fs::path workDir = fixture.dir / "pos_sdk_temp";
    for (auto _ : state) orva::sdk::AppendParseLog(workDir, "threads", fixture.receipt.data);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseLogRecord)->Threads(1)->Threads(16)->UseRealTime();

// The stored record read as get_command reads it.
void BM_RecordRead(benchmark::State& state) {
    const Stored& fixture = Fixture();
    const fs::path file = fixture.dir / "pos_sdk_temp" / "threads#";
    for (auto _ : state) {
        auto text = orva::platform::ReadWholeFileUpTo(file, 8u << 20);
        benchmark::DoNotOptimize(text->data());
    }
    state.counters["bytes"] = double(fixture.receipt.record.size());
}
BENCHMARK(BM_RecordRead);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    orva::bench::RunWithoutDiagnostics();
    // The scratch directory and its logs go; the run-time log stays open on a removed file.
    std::error_code ec;
    const fs::path scratch = fs::current_path(ec);
    if (scratch.filename().string().rfind("orva-threads-bench-", 0) == 0) {
        fs::current_path(scratch.parent_path(), ec);
        fs::remove_all(scratch, ec);
    }
    return 0;
}
