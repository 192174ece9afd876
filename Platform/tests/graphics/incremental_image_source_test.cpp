#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/incremental_image_source.h"
#include "Platform/testing/image_makers.h"
#include "Platform/testing/log_capture.h"
#include "graphics/jpeg_fixtures.h"
#include "graphics/png_fixtures.h"

using namespace plat;
using Status = IncrementalImageSource::Status;

namespace {

// 0xRRGGBBAA: a gradient with translucent pixels on the diagonal.
std::uint32_t gradient(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t alpha = x == y ? 0x80 : 0xff;
    return ((x * 20) << 24) | ((y * 20) << 16) | (0x40 << 8) | alpha;
}

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

void expectSamePixels(const Image& actual, const Image& expected) {
    ASSERT_EQ(actual.pixelWidth(), expected.pixelWidth());
    ASSERT_EQ(actual.pixelHeight(), expected.pixelHeight());
    for (int y = 0; y < expected.pixelHeight(); ++y)
        for (int x = 0; x < expected.pixelWidth(); ++x)
            ASSERT_EQ(actual.rawPixel(x, y), expected.rawPixel(x, y)) << "pixel " << x << "," << y;
}

// Feeds `bytes` in pieces of `step`, recording every status seen.
std::vector<Status> feedInPieces(IncrementalImageSource& source, const std::vector<std::uint8_t>& bytes, std::size_t step) {
    std::vector<Status> seen{source.status()};
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::size_t n = std::min(step, bytes.size() - at);
        source.append(std::span(bytes).subspan(at, n), at + n == bytes.size());
        if (seen.back() != source.status()) seen.push_back(source.status());
    }
    return seen;
}

}  // namespace

TEST(IncrementalImageSource, DecodesPngRowsAsTheBytesArrive) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const auto png = plat::testing::makeTestPng(9, 10, gradient, interlaced);
        const auto whole = Image::decodePNG(png);
        ASSERT_TRUE(whole);

        IncrementalImageSource source(2);
        source.append(std::span(png).first(png.size() * 3 / 4));
        EXPECT_EQ(source.status(), Status::Incomplete);
        EXPECT_EQ(source.pixelWidth(), 9);
        auto partial = source.image();
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->scale(), 2);
        EXPECT_EQ(partial->rawPixel(3, 0), whole->rawPixel(3, 0));
        if (interlaced) {
            // The early passes cover the whole picture coarsely; the last one is not all in.
            EXPECT_NE(partial->rawPixel(1, 9), 0u);
            EXPECT_NE(partial->rawPixel(1, 9), whole->rawPixel(1, 9));
        } else {
            EXPECT_EQ(partial->rawPixel(1, 9), 0u) << "the bottom row is not in yet";
        }
        EXPECT_EQ(source.completeImage(), nullptr);
        EXPECT_EQ(source.image(), partial) << "no new rows, no new copy";

        source.append(std::span(png).subspan(png.size() * 3 / 4), true);
        EXPECT_EQ(source.status(), Status::Complete);
        ASSERT_TRUE(source.completeImage());
        expectSamePixels(*source.completeImage(), *whole);
    }

    // Byte by byte, through every state in order.
    IncrementalImageSource source;
    const auto png = plat::testing::makeTestPng(4, 4, gradient);
    EXPECT_EQ(feedInPieces(source, png, 1), (std::vector<Status>{Status::WaitingForData, Status::Incomplete, Status::Complete}));
}

TEST(IncrementalImageSource, DecodesBaselineProgressiveAndArithmeticJpegInPieces) {
    for (const auto& jpeg : {copyOf(plat::testing::RedBlueJpeg), copyOf(plat::testing::GreenBlueProgressiveJpeg),
                             copyOf(plat::testing::GradientArithmeticJpeg)}) {
        const auto whole = Image::decodeJPEG(jpeg);
        ASSERT_TRUE(whole);
        for (std::size_t step : {std::size_t{1}, std::size_t{37}, jpeg.size()}) {
            SCOPED_TRACE("pieces of " + std::to_string(step));
            IncrementalImageSource source;
            feedInPieces(source, jpeg, step);
            ASSERT_EQ(source.status(), Status::Complete) << source.error();
            expectSamePixels(*source.completeImage(), *whole);
        }
    }
}

