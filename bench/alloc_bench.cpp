// Allocations of one get_command call: every malloc, calloc and realloc of
// the calling thread counted (operator new, cJSON and ICU allocate through
// them), for the warm receipt of 10 and of 200 rows and for a record not seen
// before. The counter is this program's own: the library allocates as ever.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "quiet_run.h"
#include "orva_pos_sdk.h"

// glibc's own allocator, behind the counting functions below that stand in
// for malloc, calloc and realloc in this process (free is left as it is).
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {
thread_local long tAllocations = 0;  // the calling thread's allocations so far
}  // namespace

extern "C" void* malloc(size_t size) noexcept {
    ++tAllocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept {
    ++tAllocations;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) noexcept {
    ++tAllocations;
    return __libc_realloc(block, size);
}

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("orva-alloc-bench-" + std::to_string(::getpid()));
        fs::create_directories(path / "pos_sdk_temp");
        fs::current_path(path);
        return path;
    }();
    return dir;
}

void Store(const std::string& name, const std::string& record) {
    std::ofstream(Scratch() / "pos_sdk_temp" / name, std::ios::binary) << record;
}

// Renders record names in turn; the counter "allocations" is per call.
void CountAllocations(benchmark::State& state, const std::vector<std::string>& names, const std::string& data) {
    std::vector<char> out(1 << 22);
    long calls = 0;
    long counted = 0;
    size_t next = 0;
    for (auto _ : state) {
        const long before = tAllocations;
        const int status =
            get_command(names[next].c_str(), data.data(), int(data.size()), "", out.data(), int(out.size()));
        counted += tAllocations - before;
        ++calls;
        next = (next + 1) % names.size();
        if (status != 0) state.SkipWithError("get_command failed");
    }
    state.counters["allocations"] = calls > 0 ? double(counted) / double(calls) : 0.0;
}

// The warm receipt of R rows.
void BM_AllocationsReceipt(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(int(state.range(0)), false);
    const std::string name = "alloc" + std::to_string(state.range(0));
    Store(name + "#", fixture.record);
    CountAllocations(state, {name}, fixture.data);
}
BENCHMARK(BM_AllocationsReceipt)->Arg(10)->Arg(200);

// The 10-row receipt from 64 records the cache of sixteen cannot all keep,
// as BM_ReceiptNewRecord of the render benchmark renders it.
void BM_AllocationsNewRecord(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(10, false);
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) {
        names.push_back("allocfresh" + std::to_string(i));
        Store(names.back() + "#", "{\"variant\":" + std::to_string(i) + "," + fixture.record.substr(1));
    }
    CountAllocations(state, names, fixture.data);
}
BENCHMARK(BM_AllocationsNewRecord);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    orva::bench::RunWithoutDiagnostics();
    std::error_code ec;
    fs::current_path(Scratch().parent_path(), ec);
    fs::remove_all(Scratch(), ec);
    return 0;
}
