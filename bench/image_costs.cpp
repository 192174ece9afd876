// What images cost as a download brings them, each in a fresh process (first visits) so that its time
// and peak memory are its own; the files are made by another fresh process, so the parent's peak
// stays low and every child's peak shows.
//
// imagePieces/<side>/<piece bytes>/<caller>: a PNG of side × side pixels (a striped picture: 21, 83 and
// 321 KB) fed to an incremental source in pieces, the image asked for after every piece by a caller
// that lets go of it first (as the chart's image annotation asks), by one that keeps each image, or
// not at all. Counters: pieces, peak_MiB (what the peak resident memory grew by) and picture_MiB
// (the picture's own pixels).
//
// jpegScans/<side>/<kind>: a JPEG of side × side pixels, colour or grey, decoded whole: a picture
// written with libjpeg's own progression (10 scans, 6 for grey), and files of a few kilobytes whose
// header claims that size, of the most scans the scan-blocks bound lets such a picture have (18, 16
// for grey) and of 255 (refused once its scans have walked 16 passes over the picture). Counter:
// image (1 when it decoded).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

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

std::vector<std::uint8_t> stripedPng(int side) {
    plat::Image picture(side, side);
    std::uint32_t* pixels = picture.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(side); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(side); ++x)
            pixels[y * static_cast<std::size_t>(side) + x] = 0xff000000u | static_cast<std::uint32_t>((x / 64 + y) % 7) * 0x242424u;
    return picture.encodePNG();
}

std::vector<std::uint8_t> made(const std::string& kind, int side) {
    if (kind == "png") return stripedPng(side);
    const int components = kind.starts_with("grey") ? 1 : 3;
    if (kind.ends_with("libjpeg")) return plat::testing::makeJpeg(side, side, components, plat::testing::libjpegProgression(components));
    const std::size_t scans = kind.ends_with("255-scans") ? 255 : components == 1 ? 16 : 18;
    return plat::testing::claimingSize(plat::testing::makeProgressiveJpeg(16, 16, components, scans), side, side);
}

std::vector<std::uint8_t> file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const bool jobs =
    first_visit::add("image-file",
                     [](const std::vector<std::string>& a) {
                         const auto bytes = made(a.at(1), std::stoi(a.at(2)));
                         std::ofstream(a.at(0), std::ios::binary)
                             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                         return std::vector<double>{static_cast<double>(bytes.size())};
                     }) &&
    first_visit::add("image-pieces",
                     [](const std::vector<std::string>& a) {
                         const auto bytes = file(a.at(0));
                         const std::size_t piece = std::stoul(a.at(1));
                         const std::string caller = a.at(2);
                         const double before = peakMiB();
                         const auto start = std::chrono::steady_clock::now();
                         plat::IncrementalImageSource source;
                         std::shared_ptr<plat::Image> shown;
                         for (std::size_t at = 0; at < bytes.size(); at += piece) {
                             source.append(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)), at + piece >= bytes.size());
                             if (caller == "none") continue;
                             if (caller == "lets-go") shown.reset();
                             shown = source.image();
                             benchmark::DoNotOptimize(shown);
                         }
                         const bool whole = source.completeImage() != nullptr;
                         const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                         return std::vector<double>{seconds, peakMiB() - before, whole ? 1.0 : 0.0};
                     }) &&
    first_visit::add("jpeg-whole", [](const std::vector<std::string>& a) {
        const auto bytes = file(a.at(0));
        const auto start = std::chrono::steady_clock::now();
        const bool made = plat::Image::decode(bytes) != nullptr;
        return std::vector<double>{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), made ? 1.0 : 0.0};
    });

std::string writtenFile(const std::string& kind, int side) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kivo_bench_" + kind + "_" + std::to_string(side) + "_" + std::to_string(::getpid())))
            .string();
    first_visit::run("image-file", {path, kind, std::to_string(side)});
    return path;
}

void imagePieces(benchmark::State& state, int side, std::size_t piece, const char* caller) {
    const std::string path = writtenFile("png", side);
    const auto size = std::filesystem::file_size(path);
    std::vector<double> figures;
    for (auto _ : state) {
        figures = first_visit::run("image-pieces", {path, std::to_string(piece), caller});
        state.SetIterationTime(figures.at(0));
    }
    state.counters["pieces"] = static_cast<double>((size + piece - 1) / piece);
    state.counters["peak_MiB"] = figures.at(1);
    state.counters["picture_MiB"] = static_cast<double>(side) * side * 4 / (1 << 20);
    state.counters["image"] = figures.at(2);
    std::filesystem::remove(path);
}

void jpegScans(benchmark::State& state, int side, const char* kind) {
    const std::string path = writtenFile(kind, side);
    std::vector<double> figures;
    for (auto _ : state) {
        figures = first_visit::run("jpeg-whole", {path});
        state.SetIterationTime(figures.at(0));
    }
    state.counters["image"] = figures.at(1);
    std::filesystem::remove(path);
}

const bool registered = [] {
    for (const int side : {1024, 2048, 4096})
        for (const std::size_t piece : {std::size_t{1024}, std::size_t{256}})
            for (const char* caller : {"none", "lets-go", "keeps"})
                benchmark::RegisterBenchmark(("imagePieces/" + std::to_string(side) + "/" + std::to_string(piece) + "/" + caller).c_str(),
                                             imagePieces, side, piece, caller)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    for (const int side : {2048, 4096, 8192})
        for (const char* kind : {"libjpeg", "18-scans", "255-scans", "grey-libjpeg", "grey-16-scans", "grey-255-scans"})
            benchmark::RegisterBenchmark(("jpegScans/" + std::to_string(side) + "/" + kind).c_str(), jpegScans, side, kind)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
