// Rendering speed through get_command (hexadecimal text included) and through
// the renderer alone, with floors measured in the same binary: parsing the
// documents with cJSON, copying the result, a table-based hexadecimal encoding.
#include <benchmark/benchmark.h>

#include <cjson/cJSON.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "quiet_run.h"
#include "fixtures/base64_text.h"
#include "orva_pos_sdk.h"
#include "render/receipt/parse_esc.h"
#include "model/json.h"
#include "model/template_record.h"
#include "platform/code_page.h"
#include "render/parse_template.h"
#include "render/record_cache.h"
#include "sdk/hex_text.h"

namespace {

namespace fs = std::filesystem;

// Every benchmark works in one scratch directory holding pos_sdk_temp.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("orva-bench-" + std::to_string(::getpid()));
        fs::create_directories(path / "pos_sdk_temp");
        fs::current_path(path);
        return path;
    }();
    return dir;
}

void Store(const std::string& name, const std::string& record) {
    std::ofstream(Scratch() / "pos_sdk_temp" / name, std::ios::binary) << record;
}

void RenderThroughExports(benchmark::State& state, const std::string& name, const orva::bench::Receipt& fixture) {
    Store(name + "#", fixture.record);
    std::vector<char> out(1 << 24);
    size_t length = 0;
    for (auto _ : state) {
        int status = get_command(name.c_str(), fixture.data.data(), int(fixture.data.size()), "", out.data(),
                                 int(out.size()));
        if (status != 0) state.SkipWithError("get_command failed");
        benchmark::DoNotOptimize(out.data());
        length = std::strlen(out.data());
    }
    state.counters["bytes"] = double(length / 3);
}