TEST(IncrementalImageSource, RefusesWhatIsNotAWholeImageOfTheBudget) {
    const auto png = plat::testing::makeTestPng(6, 6, gradient);
    auto badChecksum = png;
    badChecksum[png.size() - 20] ^= 0xff;  // inside the pixel data
    const std::string html = "<html><body>Not here</body></html>";

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
        bool partial;  // some rows were decoded before the failure
    };
    const Case cases[] = {
        {"an HTML page", {html.begin(), html.end()}, "not a PNG or JPEG", false},
        {"a PNG cut short", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}, "ends before", true},
        {"a JPEG cut short", copyOf(std::span(plat::testing::RedBlueJpeg).first(400)), "ends before", false},
        {"a broken checksum", badChecksum, "broken PNG data", true},
        {"a side too long", plat::testing::makeTestPng(40000, 10, gradient, false, false), "32767 pixels a side", false},
        {"too many pixels", plat::testing::makeTestPng(16384, 16384, gradient, false, false), "budget", false},
        {"nothing", {}, "ends before", false},
    };
    for (const Case& c : cases) {
        plat::testing::LogCapture log;
        IncrementalImageSource source;
        source.append(c.bytes, true);
        EXPECT_EQ(source.status(), Status::Failed) << c.what;
        EXPECT_NE(source.error().find(c.error), std::string::npos) << c.what << ": " << source.error();
        EXPECT_EQ(source.image() != nullptr, c.partial) << c.what;
        EXPECT_EQ(source.completeImage(), nullptr) << c.what;
        source.append(png, true);  // nothing more is taken
        EXPECT_EQ(source.status(), Status::Failed) << c.what;
    }
}

TEST(IncrementalImageSource, UpdateTakesTheWholeBufferSoFar) {
    const auto png = plat::testing::makeTestPng(5, 5, gradient);
    IncrementalImageSource source;
    std::vector<std::uint8_t> buffer;
    for (std::size_t at = 0; at < png.size(); at += 10) {
        buffer.insert(buffer.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                      png.begin() + static_cast<std::ptrdiff_t>(std::min(at + 10, png.size())));
        source.update(buffer, buffer.size() == png.size());
    }
    ASSERT_EQ(source.status(), Status::Complete);

    // A shorter buffer is another download: decoding starts over.
    source.update(std::span(png).first(3));
    EXPECT_EQ(source.status(), Status::WaitingForData);
    source.update(png, true);
    EXPECT_EQ(source.status(), Status::Complete);
}

// ---- One answer on both roads ----
// The whole-buffer decoders and the incremental source give one answer for the same bytes: a file cut
// anywhere or with any byte changed is an image on both roads, with the same pixels, or on neither,
// however the bytes arrive. Also: how the PNG decoder places an interlaced file's passes, and what
// the incremental source hands out.

namespace agreement {

struct Sample {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<Sample> samples() {
    const auto copy = [](std::span<const std::uint8_t> data) { return std::vector<std::uint8_t>(data.begin(), data.end()); };
    return {
        {"PNG", plat::testing::makeTestPng(9, 10, gradient)},
        {"interlaced PNG", plat::testing::makeTestPng(9, 10, gradient, true)},
        {"16-bit PNG", plat::testing::makeTestPng(5, 3, gradient, false, true, true)},
        {"compressed interlaced 1-bit PNG", plat::testing::makeOneBitPng(70, 66, true)},
        {"baseline JPEG", copy(plat::testing::RedBlueJpeg)},
        {"progressive JPEG", copy(plat::testing::GreenBlueProgressiveJpeg)},
        {"arithmetic JPEG", copy(plat::testing::GradientArithmeticJpeg)},
        {"grey JPEG of 20 scans", plat::testing::makeProgressiveJpeg(16, 16, 1, 20)},
    };
}

// The bytes fed in pieces of seeded random sizes, the last piece final.
std::shared_ptr<Image> incrementally(std::span<const std::uint8_t> bytes, std::mt19937& random) {
    IncrementalImageSource source;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, 64)(random));
        source.append(bytes.subspan(at, n), at + n == bytes.size());
        at += n;
    } while (at < bytes.size());
    return source.completeImage();
}

// Empty when both roads agree; else what differs.
std::string disagreement(std::span<const std::uint8_t> bytes, std::mt19937& random) {
    const auto whole = Image::decode(bytes);
    const auto pieces = incrementally(bytes, random);
    if (!whole != !pieces) return whole ? "only the whole-buffer decoder makes an image" : "only the incremental source makes an image";
    if (!whole) return "";
    if (whole->pixelWidth() != pieces->pixelWidth() || whole->pixelHeight() != pieces->pixelHeight()) return "other sizes";
    if (!std::equal(whole->data(), whole->data() + whole->byteCount() / 4, pieces->data())) return "other pixels";
    return "";
}

