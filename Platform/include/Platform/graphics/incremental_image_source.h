#pragma once
// Decodes a PNG or JPEG image while its bytes arrive (a download in progress): the rows decoded so
// far can be shown at any time, the whole image once the last byte is in. Sizes beyond the image
// limits or the caller's pixel budget are refused as soon as the header tells them, before any pixel
// memory is taken. A PNG's image data is read in blocks of 256 bytes (so that its bytes give one
// answer however they are split), and the rows shown lag the bytes by less than that until the last
// byte is in.
// Use one source from one thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Platform/PlatformExport.h"
#include "Platform/graphics/image.h"

namespace plat {

class PLAT_EXPORT IncrementalImageSource {
public:
    enum class Status {
        WaitingForData,  // not even the size is known yet
        Incomplete,      // the size is known and rows are arriving
        Complete,        // the whole image is decoded
        Failed,          // not a PNG or JPEG, broken, too large, or cut short: error() says which
    };

    // `scale` is the scale of the images it makes (pixels per point); `maxPixels` the most pixels
    // it accepts, as the one-shot decoders take it.
    explicit IncrementalImageSource(double scale = 1, std::int64_t maxPixels = Image::MaxPixelCount);
    ~IncrementalImageSource();
    IncrementalImageSource(const IncrementalImageSource&) = delete;
    IncrementalImageSource& operator=(const IncrementalImageSource&) = delete;

    // More bytes; `final` says no more will come, so an image not complete by then has failed.
    void append(std::span<const std::uint8_t> bytes, bool final = false);
    // All the bytes received so far, as a growing download buffer holds them: only those past what
    // the source has seen are read (the bytes it has seen are taken to be unchanged). A shorter
    // buffer starts the decoding over.
    void update(std::span<const std::uint8_t> allBytes, bool final = false);

    Status status() const;
    // Why the source failed; empty otherwise.
    const std::string& error() const;
    // Pixel size once the header is read, else 0.
    int pixelWidth() const;
    int pixelHeight() const;

    // The image so far: rows not yet decoded are transparent (an interlaced PNG's early passes cover
    // the picture coarsely). Null before the size is known and when the source failed before decoding
    // anything. Once the image is whole, the decoded image itself, never copied. Before, a copy that
    // never changes while the caller holds it. The source keeps one copy: a caller that lets go of the
    // image before asking again gets that copy back brought up to date with the rows decoded since,
    // so asking after every piece costs what the new rows do (and the memory is the image and this
    // one copy). A caller that keeps the image it was handed gets that image again until an eighth
    // more of the picture's rows have come, then a new copy: a few copies in all (about eight, twice
    // that over an interlaced PNG's passes), however small the pieces, plus the memory of those it
    // keeps.
    std::shared_ptr<Image> image() const;
    // The whole image, only once complete.
    std::shared_ptr<Image> completeImage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
