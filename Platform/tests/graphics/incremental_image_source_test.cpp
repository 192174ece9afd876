#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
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

// ---- corrupt_roads ----
// Broken image bytes give one answer however they arrive: the whole-buffer decoder and the
// incremental source, fed the same bytes in pieces of every size from 1 to 64 bytes, all at once and
// in random pieces, both make the same image or both refuse. The bytes are PNGs and JPEGs with bits
// flipped, lengths changed, cut short and with junk added, and PNGs whose compressed stream is
// broken inside chunks whose checksums are made right again (so only the stream tells).

namespace corrupt_roads {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t stripes(std::uint32_t x, std::uint32_t y) { return ((x * 29) << 24) | ((y * 41) << 16) | 0x5000 | (y == 3 ? 0x60 : 0xff); }

// The answer of one road: no image, or its size and pixels.
struct Answer {
    bool made = false;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Answer&) const = default;
};

Answer answerOf(const std::shared_ptr<Image>& image) {
    if (!image) return {};
    return {true, image->pixelWidth(), image->pixelHeight(), {image->data(), image->data() + image->byteCount() / 4}};
}

std::string described(const Answer& a) {
    return a.made ? "an image of " + std::to_string(a.width) + " x " + std::to_string(a.height) : "a refusal";
}

// The incremental source's final answer for `bytes` cut at `cuts` (ascending, inside the bytes).
Answer incrementally(std::span<const std::uint8_t> bytes, const std::vector<std::size_t>& cuts) {
    IncrementalImageSource source;
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        source.append(bytes.subspan(at, cut - at));
        at = cut;
    }
    source.append(bytes.subspan(at), true);
    return answerOf(source.completeImage());
}

// Empty when every way of feeding `bytes` gives the whole-buffer decoder's answer; else the first
// that does not, and what each gave.
std::string disagreement(std::span<const std::uint8_t> bytes, std::mt19937& random) {
    const Answer whole = answerOf(Image::decode(bytes));
    auto differs = [&](const std::string& how, const Answer& pieces) {
        return pieces == whole ? std::string() : how + ": " + described(pieces) + ", whole: " + described(whole);
    };
    for (std::size_t chunk = 1; chunk <= 64; ++chunk) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = chunk; at < bytes.size(); at += chunk) cuts.push_back(at);
        if (auto d = differs("pieces of " + std::to_string(chunk), incrementally(bytes, cuts)); !d.empty()) return d;
    }
    if (auto d = differs("all at once", incrementally(bytes, {})); !d.empty()) return d;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0;;) {
            at += std::uniform_int_distribution<std::size_t>(1, 200)(random);
            if (at >= bytes.size()) break;
            cuts.push_back(at);
        }
        if (auto d = differs("random pieces", incrementally(bytes, cuts)); !d.empty()) return d;
    }
    return "";
}

struct Chunk {
    std::size_t at;  // of its length field
    std::uint32_t length;
    std::string type;
};

std::vector<Chunk> chunksOf(const Bytes& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        chunks.push_back({at, length, std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                  png.begin() + static_cast<std::ptrdiff_t>(at + 8))});
        at += 12 + std::size_t{length};
    }
    return chunks;
}

// The PNG with the data of its chunk at `at` replaced, length and checksum made right.
Bytes withChunkData(const Bytes& png, const Chunk& chunk, const Bytes& data) {
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(chunk.at));
    plat::testing::appendChunk(out, chunk.type, data);
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(chunk.at + 12 + chunk.length), png.end());
    return out;
}

Bytes dataOf(const Bytes& png, const Chunk& chunk) {
    const auto begin = png.begin() + static_cast<std::ptrdiff_t>(chunk.at + 8);
    return {begin, begin + chunk.length};
}

struct Broken {
    std::string how;
    Bytes bytes;
};

const Bytes Junk = {'x', 'x', 'x', 'x', 'x'};

