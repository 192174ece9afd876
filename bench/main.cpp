// kivo_bench's main: Google Benchmark's, except when the program is run again as the child of a
// first visit (first_visit.h).
#include <benchmark/benchmark.h>

#include "first_visit.h"

int main(int argc, char** argv) {
    if (int code = 0; first_visit::runChild(argc, argv, code)) return code;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
