// Decoding files whose cost is out of proportion to their bytes, each in a fresh process (first
// visits) so that its peak memory is its own: a 1-bit PNG of 8192 × 8192 pixels (some 8 KB) on both
// roads, plain and interlaced, against the 256 MiB of its pixels; and a progressive JPEG of every
// valid scan (2,090 for a colour picture of 1024 × 1024, some 370 KB), beside the same picture in
// libjpeg's own 10 scans. Counters: peak_MiB (PNGs), what the process's peak resident memory grew
// by while decoding.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/incremental_image_source.h"
#include "Platform/testing/image_makers.h"
#include "first_visit.h"

namespace {

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Seconds and peak growth of `decode`, which answers whether it made an image (a third figure).
template <class Decode>
std::vector<double> measured(Decode&& decode) {
    const double before = peakMiB();
    const auto start = std::chrono::steady_clock::now();
    const bool made = decode();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, peakMiB() - before, made ? 1.0 : 0.0};
}

std::vector<std::uint8_t> made(const std::string& kind) {
    if (kind == "png") return plat::testing::makeOneBitPng(8192, 8192);
    if (kind == "png-interlaced") return plat::testing::makeOneBitPng(8192, 8192, true);
    return plat::testing::makeProgressiveJpeg(1024, 1024, 3, kind == "jpeg-every-scan" ? 2090 : 10);
}

// The file is made in the parent and read back by the child, so that making it (libjpeg holds a
// progressive picture's coefficients while it writes) counts in no peak.
std::string writtenFile(const std::string& kind) {
    const std::string path = (std::filesystem::temp_directory_path() / ("kivo_bench_" + kind)).string();
    const auto bytes = made(kind);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::uint8_t> file(const std::vector<std::string>& a) {
    std::ifstream in(a.at(0), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const bool imageVisits = first_visit::add("decode-whole",
                                          [](const std::vector<std::string>& a) {
                                              const auto bytes = file(a);
                                              return measured([&] { return plat::Image::decode(bytes) != nullptr; });
                                          }) &&
                         first_visit::add("decode-incremental", [](const std::vector<std::string>& a) {
                             const auto bytes = file(a);
                             return measured([&] {
                                 // As a download arrives: pieces of 64 KiB, the partial image looked at after each.
                                 plat::IncrementalImageSource source;
                                 constexpr std::size_t Piece = 64 * 1024;
                                 for (std::size_t at = 0; at < bytes.size(); at += Piece) {
                                     source.append(std::span(bytes).subspan(at, std::min(Piece, bytes.size() - at)),
                                                   at + Piece >= bytes.size());
                                     benchmark::DoNotOptimize(source.image());
                                 }
                                 return source.completeImage() != nullptr;
                             });
                         });

void decodeOnce(benchmark::State& state, const char* job, const char* kind) {
    const std::string path = writtenFile(kind);
    std::vector<double> figures;
    for (auto _ : state) {
        figures = first_visit::run(job, {path});
        state.SetIterationTime(figures.at(0));
    }
    // A spawned process starts with its parent's peak (Linux keeps it across exec): only a decoding
    // that goes far past it, as the PNGs' do, shows its own.
    if (std::string(kind).rfind("png", 0) == 0) state.counters["peak_MiB"] = figures.at(1);
    state.counters["image"] = figures.at(2);
    std::filesystem::remove(path);
}

const bool registered = [] {
    const struct {
        const char* name;
        const char* job;
        const char* kind;
    } cases[] = {
        {"decodeOnce/whole_png", "decode-whole", "png"},
        {"decodeOnce/incremental_png", "decode-incremental", "png"},
        {"decodeOnce/whole_png_interlaced", "decode-whole", "png-interlaced"},
        {"decodeOnce/incremental_png_interlaced", "decode-incremental", "png-interlaced"},
        {"decodeOnce/whole_jpeg_ten_scans", "decode-whole", "jpeg-ten-scans"},
        {"decodeOnce/whole_jpeg_every_scan", "decode-whole", "jpeg-every-scan"},
        {"decodeOnce/incremental_jpeg_every_scan", "decode-incremental", "jpeg-every-scan"},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, decodeOnce, c.job, c.kind)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