// The ways of breaking any file: bits flipped, cut short, junk inserted and appended.
void addAnyFileBreaks(const Bytes& file, std::mt19937& random, std::vector<Broken>& out) {
    for (int i = 0; i < 24; ++i) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, file.size() - 1)(random);
        Bytes b = file;
        b[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(random));
        out.push_back({"bit flipped at " + std::to_string(at), b});
    }
    for (const std::size_t cut : {file.size() / 3, file.size() / 2, file.size() - 9, file.size() - 3, file.size() - 1})
        out.push_back({"cut to " + std::to_string(cut), {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)}});
    for (const std::size_t at : {file.size() / 2, file.size() - 12, file.size() - 2, file.size()}) {
        Bytes b = file;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), Junk.begin(), Junk.end());
        out.push_back({"junk at " + std::to_string(at), b});
    }
}

// A PNG's chunk lengths overstated and understated (checksums left as they were), and its compressed
// stream changed inside an IDAT whose checksum is made right: bytes flipped (its checksum among
// them), cut, and junk after it, before its checksum and in place of its end.
void addPngBreaks(const Bytes& png, std::mt19937& random, std::vector<Broken>& out) {
    addAnyFileBreaks(png, random, out);
    for (const Chunk& chunk : chunksOf(png)) {
        for (const std::int64_t change : {std::int64_t{-4}, std::int64_t{-1}, std::int64_t{1}, std::int64_t{16}, std::int64_t{0xc0000}}) {
            if (chunk.length + change < 0) continue;
            Bytes b = png;
            plat::testing::putBigEndian(b, chunk.at, static_cast<std::uint32_t>(chunk.length + change), 4);
            out.push_back({chunk.type + " length " + std::to_string(chunk.length + change), b});
            b.insert(b.end(), Junk.begin(), Junk.end());
            out.push_back({chunk.type + " length " + std::to_string(chunk.length + change) + ", then junk", b});
        }
        if (chunk.type != "IDAT") continue;
        const Bytes stream = dataOf(png, chunk);
        for (int i = 0; i < 16; ++i) {
            // The last bytes (the stream's end and checksum) more often than the rest.
            const std::size_t at = i < 8 ? stream.size() - 1 - static_cast<std::size_t>(i)
                                         : std::uniform_int_distribution<std::size_t>(0, stream.size() - 1)(random);
            Bytes s = stream;
            s[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(random));
            out.push_back({"stream bit flipped at " + std::to_string(at), withChunkData(png, chunk, s)});
        }
        for (const std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{8}})
            out.push_back({"stream cut by " + std::to_string(cut),
                           withChunkData(png, chunk, {stream.begin(), stream.end() - static_cast<std::ptrdiff_t>(cut)})});
        for (const std::size_t back : {std::size_t{0}, std::size_t{4}, std::size_t{5}}) {
            Bytes s = stream;
            s.insert(s.end() - static_cast<std::ptrdiff_t>(back), Junk.begin(), Junk.end());
            out.push_back({"stream junk " + std::to_string(back) + " from its end", withChunkData(png, chunk, s)});
        }
    }
}

// A JPEG's segment lengths changed, and junk amid its scan data (bytes, a stuffed 0xFF, a restart
// marker) and after its end.
void addJpegBreaks(const Bytes& jpeg, std::mt19937& random, std::vector<Broken>& out) {
    addAnyFileBreaks(jpeg, random, out);
    std::size_t firstScanData = 0;
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        if (jpeg[at] != 0xff) break;
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        for (const int change : {-1, 1, 40}) {
            Bytes b = jpeg;
            plat::testing::putBigEndian(b, at + 2, static_cast<std::uint32_t>(static_cast<int>(length) + change), 2);
            out.push_back({"segment " + std::to_string(marker) + " length " + std::to_string(static_cast<int>(length) + change), b});
        }
        at += 2 + length;
        if (marker == 0xda) {
            firstScanData = at;
            break;
        }
    }
    if (firstScanData == 0) return;
    for (const Bytes& junk : {Junk, Bytes{0xff, 0x00}, Bytes{0xff, 0xd0}, Bytes{0xff, 0xff, 0xff}}) {
        Bytes b = jpeg;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(firstScanData + 3), junk.begin(), junk.end());
        out.push_back({"junk in the scan data", b});
    }
    Bytes noEnd(jpeg.begin(), jpeg.end() - 2);
    out.push_back({"no end marker", noEnd});
    noEnd.insert(noEnd.end(), Junk.begin(), Junk.end());
    out.push_back({"junk in place of the end marker", noEnd});
}

