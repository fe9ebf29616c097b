// Running the registered benchmarks with the results on a stream of their
// own: the library writes its rule diagnostics to the process's standard
// output, and those are dropped.
#pragma once

#include <fstream>
#include <iostream>

#include <benchmark/benchmark.h>

namespace orva::bench {

// Runs the benchmarks that benchmark::Initialize selected and shuts the
// library down.
inline void RunWithoutDiagnostics() {
    std::ofstream results("/dev/stdout");
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&results);
    reporter.SetErrorStream(&std::cerr);
    std::cout.rdbuf(nullptr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace orva::bench
