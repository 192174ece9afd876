#include "Platform/graphics/incremental_image_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/foundation/log.h"
#include "Platform/graphics/image.h"
#include "graphics/progressive_decoder.h"

namespace plat {

namespace detail {

bool ProgressiveDecoder::allocate(std::uint32_t width, std::uint32_t height, double scale, const char* what) {
    if (width == 0 || height == 0) {
        fail(std::string(what) + " of no pixels");
        return false;
    }
    if (auto refusal = Image::sizeRefusal(width, height, _maxPixels)) {
        fail(std::string("image refused: ") + what + " of " + *refusal);
        log("Image refused: " + std::string(what) + " of " + *refusal);
        return false;
    }
    try {
        _image = std::make_shared<Image>(static_cast<int>(width), static_cast<int>(height), scale);
    } catch (const std::bad_alloc&) {
        _image.reset();
        fail(std::string("out of memory for ") + what);
        return false;
    }
    return true;
}

}  // namespace detail

namespace {

constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr std::uint8_t JpegSignature[] = {0xff, 0xd8, 0xff};

// How many new copies a picture's partial images may take while their caller keeps each one.
constexpr std::uint64_t CopiesWhileKept = 8;

// Whether `head` can still begin `signature` (a prefix either way).
bool mayBegin(std::span<const std::uint8_t> head, std::span<const std::uint8_t> signature) {
    const std::size_t n = std::min(head.size(), signature.size());
    return std::equal(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(n), signature.begin());
}

}  // namespace

struct IncrementalImageSource::Impl {
    double scale = 1;
    std::int64_t maxPixels = Image::MaxPixelCount;
    std::unique_ptr<detail::ProgressiveDecoder> decoder;
    std::vector<std::uint8_t> head;  // the first bytes, until they tell the format
    std::size_t seen = 0;            // bytes taken so far
    std::string error;
    bool failed = false;
    bool final = false;
    // The last copy handed out, and the progress it shows.
    std::shared_ptr<Image> copy;
    std::uint64_t copyProgress = 0;

    // A copy of the decoder's image as it is now.
    std::shared_ptr<Image> snapshot() {
        const Image& rows = *decoder->image();
        decoder->takeChangedRows();
        copyProgress = decoder->progress();
        try {
            copy = std::make_shared<Image>(rows);
        } catch (const std::bad_alloc&) {
            copy.reset();
        }
        return copy;
    }

    // The copy brought up to date in place, with the rows written since it was: nobody else holds it.
    std::shared_ptr<Image> copyBroughtUpToDate() {
        const Image& rows = *decoder->image();
        const auto [first, end] = decoder->takeChangedRows();
        copyProgress = decoder->progress();
        const std::size_t width = static_cast<std::size_t>(rows.pixelWidth());
        if (end > first)
            std::memcpy(copy->data() + first * width, rows.data() + first * width, (end - first) * width * sizeof(std::uint32_t));
        return copy;
    }

    std::shared_ptr<Image> partialImage() {
        const std::uint64_t progress = decoder->progress();
        if (!copy) return snapshot();
        if (copyProgress == progress) return copy;
        if (copy.use_count() == 1) return copyBroughtUpToDate();
        // The caller still holds the last copy, which must not change under it: a new one is made
        // once an eighth more of the picture has come, so a caller that keeps every image it is
        // handed costs a few copies of the picture, however small the pieces.
        const std::uint64_t step =
            (static_cast<std::uint64_t>(decoder->image()->pixelHeight()) + CopiesWhileKept - 1) / CopiesWhileKept;
        return progress - copyProgress >= step ? snapshot() : copy;
    }

    void failWith(std::string reason) {
        if (failed) return;
        failed = true;
        error = std::move(reason);
    }

    void feed(std::span<const std::uint8_t> bytes) {
        if (failed || final) return;
        seen += bytes.size();
        if (!decoder) {
            head.insert(head.end(), bytes.begin(), bytes.end());
            if (mayBegin(head, PngSignature) && head.size() >= sizeof PngSignature)
                decoder = detail::makePngDecoder(scale, maxPixels, detail::PartialImages::Shown);
            else if (mayBegin(head, JpegSignature) && head.size() >= sizeof JpegSignature)
                decoder = detail::makeJpegDecoder(scale, maxPixels);
            else if (!mayBegin(head, PngSignature) && !mayBegin(head, JpegSignature))
                return failWith("not a PNG or JPEG image");
            if (!decoder) return;
            bytes = head;
        }
        if (!decoder->feed(bytes)) failWith(decoder->error());
        if (decoder) head = {};
    }

    void finish() {
        if (final) return;
        final = true;
        if (failed) return;
        if (decoder && !decoder->isComplete()) {
            decoder->finish();
            if (decoder->hasFailed()) return failWith(decoder->error());
        }
        if (!decoder || !decoder->isComplete()) failWith("the data ends before the image does");
    }
};

IncrementalImageSource::IncrementalImageSource(double scale, std::int64_t maxPixels) : _impl(std::make_unique<Impl>()) {
    _impl->scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    _impl->maxPixels = maxPixels;
}

IncrementalImageSource::~IncrementalImageSource() = default;

void IncrementalImageSource::append(std::span<const std::uint8_t> bytes, bool final) {
    _impl->feed(bytes);
    if (final) _impl->finish();
}

void IncrementalImageSource::update(std::span<const std::uint8_t> allBytes, bool final) {
    if (allBytes.size() < _impl->seen) {
        const double scale = _impl->scale;
        const std::int64_t maxPixels = _impl->maxPixels;
        _impl = std::make_unique<Impl>();
        _impl->scale = scale;
        _impl->maxPixels = maxPixels;
    }
    append(allBytes.subspan(_impl->seen), final);
}

IncrementalImageSource::Status IncrementalImageSource::status() const {
    if (_impl->failed) return Status::Failed;
    if (_impl->decoder && _impl->decoder->isComplete()) return Status::Complete;
    return _impl->decoder && _impl->decoder->image() ? Status::Incomplete : Status::WaitingForData;
}

const std::string& IncrementalImageSource::error() const { return _impl->error; }

int IncrementalImageSource::pixelWidth() const {
    const auto* image = _impl->decoder ? _impl->decoder->image().get() : nullptr;
    return image ? image->pixelWidth() : 0;
}

int IncrementalImageSource::pixelHeight() const {
    const auto* image = _impl->decoder ? _impl->decoder->image().get() : nullptr;
    return image ? image->pixelHeight() : 0;
}

std::shared_ptr<Image> IncrementalImageSource::image() const {
    if (!_impl->decoder || !_impl->decoder->image()) return nullptr;
    // The decoder writes no more into a whole image: it is handed over itself, never copied.
    if (_impl->decoder->isComplete()) {
        _impl->copy.reset();
        return _impl->decoder->image();
    }
    return _impl->partialImage();
}

std::shared_ptr<Image> IncrementalImageSource::completeImage() const { return status() == Status::Complete ? image() : nullptr; }

}  // namespace plat