Bytes copyOf(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

}  // namespace

// A 1×1 PNG whose IDAT length claims far more than follows, the compressed stream's checksum wrong and
// junk after it: refused by the whole-buffer decoder, it was completed by the incremental source
// whenever its last row came out before the checksum was read (pieces of 1 to 8 bytes, 10, 12, ...).
TEST(CorruptImageRoads, AnIdatOverstatingItsLengthWithABrokenChecksumIsRefusedOnEveryRoad) {
    // The image bytes of the fuzz input (its first byte, the target's piece size, left off).
    const Bytes png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
                       0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x0c, 0x00,
                       0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x64, 0x62, 0x06, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00,
                       0x42, 0x01, 0x00, 0x00, 0x00, 0x01, 0xb5, 0xc3, 0xad, 0xa9, 0x00, 0x00, 0x00, 0x15, 0x6f, 0x49, 0x44, 0xd7,
                       0x65, 0x6e, 0x5f, 0x53, 0x53, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x78, 0x78, 0x78, 0x78, 0x78};
    EXPECT_FALSE(Image::decode(png));
    for (std::size_t chunk = 1; chunk <= png.size(); ++chunk) {
        IncrementalImageSource source;
        for (std::size_t at = 0; at < png.size(); at += chunk)
            source.append(std::span(png).subspan(at, std::min(chunk, png.size() - at)), at + chunk >= png.size());
        EXPECT_EQ(source.status(), IncrementalImageSource::Status::Failed) << "pieces of " << chunk;
        EXPECT_FALSE(source.completeImage()) << "pieces of " << chunk;
    }
}

// A 3 × 2 grey PNG whose IDAT stops short of its length, its stream's last match running past the
// last row: libpng saw that data only when more bytes came after the last row, so the answer hung on
// where the bytes were cut.
TEST(CorruptImageRoads, AMatchRunningPastTheLastRowGivesOneAnswer) {
    const Bytes png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
                       0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0xb8, 0x1f, 0x39, 0xc6, 0x00, 0x00, 0x00,
                       0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x68, 0xf8, 0xcf, 0x62, 0x24, 0x24, 0x24, 0x24};
    std::mt19937 random(3);
    EXPECT_EQ(disagreement(png, random), "");
}

TEST(CorruptImageRoads, BrokenPngsAndJpegsGiveOneAnswerHoweverTheyArrive) {
    struct Sample {
        const char* name;
        Bytes bytes;
        bool png;
    };
    const Sample samples[] = {
        {"PNG of stored blocks", plat::testing::makeTestPng(6, 5, stripes), true},
        {"interlaced PNG of stored blocks", plat::testing::makeTestPng(9, 10, stripes, true), true},
        {"compressed PNG", Image(7, 5, 1, Color(0.2, 0.5, 0.9, 1)).encodePNG(), true},
        {"compressed interlaced 1-bit PNG", plat::testing::makeOneBitPng(40, 33, true), true},
        {"baseline JPEG", copyOf(plat::testing::RedBlueJpeg), false},
        {"progressive JPEG", copyOf(plat::testing::GreenBlueProgressiveJpeg), false},
        {"arithmetic JPEG", copyOf(plat::testing::GradientArithmeticJpeg), false},
    };
    std::mt19937 random(89);
    for (const Sample& sample : samples) {
        ASSERT_TRUE(Image::decode(sample.bytes)) << sample.name;
        std::vector<Broken> broken;
        if (sample.png)
            addPngBreaks(sample.bytes, random, broken);
        else
            addJpegBreaks(sample.bytes, random, broken);
        for (const Broken& b : broken) EXPECT_EQ(disagreement(b.bytes, random), "") << sample.name << ", " << b.how;
    }
}

}  // namespace corrupt_roads

