// The one main of cc_bench: every file in bench/ only registers its benchmarks. Run as
// `cc_bench --startup-child=NAME DIR`, it is instead one of the start-up benchmark's fresh processes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "startup_child.h"

int main(int argc, char** argv) {
    constexpr const char* kChild = "--startup-child=";
    if (argc == 3 && std::strncmp(argv[1], kChild, std::strlen(kChild)) == 0)
        return bench::RunStartUpChild(argv[1] + std::strlen(kChild), argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