TEST(IncrementalImageSource, BothRoadsGiveOneAnswerForAFileCutAnywhere) {
    std::mt19937 random(20240611);
    for (const Sample& sample : samples()) {
        ASSERT_TRUE(Image::decode(sample.bytes)) << sample.name;
        for (std::size_t cut = 0; cut <= sample.bytes.size(); ++cut)
            ASSERT_EQ(disagreement(std::span(sample.bytes).first(cut), random), "") << sample.name << " cut to " << cut << " bytes";
    }
}

TEST(IncrementalImageSource, BothRoadsGiveOneAnswerForAFileWithAnyByteChanged) {
    std::mt19937 random(7);
    for (const Sample& sample : samples()) {
        for (std::size_t at = 0; at < sample.bytes.size(); ++at) {
            auto changed = sample.bytes;
            changed[at] ^= static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
            ASSERT_EQ(disagreement(changed, random), "") << sample.name << " changed at " << at;
        }
    }
}

// A PNG is whole once its last row has arrived: cut inside its end chunk, or before it, it is the
// image all the same, on both roads. A cut before the last row is refused on both.
TEST(IncrementalImageSource, APngCutAfterItsLastRowIsAnImageOnBothRoads) {
    std::mt19937 random(3);
    const auto png = plat::testing::makeTestPng(9, 10, gradient);
    const auto whole = Image::decodePNG(png);
    ASSERT_TRUE(whole);
    constexpr std::size_t EndChunk = 12, StreamChecksum = 4, ChunkChecksum = 4;
    for (const std::size_t missing : {std::size_t{1}, EndChunk - 4, EndChunk, EndChunk + ChunkChecksum + StreamChecksum}) {
        const auto cut = std::span(png).first(png.size() - missing);
        const auto decoded = Image::decode(cut);
        ASSERT_TRUE(decoded) << missing << " bytes missing";
        EXPECT_TRUE(std::equal(decoded->data(), decoded->data() + decoded->byteCount() / 4, whole->data()));
        EXPECT_TRUE(incrementally(cut, random)) << missing << " bytes missing";
    }
    // One byte of the last row missing.
    const auto cut = std::span(png).first(png.size() - EndChunk - ChunkChecksum - StreamChecksum - 1);
    EXPECT_FALSE(Image::decode(cut));
    EXPECT_FALSE(incrementally(cut, random));
}

// Every pass of an interlaced file lands where it belongs, at every size (small ones have empty
// passes): it decodes to the pixels of the same picture stored plainly, whole and in pieces.
TEST(IncrementalImageSource, AnInterlacedPngDecodesToThePixelsOfItsPlainTwin) {
    std::mt19937 random(11);
    for (std::uint32_t width = 1; width <= 17; ++width)
        for (std::uint32_t height = 1; height <= 17; height += 3) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const auto plain = Image::decodePNG(plat::testing::makeTestPng(width, height, gradient));
            const auto interlaced = plat::testing::makeTestPng(width, height, gradient, true);
            const auto whole = Image::decodePNG(interlaced);
            const auto pieces = incrementally(interlaced, random);
            ASSERT_TRUE(plain && whole && pieces);
            EXPECT_TRUE(std::equal(plain->data(), plain->data() + plain->byteCount() / 4, whole->data()));
            EXPECT_TRUE(std::equal(plain->data(), plain->data() + plain->byteCount() / 4, pieces->data()));
        }
}

// A partial image is a copy, since the decoder goes on writing its own; the whole one is the decoded
// image itself, so a finished load holds its pixels once.
TEST(IncrementalImageSource, HandsOverTheWholeImageItselfNotACopy) {
    const auto png = plat::testing::makeTestPng(8, 8, gradient);
    IncrementalImageSource source;
    source.append(std::span(png).first(png.size() / 2));
    const auto partial = source.image();
    ASSERT_TRUE(partial);
    source.append(std::span(png).subspan(png.size() / 2), true);
    const auto complete = source.completeImage();
    ASSERT_TRUE(complete);
    EXPECT_NE(complete, partial);
    EXPECT_EQ(source.image(), complete);
    EXPECT_EQ(source.completeImage(), complete);
}

}  // namespace agreement