// ---- copies ----
// What asking an incremental source for its image after every piece costs, and what the images it
// hands out show. The contract: the image so far is the rows decoded from the bytes so far (the same
// whether or not it was asked for before), and an image handed out never changes while its caller
// holds it. A caller that lets go of it before asking again gets the source's one copy back, brought
// up to date; a caller that keeps each one gets a new copy only once an eighth more of the picture's
// rows have come (about eight in all, twice that over an interlaced PNG's passes).

namespace copies {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

Pixels pixelsOf(const Image& image) { return {image.data(), image.data() + image.byteCount() / 4}; }

// Opaque rows, each unlike the one above.
std::uint32_t rowsApart(std::uint32_t x, std::uint32_t y) { return ((x * 37 + y * 11) << 24) | ((y * 53) << 16) | ((x ^ y) << 8) | 0xff; }

// A sequential colour JPEG (one scan): its rows come out as its bytes arrive.
Bytes sequentialJpeg(int width, int height) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 3;
    for (int c = 0; c < 3; ++c) scan.component_index[c] = c;
    scan.Se = 63;
    return plat::testing::makeJpeg(width, height, 3, {scan});
}

// The image a source fed `bytes` shows when asked once, after all of them.
Pixels imageAfter(std::span<const std::uint8_t> bytes) {
    IncrementalImageSource source;
    source.append(bytes);
    const auto image = source.image();
    return image ? pixelsOf(*image) : Pixels{};
}

// Whether `partial` is the first rows of `whole` and then transparent rows, as a file whose rows
// arrive in order shows.
bool isRowsSoFar(const Pixels& partial, const Pixels& whole, int width) {
    if (partial.size() != whole.size()) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4, height = whole.size() / static_cast<std::size_t>(width);
    const Pixels clear(static_cast<std::size_t>(width), 0);
    auto row = [&](const Pixels& p, std::size_t y) { return p.data() + y * static_cast<std::size_t>(width); };
    std::size_t rows = 0;
    while (rows < height && std::memcmp(row(partial, rows), row(whole, rows), rowBytes) == 0) ++rows;
    for (std::size_t y = rows; y < height; ++y)
        if (std::memcmp(row(partial, y), clear.data(), rowBytes) != 0) return false;
    return true;
}

enum class Caller { LetsGo, Keeps };

// FNV-1a of an image's pixels (some 65,536 of them, spread over every row of a large one): what a
// kept image showed when it was handed out.
std::uint64_t fingerprint(const Image& image) {
    const std::size_t count = image.byteCount() / 4, stride = count / 65536 | 1;
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; i += stride) h = (h ^ image.data()[i]) * 1099511628211ull;
    return h;
}

struct Seen {
    std::vector<std::pair<std::shared_ptr<Image>, std::uint64_t>> kept;  // a keeping caller's images, as handed out
    std::vector<const Image*> distinct;                                  // every distinct partial image's address
    std::string fault;
};