void BM_Receipt(benchmark::State& state) {
    RenderThroughExports(state, "receipt" + std::to_string(state.range(0)),
                         orva::bench::MakeReceipt(int(state.range(0)), false));
}
BENCHMARK(BM_Receipt)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// The 10-row receipt with the 384 x 128 test logo printed first, across the
// 72 mm of 80 mm paper; beside BM_Receipt/10, its reference.
orva::bench::FirstElement Logo() {
    std::ifstream file(ORVA_BENCH_LOGO, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return {orva::bench::Element(0, "first", "Image", "default",
                                 "\"value\":\"" + orva::testing::PngDataUrl(png) + "\""),
            orva::bench::Style("\"align\":1")};
}

void BM_ReceiptWithLogo(benchmark::State& state) {
    const orva::bench::FirstElement logo = Logo();
    RenderThroughExports(state, "logo", orva::bench::MakeReceipt(10, false, &logo));
}
BENCHMARK(BM_ReceiptWithLogo)->Unit(benchmark::kMicrosecond);

// The 10-row receipt in a record of some 212 KB: an element of a type that
// prints nothing carries a picture of 200 KB of base64; beside BM_Receipt/10.
void BM_ReceiptLargeRecord(benchmark::State& state) {
    std::vector<uint8_t> filler(150 * 1024);
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = uint8_t(i * 2654435761u >> 13);
    const orva::bench::FirstElement unprinted{
        orva::bench::Element(0, "first", "Sticker", "default",
                             "\"value\":\"" + orva::testing::PngDataUrl(filler) + "\""),
        orva::bench::Style()};
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(10, false, &unprinted);
    state.counters["record_bytes"] = double(fixture.record.size());
    RenderThroughExports(state, "large", fixture);
}
BENCHMARK(BM_ReceiptLargeRecord)->Unit(benchmark::kMicrosecond);

void BM_ReceiptWithRules(benchmark::State& state) {
    RenderThroughExports(state, "rules" + std::to_string(state.range(0)),
                         orva::bench::MakeReceipt(int(state.range(0)), true));
}
BENCHMARK(BM_ReceiptWithRules)->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The receipt of 10 rows from records the process has not seen: 64 stored
// records that differ in one member, rendered in turn, so every call misses
// the record cache of sixteen and parses its record.
void BM_ReceiptNewRecord(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(int(state.range(0)), false);
    constexpr int kRecords = 64;
    for (int i = 0; i < kRecords; ++i)
        Store("fresh" + std::to_string(i) + "#", "{\"variant\":" + std::to_string(i) + "," + fixture.record.substr(1));
    std::vector<char> out(1 << 24);
    int next = 0;
    for (auto _ : state) {
        const std::string group = "fresh" + std::to_string(next);
        next = (next + 1) % kRecords;
        int status = get_command(group.c_str(), fixture.data.data(), int(fixture.data.size()), "", out.data(),
                                 int(out.size()));
        if (status != 0) state.SkipWithError("get_command failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReceiptNewRecord)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_Label(benchmark::State& state) { RenderThroughExports(state, "label", orva::bench::MakeLabel()); }
BENCHMARK(BM_Label)->Unit(benchmark::kMicrosecond);

// The renderer alone: no files, no hexadecimal text, a code page that copies.
void BM_ReceiptRendererAlone(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(int(state.range(0)), false);
    orva::model::TemplateRecord record;
    orva::model::ParseTemplateRecord(fixture.record, record);
    orva::RenderContext context;
    context.utf8ToAnsi = [](const std::string& text) { return text; };
    context.log = [](int, const std::string&) {};
    context.epochSeconds = [] { return int64_t(0); };
    for (auto _ : state) {
        // The documents are parsed in every round, as get_command parses a record it has not seen.
        const orva::model::Json layout = orva::model::Parse(record.layout);
        const orva::model::Json style = orva::model::Parse(record.style);
        const orva::model::Json data = orva::model::Parse(fixture.data);
        orva::Bytes bytes = orva::parseEsc(layout.get(), style.get(), data.get(), 80, context);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReceiptRendererAlone)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// The warm 10-row receipt rendered from its parsed record with the printer's
// code page, no files and no hexadecimal text: without a findings sink (0)
// and with one, as get_command has (1). The receipt gives no findings, so
// the difference is what looking for them costs.
void BM_ReceiptFindingsSink(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(10, false);
    const std::shared_ptr<const orva::ParsedRecord> parsed = orva::ParseRecord(fixture.record);
    std::vector<orva::Finding> findings;
    orva::RenderContext context;
    context.utf8ToAnsi = orva::platform::PrinterTextConverter();
    context.log = [](int, const std::string&) {};
    context.epochSeconds = [] { return int64_t(0); };
    if (state.range(0) != 0) {
        context.checkedUtf8ToAnsi = orva::platform::CheckedPrinterTextConverter();
        context.findings = [&findings](orva::Finding finding) { findings.push_back(std::move(finding)); };
    }
    orva::Bytes bytes;
    for (auto _ : state) {
        if (orva::parse_template(*parsed, fixture.data, context, bytes) != 0) state.SkipWithError("rendering failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["findings"] = double(findings.size());
}
BENCHMARK(BM_ReceiptFindingsSink)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Floor: the file work that every get_command call does whatever it renders,
// with plain stdio: the parse log's size checked and its record appended
// (open, append, close), seven run-time log lines each written and flushed,
// the record file's size checked and the file read.
void BM_FloorCallFiles(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(10, false);
    const fs::path dir = Scratch() / "pos_sdk_temp";
    Store("floor#", fixture.record);
    std::FILE* log = std::fopen((dir / "floor_log.log").c_str(), "ab");
    const std::string line = "[2026-12-22 12:30:00 DEBUG]  (parse : parseEsc : 120 )\r\n";
    std::vector<char> chunk(65536);
    for (auto _ : state) {
        std::error_code ec;
        benchmark::DoNotOptimize(fs::file_size(dir / "floor_parse.log", ec));
        if (std::FILE* parseLog = std::fopen((dir / "floor_parse.log").c_str(), "ab+")) {
            std::fwrite(fixture.data.data(), 1, fixture.data.size(), parseLog);
            std::fclose(parseLog);
        }
        for (int i = 0; i < 7; ++i) {
            std::fwrite(line.data(), 1, line.size(), log);
            std::fflush(log);
        }
        benchmark::DoNotOptimize(fs::file_size(dir / "floor#", ec));
        std::string record;
        if (std::FILE* file = std::fopen((dir / "floor#").c_str(), "rb")) {
            for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) record.append(chunk.data(), got);
            std::fclose(file);
        }
        benchmark::DoNotOptimize(record.data());
    }
    std::fclose(log);
}
BENCHMARK(BM_FloorCallFiles)->Unit(benchmark::kMicrosecond);

// Floor of the warm 10-row receipt (BM_Receipt/10): the file work above,
// parsing its data, emitting its very command bytes and writing them as
// hexadecimal text from a table.
void BM_FloorWarmReceipt(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(10, false);
    const fs::path dir = Scratch() / "pos_sdk_temp";
    Store("floorwarm#", fixture.record);
    std::vector<char> out(1 << 20);
    if (get_command("floorwarm", fixture.data.data(), int(fixture.data.size()), "", out.data(), int(out.size())) != 0)
        state.SkipWithError("get_command failed");
    std::vector<uint8_t> command;
    for (const char* p = out.data(); p[0] != '\0' && p[1] != '\0'; p += 3)
        command.push_back(uint8_t(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    std::FILE* log = std::fopen((dir / "floorwarm_log.log").c_str(), "ab");
    const std::string line = "[2026-12-22 12:30:00 DEBUG]  (parse : parseEsc : 120 )\r\n";
    std::vector<char> chunk(65536);
    static const char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 4>, 256> byteTexts{};
    for (size_t byte = 0; byte < byteTexts.size(); ++byte) byteTexts[byte] = {kDigits[byte >> 4], kDigits[byte & 15], ' ', 0};
    for (auto _ : state) {
        std::error_code ec;
        benchmark::DoNotOptimize(fs::file_size(dir / "floorwarm_parse.log", ec));
        if (std::FILE* parseLog = std::fopen((dir / "floorwarm_parse.log").c_str(), "ab+")) {
            std::fwrite(fixture.data.data(), 1, fixture.data.size(), parseLog);
            std::fclose(parseLog);
        }
        for (int i = 0; i < 7; ++i) {
            std::fwrite(line.data(), 1, line.size(), log);
            std::fflush(log);
        }
        benchmark::DoNotOptimize(fs::file_size(dir / "floorwarm#", ec));
        std::string record;
        if (std::FILE* file = std::fopen((dir / "floorwarm#").c_str(), "rb")) {
            for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) record.append(chunk.data(), got);
            std::fclose(file);
        }
        cJSON* data = cJSON_Parse(fixture.data.c_str());
        benchmark::DoNotOptimize(data);
        std::vector<uint8_t> emitted;
        emitted.insert(emitted.end(), command.begin(), command.end());
        char* p = out.data();
        for (uint8_t byte : emitted) {
            std::memcpy(p, byteTexts[byte].data(), 4);  // "XY " and a spare byte the next text overwrites
            p += 3;
        }
        *p = '\0';
        benchmark::DoNotOptimize(out.data());
        cJSON_Delete(data);
    }
    std::fclose(log);
    state.counters["bytes"] = double(command.size());
}
BENCHMARK(BM_FloorWarmReceipt)->Unit(benchmark::kMicrosecond);

// Floor: cJSON parsing the record, its layout and style documents, and the data.
void BM_FloorParseDocuments(benchmark::State& state) {
    const orva::bench::Receipt fixture = orva::bench::MakeReceipt(int(state.range(0)), false);
    orva::model::TemplateRecord record;
    orva::model::ParseTemplateRecord(fixture.record, record);
    for (auto _ : state) {
        for (const std::string* text : {&fixture.record, static_cast<const std::string*>(&record.layout),
                                        static_cast<const std::string*>(&record.style), &fixture.data}) {
            cJSON* parsed = cJSON_Parse(text->c_str());
            benchmark::DoNotOptimize(parsed);
            cJSON_Delete(parsed);
        }
    }
    state.counters["record_bytes"] = double(fixture.record.size());
}
BENCHMARK(BM_FloorParseDocuments)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> SixtyFourKilobytes() {
    std::vector<uint8_t> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131 + 7);
    return bytes;
}

// The hexadecimal text get_command writes, for 64 KB of command bytes.
void BM_HexOutput64K(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SixtyFourKilobytes();
    std::vector<char> out(bytes.size() * 3 + 1);
    for (auto _ : state) {
        orva::sdk::WriteHexText(bytes.data(), bytes.size(), out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_HexOutput64K);

// Floor: copying the finished text.
void BM_FloorMemcpy(benchmark::State& state) {
    const std::vector<char> text(64 * 1024 * 3 + 1, 'A');
    std::vector<char> out(text.size());
    for (auto _ : state) {
        std::memcpy(out.data(), text.data(), text.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_FloorMemcpy);

// Floor: a plain table-based hexadecimal encoding of the same bytes.
void BM_FloorHexTable(benchmark::State& state) {
    const std::vector<uint8_t> bytes = SixtyFourKilobytes();
    std::vector<char> out(bytes.size() * 3 + 1);
    static const char kDigits[] = "0123456789ABCDEF";
    for (auto _ : state) {
        char* p = out.data();
        for (uint8_t byte : bytes) {
            p[0] = kDigits[byte >> 4];
            p[1] = kDigits[byte & 15];
            p[2] = ' ';
            p += 3;
        }
        *p = '\0';
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_FloorHexTable);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    orva::bench::RunWithoutDiagnostics();
    return 0;
}
