// A fill still owed to the target must reach its pixels before anything is written over them or read
// from them, and never after: a gate writes it as it opens, and a fill that covers it makes it moot.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Platform/graphics/image.h"
#include "graphics/pixel_gate.h"

using namespace plat;
using detail::PixelGate;
using detail::PixelTarget;

namespace {

constexpr int GateW = 9, GateH = 7;
constexpr std::uint32_t Under = 0x80402010u, Owed = 0xff00ff00u, Written = 0xffff0000u;

bool inside(const std::array<int, 4>& box, int x, int y) { return x >= box[0] && x < box[2] && y >= box[1] && y < box[3]; }

// Every pixel: `Written` inside `write`, else `Owed` inside `owed`, else `Under`.
void expectLayers(const Image& image, const std::array<int, 4>& owed, const std::array<int, 4>& write) {
    for (int y = 0; y < GateH; ++y)
        for (int x = 0; x < GateW; ++x) {
            const std::uint32_t want = inside(write, x, y) ? Written : inside(owed, x, y) ? Owed : Under;
            ASSERT_EQ(image.rawPixel(x, y), want) << "at " << x << ", " << y;
        }
}

Image underneath() {
    Image image(GateW, GateH);
    for (int y = 0; y < GateH; ++y)
        for (int x = 0; x < GateW; ++x) image.data()[y * GateW + x] = Under;
    return image;
}

}  // namespace

TEST(PixelGate, WritesTheOwedFillFirstAndOnlyOnce) {
    // Whole rows (written as one run) and a box inside the target; the write inside, across and
    // outside the owed box.
    const std::array<int, 4> owedBoxes[] = {{0, 0, GateW, GateH}, {0, 2, GateW, 5}, {2, 1, 6, 5}};
    const std::array<int, 4> writes[] = {{3, 2, 5, 4}, {1, 0, 8, 2}, {7, 5, 9, 7}};
    for (const auto& owed : owedBoxes)
        for (const auto& write : writes) {
            SCOPED_TRACE(::testing::Message()
                         << "owed from " << owed[0] << "," << owed[1] << " write from " << write[0] << "," << write[1]);
            Image image = underneath();
            PixelTarget target(image);
            target.owe({owed, Owed});
            {
                PixelGate gate(target, write);
                for (int y = write[1]; y < write[3]; ++y)
                    for (int x = write[0]; x < write[2]; ++x) gate.row(y)[x] = Written;
            }
            // Nothing owed is left to land over the write.
            target.settle();
            expectLayers(target.read(), owed, write);
        }
}

TEST(PixelTarget, AnOwedFillIsDroppedOnlyWhenCoveredWhole) {
    const std::array<int, 4> owed{2, 1, 6, 5};
    struct Case {
        std::array<int, 4> next;
        bool dropped;
    };
    const Case cases[] = {{{2, 1, 6, 5}, true}, {{0, 0, GateW, GateH}, true}, {{2, 1, 6, 4}, false}, {{3, 0, GateW, GateH}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "next from " << c.next[0] << "," << c.next[1] << " to " << c.next[2] << ","
                                          << c.next[3]);
        Image image = underneath();
        PixelTarget target(image);
        target.owe({owed, Owed});
        target.settleUnless(c.next);
        expectLayers(target.read(), c.dropped ? std::array<int, 4>{} : owed, {});
    }
}

TEST(PixelTarget, TheOwnerReadsTheOwedFillWritten) {
    Image image = underneath();
    PixelTarget target(image);
    target.owe({{0, 0, GateW, GateH}, Owed});
    expectLayers(target.handOver(), {0, 0, GateW, GateH}, {});
}