// Feeds `bytes` in pieces of `piece`, asking for the image after each, as `caller` does. Some
// `checks` images handed out along the way and the last are checked against the contract: against
// a source asked only then, and for a file whose rows arrive in order against the first rows of
// `whole` (its pixels; empty for other files).
// Stops at once when more than `mostImages` distinct partial images are handed out.
Seen feedAsking(const Bytes& bytes, std::size_t piece, Caller caller, const Pixels& whole, std::size_t mostImages,
                std::size_t checks = 40) {
    Seen seen;
    IncrementalImageSource source;
    std::shared_ptr<Image> held;
    const std::size_t pieces = (bytes.size() + piece - 1) / piece, checkEvery = checks ? std::max<std::size_t>(1, pieces / checks) : pieces + 1;
    for (std::size_t at = 0, count = 0; at < bytes.size() && seen.fault.empty(); at += piece, ++count) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        source.append(std::span(bytes).subspan(at, n), at + n == bytes.size());
        if (caller == Caller::LetsGo) held.reset();
        auto image = source.image();
        if (!image || source.status() == IncrementalImageSource::Status::Complete) continue;
        const bool isNew = std::find(seen.distinct.begin(), seen.distinct.end(), image.get()) == seen.distinct.end();
        if (isNew) seen.distinct.push_back(image.get());
        if (seen.distinct.size() > mostImages) {
            seen.fault = std::to_string(seen.distinct.size()) + " partial images after " + std::to_string(at + n) + " bytes";
            break;
        }
        if (caller == Caller::Keeps && isNew) seen.kept.emplace_back(image, fingerprint(*image));
        // A kept image may be one handed out before; a new one, or the one copy brought up to date,
        // shows every byte so far.
        if ((caller == Caller::LetsGo || isNew) && ((count + 1) % checkEvery == 0 || at + 2 * n >= bytes.size())) {
            const Pixels now = pixelsOf(*image);
            if (now != imageAfter(std::span(bytes).first(at + n)))
                seen.fault = "the image after " + std::to_string(at + n) + " bytes is not the image of those bytes";
            else if (!whole.empty() && !isRowsSoFar(now, whole, image->pixelWidth()))
                seen.fault = "the image after " + std::to_string(at + n) + " bytes is not the picture's first rows";
        }
        held = std::move(image);
    }
    if (seen.fault.empty() && source.status() != IncrementalImageSource::Status::Complete) seen.fault = source.error();
    for (const auto& [image, print] : seen.kept)
        if (seen.fault.empty() && fingerprint(*image) != print) seen.fault = "a kept image changed";
    return seen;
}

}  // namespace

// A PNG of 4096 × 4096 pixels in small pieces, the image asked for after every piece as the chart's
// image annotation asks (letting go of the one it showed): each piece copied the whole picture
// (64 MiB), some 70 times. Now there is one copy, brought up to date.
TEST(IncrementalImageCopies, ALargePictureInSmallPiecesAskedAfterEachIsCopiedOnce) {
    const Bytes png = plat::testing::makeOneBitPng(4096, 4096);
    const auto decoded = Image::decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(feedAsking(png, png.size() / 70, Caller::LetsGo, pixelsOf(*decoded), 1, 0).fault, "");
}

// Plain and interlaced PNGs, 8- and 16-bit, sequential and progressive JPEGs, in pieces of several
// sizes, for both callers.
TEST(IncrementalImageCopies, ImagesHandedOutShowTheBytesSoFarAndStayAsTheyWereHandedOut) {
    struct Sample {
        const char* name;
        Bytes bytes;
        bool rowsInOrder;
        bool interlaced;
    };
    const Sample samples[] = {
        {"PNG", plat::testing::makeTestPng(12, 64, rowsApart), true, false},
        {"16-bit PNG", plat::testing::makeTestPng(5, 40, rowsApart, false, true, true), true, false},
        {"compressed PNG", plat::testing::makeOneBitPng(70, 300), true, false},
        {"interlaced PNG", plat::testing::makeTestPng(12, 64, rowsApart, true), false, true},
        {"compressed interlaced PNG", plat::testing::makeOneBitPng(70, 300, true), false, true},
        {"sequential JPEG", sequentialJpeg(24, 160), true, false},
        {"progressive JPEG", plat::testing::makeProgressiveJpeg(24, 64, 3, 10), true, false},
    };
    for (const Sample& sample : samples) {
        const auto decoded = Image::decode(sample.bytes);
        ASSERT_TRUE(decoded) << sample.name;
        const Pixels whole = sample.rowsInOrder ? pixelsOf(*decoded) : Pixels{};
        for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{200}})
            for (const Caller caller : {Caller::LetsGo, Caller::Keeps}) {
                SCOPED_TRACE(std::string(sample.name) + " in pieces of " + std::to_string(piece) +
                             (caller == Caller::LetsGo ? ", letting go" : ", keeping"));
                // One copy brought up to date, or a new copy for each eighth of the rows.
                const std::size_t mostImages = caller == Caller::LetsGo ? 1 : sample.interlaced ? 17 : 9;
                EXPECT_EQ(feedAsking(sample.bytes, piece, caller, whole, mostImages).fault, "");
            }
    }
}

}  // namespace copies
