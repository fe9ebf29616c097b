// The cost of a receipt picture: a 384 x 128 RGBA logo through get_command,
// printed at its own size (384 dots, the 48 mm of 58 mm paper) and scaled to
// 576 dots (the 72 mm of 80 mm paper), against a baseline that only decodes
// the same PNG from memory, resizes it to the printed size and thresholds it
// once. The same record with an element that prints nothing gives the cost of
// the call itself (record, parse log, documents). After the table, the ratios.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <png.h>
#include <opencv2/imgproc.hpp>

#include "fixtures/base64_text.h"
#include "fixtures/logo.h"
#include "orva_pos_sdk.h"
#include "support/receipt_records.h"

namespace {

namespace fs = std::filesystem;

// Every benchmark works in one scratch directory holding pos_sdk_temp.
class Scratch {
public:
    Scratch() : dir_(fs::temp_directory_path() / ("orva-picture-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "pos_sdk_temp");
        fs::current_path(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(dir_, ec);
    }
    void Store(const std::string& name, const std::string& record) const {
        std::ofstream(dir_ / "pos_sdk_temp" / name, std::ios::binary) << record;
    }

private:
    fs::path dir_;
};

// A receipt of one picture element, the logo at the style width 1: the whole printable width.
// With type "Sticker" the record is the same size but its element prints nothing.
std::string PictureRecord(const char* paperWidth, const std::string& picture, const char* type = "Image") {
    const std::string layout = R"([{"id":1,"key":"logo","title":"Logo","type":")" + std::string(type) +
                               R"(","action":"default","value":")" + picture + "\"}]";
    const std::string styles = R"({"logo":{"bold":0,"row_height":"1.2","scale":1,"color":0,"backgroundColor":"#fff",)"
                               R"("align":1,"fontFamily":"SimSun","width":1,"reverse":0}})";
    return orva::testing::Record("ESC", paperWidth, layout, styles);
}

void ThroughGetCommand(benchmark::State& state, const char* group) {
    std::vector<char> out(1 << 20);
    for (auto _ : state) {
        if (get_command(group, "{}", 2, "N", out.data(), int(out.size())) != 0)
            state.SkipWithError("get_command failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The least any encoder does: decode (alpha kept, the cheapest decode of an
// RGBA PNG), one gray conversion, one resize to the printed size, one threshold.
void Baseline(benchmark::State& state, const std::vector<uint8_t>& png, cv::Size printed) {
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_BGRA;
        cv::Mat picture(int(image.height), int(image.width), CV_8UC4);
        png_image_finish_read(&image, nullptr, picture.data, 0, nullptr);
        cv::Mat gray;
        cv::cvtColor(picture, gray, cv::COLOR_BGRA2GRAY);
        cv::Mat dots;
        cv::resize(gray, dots, printed, 0, 0, cv::INTER_LINEAR);
        cv::Mat ink;
        cv::threshold(dots, ink, 220, 255, cv::THRESH_BINARY_INV);
        benchmark::DoNotOptimize(ink.data);
    }
}

// The console table, and the real time of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // A single run's time, replaced by the median when there are repetitions.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                microseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Ratios() const {
        const double unprinted = Time("GetCommand/unprinted");
        std::printf("\n%-36s %12s %12s %8s\n", "median real time", "get_command", "baseline", "ratio");
        for (const char* size : {"384", "576"}) {
            const double total = Time(std::string("GetCommand/") + size);
            const double baseline = Time(std::string("Baseline/") + size);
            auto line = [baseline](const std::string& what, double time) {
                std::printf("%-36s %10.1fus %10.1fus %8.2f\n", what.c_str(), time, baseline,
                            baseline > 0 ? time / baseline : 0.0);
            };
            line(std::string("logo at ") + size + " dots", total);
            line("  the picture element alone", total - unprinted);
        }
        std::printf("(target: at most 1.5; the element alone is the call less the same record unprinted)\n");
    }

private:
    double Time(const std::string& name) const {
        const auto found = microseconds_.find(name);
        return found == microseconds_.end() ? 0.0 : found->second;
    }
    std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const Scratch scratch;
    const std::vector<uint8_t> png = orva::testing::LogoPng();  // 384 x 128 RGBA
    const std::string picture = orva::testing::PngDataUrl(png);
    scratch.Store("P384#N", PictureRecord("58", picture));  // 48 mm: 384 x 128 dots
    scratch.Store("P576#N", PictureRecord("80", picture));  // 72 mm: 576 x 192 dots
    scratch.Store("U#N", PictureRecord("80", picture, "Sticker"));

    auto add = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    add(benchmark::RegisterBenchmark("GetCommand/unprinted", ThroughGetCommand, "U"));
    add(benchmark::RegisterBenchmark("GetCommand/384", ThroughGetCommand, "P384"));
    add(benchmark::RegisterBenchmark("Baseline/384", Baseline, png, cv::Size(384, 128)));
    add(benchmark::RegisterBenchmark("GetCommand/576", ThroughGetCommand, "P576"));
    add(benchmark::RegisterBenchmark("Baseline/576", Baseline, png, cv::Size(576, 192)));

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratios();
    benchmark::Shutdown();
    return 0;
}
