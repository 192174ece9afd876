// Image bytes from outside through the platform's image loading: the whole-buffer decoder and the
// incremental source fed the same bytes in chunks give one answer. When the decoder makes an image,
// the incremental source completes with the same pixels, and the image survives a PNG round trip at
// its size (and exactly where it is opaque); when the decoder refuses, the incremental source does
// not complete.
// Both take a budget of about a megapixel: a few hundred bytes can claim tens of megapixels, whose
// decoding (arithmetic-coded JPEG above all) takes seconds under the sanitizers and would end the run
// at its first timeout, while every decoding path is reached at small sizes.
#include <algorithm>
#include <span>

#include "Platform/graphics/image.h"
#include "Platform/graphics/incremental_image_source.h"
#include "fuzz_support.h"

namespace {

constexpr std::int64_t FuzzPixelBudget = std::int64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareProcess();
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;  // the rest is the image
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto decoded = plat::Image::decode(bytes, 1, FuzzPixelBudget);

    plat::IncrementalImageSource source(1, FuzzPixelBudget);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) source.append(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
    source.append({}, true);
    const auto complete = source.completeImage();
    if (!decoded) {
        if (complete) fuzz::fail("bytes the decoder refuses do not complete incrementally", source.error());
        return 0;
    }
    if (decoded->byteCount() != std::size_t(decoded->pixelWidth()) * std::size_t(decoded->pixelHeight()) * 4)
        fuzz::fail("an image holds its pixels",
                   std::to_string(decoded->pixelWidth()) + "x" + std::to_string(decoded->pixelHeight()));
    if (!complete) fuzz::fail("bytes the decoder reads complete incrementally", source.error());
    const auto& rows = complete;
    const std::uint32_t compared = 0xffffffffu;
    if (rows->pixelWidth() != decoded->pixelWidth() || rows->pixelHeight() != decoded->pixelHeight() ||
        !std::equal(decoded->data(), decoded->data() + decoded->byteCount() / 4, rows->data(),
                    [&](std::uint32_t a, std::uint32_t b) { return (a & compared) == (b & compared); }))
        fuzz::fail("both decoders make the same pixels", "chunks of " + std::to_string(chunk) + ", first pixels " +
                                                             std::to_string(decoded->data()[0]) + " and " +
                                                             std::to_string(rows->data()[0]));
    const auto png = decoded->encodePNG();
    const auto again = plat::Image::decodePNG(png);
    if (!again || again->pixelWidth() != decoded->pixelWidth() || again->pixelHeight() != decoded->pixelHeight())
        fuzz::fail("an image survives a PNG round trip", std::to_string(png.size()) + " bytes");
    for (int y = 0; y < decoded->pixelHeight(); ++y)
        for (int x = 0; x < decoded->pixelWidth(); ++x)
            if (decoded->rawPixel(x, y) >> 24 == 0xff && again->rawPixel(x, y) != decoded->rawPixel(x, y))
                fuzz::fail("an opaque pixel survives a PNG round trip", std::to_string(x) + "," + std::to_string(y));
    return 0;
}
