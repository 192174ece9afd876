// The Cairo context's stamp roads: cached images composited straight into the target's pixels, one
// at a time or a batch laid together first, where only whole-pixel rectangles clip. Cairo's own
// painting costs several times the copying of a small stamp.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "Platform/graphics/image.h"
#include "graphics/cairo_context_impl.h"
#include "graphics/pixel_blend.h"

namespace plat {

namespace {
using detail::over;
using detail::scaled;

using detail::over4;
using detail::Pixels4;
using detail::scaled4;

// One row of a stamp over the target's, each source pixel first taken `alpha` / 255 times (255: as it is).
void blendRow(std::uint32_t* row, const std::uint32_t* from, int count, std::uint32_t alpha) {
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Pixels4 src, dst;
        std::memcpy(&src, from + x, sizeof src);
        std::memcpy(&dst, row + x, sizeof dst);
        if (alpha != 255) src = scaled4(src, Pixels4{alpha, alpha, alpha, alpha});
        dst = over4(src, dst);
        std::memcpy(row + x, &dst, sizeof dst);
    }
    for (; x < count; ++x) row[x] = over(alpha == 255 ? from[x] : scaled(from[x], alpha), row[x]);
}

const detail::StampRows& rowsOf(std::vector<detail::StampRows>& known, const Image& image) {
    for (const auto& r : known)
        if (r.image == &image) return r;
    detail::StampRows r;
    r.image = &image;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const std::uint32_t* row = image.data() + static_cast<std::size_t>(y) * image.pixelWidth();
        int left = 0, right = image.pixelWidth();
        while (left < right && row[left] == 0) ++left;
        while (right > left && row[right - 1] == 0) --right;
        r.rows.emplace_back(left, right);
    }
    known.push_back(std::move(r));
    return known.back();
}

// The coverage of a batch: a bit per pixel, eight pixels a byte, a row padded so that eight bytes can
// be read from any pixel of it.
constexpr int CoveragePadBytes = 8;
// A span of at most this many pixels is read from the coverage in one load.
constexpr int SpanInOneLoad = 56;

// The bits of `count` pixels from pixel `from` of a coverage row (count at most SpanInOneLoad).
inline std::uint64_t coverageBits(const std::uint8_t* row, int from, int count) {
    std::uint64_t v;
    std::memcpy(&v, row + (from >> 3), sizeof v);
    return (v >> (from & 7)) & ((std::uint64_t{1} << count) - 1);
}

}  // namespace

bool CairoContext::stampIntoTarget(const Image& image, int deviceX, int deviceY) {
    const std::array<int, 4>* area = stampClip();
    if (!area) return false;
    const auto& clip = *area;
    const int left = std::max(deviceX, clip[0]), top = std::max(deviceY, clip[1]);
    const int right = static_cast<int>(std::min<std::int64_t>(std::int64_t{deviceX} + image.pixelWidth(), clip[2]));
    const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{deviceY} + image.pixelHeight(), clip[3]));
    if (left >= right || top >= bottom) return true;
    const auto alpha = static_cast<std::uint32_t>(std::lround(effectiveAlpha() * 255));
    if (alpha == 0) return true;
    detail::PixelGate gate(_impl->pixels, {left, top, right, bottom});
    for (int y = top; y < bottom; ++y) {
        // From the image's own row: the image's column of the target's column `left`, never a pointer
        // before the row.
        const std::uint32_t* from =
            image.data() + static_cast<std::size_t>(y - deviceY) * image.pixelWidth() + static_cast<std::size_t>(left - deviceX);
        blendRow(gate.row(y) + left, from, right - left, alpha);
    }
    return true;
}

bool CairoContext::stampBatchIntoTarget(std::span<const StampPlacement> stamps) {
    // Not where the pixels cannot be painted directly or at another alpha than whole.
    const std::array<int, 4>* area = stamps.size() > 1 ? stampClip() : nullptr;
    if (!area || effectiveAlpha() < 1) return false;
    const auto& clip = *area;
    // The stamps' extent inside the clip.
    int left = clip[2], top = clip[3], right = clip[0], bottom = clip[1];
    for (const auto& s : stamps) {
        if (!s.image || s.image->isEmpty()) continue;
        left = std::min(left, std::max(s.deviceX, clip[0]));
        top = std::min(top, std::max(s.deviceY, clip[1]));
        right =
            std::max(right, static_cast<int>(std::min<std::int64_t>(std::int64_t{s.deviceX} + s.image->pixelWidth(), clip[2])));
        bottom =
            std::max(bottom, static_cast<int>(std::min<std::int64_t>(std::int64_t{s.deviceY} + s.image->pixelHeight(), clip[3])));
    }
    if (left >= right || top >= bottom) return true;
    // The stamps are laid from the last to the first, each under those after it: a pixel that the later
    // ones cover opaquely takes nothing more, and a row of a stamp that lies wholly on such pixels is
    // passed over. What they make together goes over the target once.
    Impl& impl = *_impl;
    const int width = right - left, height = bottom - top;
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8 + CoveragePadBytes);
    impl.batchPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    impl.batchCovered.assign(rowBytes * static_cast<std::size_t>(height), 0);
    impl.batchRows.clear();
    const detail::StampRows* rows = nullptr;
    for (auto it = stamps.rbegin(); it != stamps.rend(); ++it) {
        if (!it->image || it->image->isEmpty()) continue;
        const Image& image = *it->image;
        if (!rows || rows->image != &image) rows = &rowsOf(impl.batchRows, image);
        const int y0 = std::max(it->deviceY, top);
        const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{it->deviceY} + image.pixelHeight(), bottom));
        const int stride = image.pixelWidth();
        for (int y = y0; y < y1; ++y) {
            const auto [from, to] = rows->rows[static_cast<std::size_t>(y - it->deviceY)];
            const int x0 = std::max(it->deviceX + from, left) - left, x1 = std::min(it->deviceX + to, right) - left;
            if (x0 >= x1) continue;
            std::uint8_t* covered = impl.batchCovered.data() + static_cast<std::size_t>(y - top) * rowBytes;
            std::uint32_t* acc = impl.batchPixels.data() + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width);
            // The image's row, read at the accumulator's column `at` as image column at + left - deviceX.
            const std::uint32_t* imageRow =
                image.data() + static_cast<std::size_t>(y - it->deviceY) * static_cast<std::size_t>(stride);
            const int imageColumn = left - it->deviceX;
            for (int x = x0; x < x1; x += SpanInOneLoad) {
                const int count = std::min(SpanInOneLoad, x1 - x);
                // The pixels of the span not yet covered, one bit each.
                std::uint64_t open = ~coverageBits(covered, x, count) & ((std::uint64_t{1} << count) - 1);
                while (open) {
                    const int at = x + std::countr_zero(open);
                    open &= open - 1;
                    const std::uint32_t under = imageRow[at + imageColumn];
                    if (under == 0) continue;
                    const std::uint32_t made = acc[at] + scaled(under, 255 - (acc[at] >> 24));
                    acc[at] = made;
                    if ((made >> 24) == 255) covered[at >> 3] = static_cast<std::uint8_t>(covered[at >> 3] | (1u << (at & 7)));
                }
            }
        }
    }
    detail::PixelGate gate(impl.pixels, {left, top, right, bottom});
    for (int y = top; y < bottom; ++y)
        blendRow(gate.row(y) + left,
                 impl.batchPixels.data() + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width), width, 255);
    return true;
}

}  // namespace plat
