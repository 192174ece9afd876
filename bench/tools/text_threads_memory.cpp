// Manual stress, not part of the test run: six threads measure 3,000 fixed cases (eight scripts,
// eight families, 4 to 64 points, bold and italic, widths and break modes) in random order and draw
// one in eight, for a given time; the process's resident memory and the allocator's in-use bytes are
// printed every few seconds, and again once every thread has ended.
//
//   kivo_text_threads_memory [SECONDS=60] [THREADS=6] [SEED=1]

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"

namespace {

// One measure input: the styled text, the width it is laid out in and the line-break options.
struct Case {
    plat::AttributedString text;
    double width;
    plat::TextOptions options;
};

std::vector<Case> cases() {
    static const char* texts[] = {"The quick brown fox jumps over the lazy dog", "Съешь же ещё этих мягких французских булок",
                                  "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",          "שלום עולם, זה טקסט בעברית",
                                  "مرحبا بالعالم هذا نص عربي",                  "ქართული ტექსტი და ლათინური",
                                  "Emoji 😀🎉👍🏽 ok",                           "Ünïcödé Åccénts çà et là ∑∫√"};
    static const char* families[] = {"Helvetica", "Times", "Courier", "Georgia", "serif", "monospace", "Menlo", "Verdana"};
    static const plat::LineBreakMode modes[] = {plat::LineBreakMode::WordWrap, plat::LineBreakMode::CharWrap,
                                                plat::LineBreakMode::Clip, plat::LineBreakMode::TruncateTail,
                                                plat::LineBreakMode::TruncateMiddle};
    // A fixed seed makes the 3,000 cases the same on every run; the SEED argument only changes the
    // order in which threads pick them.
    std::mt19937 rng(104);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<Case> out;
    for (int i = 0; i < 3000; ++i) {
        // pick(601) gives 0 to 600, so sizes run from 4.0 to 64.0 points in steps of a tenth: 137
        // gives 17.7.
        const double size = 4 + static_cast<double>(pick(601)) / 10;
        const plat::Font font(families[pick(std::size(families))], size, pick(2) ? plat::FontWeight::Bold : plat::FontWeight::Regular,
                              pick(2) ? plat::FontTraitItalic : plat::FontTraitNone);
        Case c{plat::AttributedString(texts[pick(std::size(texts))], font, plat::Color::black()), 0, {}};
        c.options.lineBreak = modes[pick(std::size(modes))];
        // One case in three gets an unbounded width of 1e9; the rest get 30 to 429.
        c.width = pick(3) == 0 ? 1e9 : static_cast<double>(30 + pick(400));
        out.push_back(std::move(c));
    }
    return out;
}

// The second field of /proc/self/statm is the resident page count; times the page size, 25,000
// pages of 4,096 bytes read as 102.4 MB. An unreadable file leaves it at 0.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void report(double seconds, long measures) {
    // The glibc counters: uordblks is the bytes in allocated heap chunks, hblkhd the bytes in
    // blocks mapped on their own.
    const struct mallinfo2 m = mallinfo2();
    std::printf("%7.1f s  resident %8.1f MB  in use %8.1f MB (+ %6.1f MB mapped)  measures %ld\n", seconds, residentMB(),
                static_cast<double>(m.uordblks) / 1e6, static_cast<double>(m.hblkhd) / 1e6, measures);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such a SECONDS prints no periodic report and
    // stops the threads at once.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int threadCount = argc > 2 ? std::atoi(argv[2]) : 6;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    const std::vector<Case> all = cases();
    std::atomic<bool> stop{false};
    std::atomic<long> measures{0};
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    report(0, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            // Each thread gets its own stream from the seed and its index, so threads do not
            // repeat one another's order.
            std::mt19937 rng(seed * 7919 + static_cast<unsigned>(t));
            while (!stop.load(std::memory_order_relaxed)) {
                const Case& c = all[rng() % all.size()];
                (void)plat::measureText(c.text, c.width, c.options);
                measures.fetch_add(1, std::memory_order_relaxed);
                // One measure in eight also draws into a new 200 by 80 image that is freed at the
                // end of the block.
                if (rng() % 8 == 0) {
                    plat::ImageContext image(plat::Size{200, 80}, 1, true);
                    image.context().drawText(c.text, plat::Rect(2, 2, 196, 76), c.options);
                }
            }
        });
    // Sleeping until fixed offsets from start keeps report times from drifting; SECONDS=12 reports
    // at 5 and 10 s, then stops the threads at about 10 s.
    for (int s = 5; s <= seconds; s += 5) {
        std::this_thread::sleep_until(start + std::chrono::seconds(s));
        report(elapsed(), measures.load());
    }
    stop = true;
    for (auto& thread : threads) thread.join();
    std::printf("every thread ended:\n");
    report(elapsed(), measures.load());
    // A second report two seconds after the joins shows memory given back later rather than when
    // the threads ended.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    report(elapsed(), measures.load());
    return 0;
}
