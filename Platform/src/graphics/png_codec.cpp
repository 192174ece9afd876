// PNG encoding through libpng's simplified API, which reports errors without longjmp through our
// frames; decoding through the incremental decoder (progressive_png.cpp).
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Platform/graphics/image.h"
#include "graphics/progressive_decoder.h"

namespace plat {

namespace {

// One colour channel of a premultiplied pixel back at full strength.
std::uint8_t unpremultipliedChannel(std::uint32_t value, std::uint32_t alpha) {
    if (alpha == 255) return static_cast<std::uint8_t>(value);
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

}  // namespace

std::vector<std::uint8_t> Image::encodePNG() const {
    if (isEmpty()) return {};
    // An opaque picture is written without an alpha channel: a quarter less to compress and store.
    const bool opaque = std::all_of(_pixels.begin(), _pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xff; });
    const std::size_t channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> rows(_pixels.size() * channels);
    std::uint8_t* out = rows.data();
    for (const std::uint32_t p : _pixels) {
        const std::uint32_t a = p >> 24;
        *out++ = unpremultipliedChannel((p >> 16) & 0xff, a);
        *out++ = unpremultipliedChannel((p >> 8) & 0xff, a);
        *out++ = unpremultipliedChannel(p & 0xff, a);
        if (!opaque) *out++ = static_cast<std::uint8_t>(a);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // Compressed once, into room for the largest stream the rows can give (a little more than the
    // rows themselves), then cut to what was written.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    if (!buffer || !png_image_write_to_memory(&image, buffer.get(), &size, 0, rows.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return {buffer.get(), buffer.get() + size};
}

// The incremental decoder, given every byte at once: both roads give one answer for any file, a
// file cut short included, and decode rows straight into the image.
std::shared_ptr<Image> Image::decodePNG(std::span<const std::uint8_t> bytes, double scale, std::int64_t maxPixels) {
    if (bytes.empty()) return nullptr;
    const auto decoder = detail::makePngDecoder(scale, maxPixels, detail::PartialImages::Hidden);
    decoder->feed(bytes);
    decoder->finish();
    return decoder->isComplete() ? decoder->image() : nullptr;
}

}  // namespace plat
