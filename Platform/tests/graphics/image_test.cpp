#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/incremental_image_source.h"
#include "Platform/testing/image_makers.h"
#include "Platform/testing/log_capture.h"
#include "graphics/jpeg_fixtures.h"
#include "graphics/jpeg_scan_limit.h"
#include "graphics/png_fixtures.h"

using namespace plat;
using plat::testing::crc32;
using plat::testing::GreenBlueProgressiveJpeg;
using plat::testing::LogCapture;
using plat::testing::putBigEndian;
using plat::testing::RedBlueJpeg;

namespace {

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

bool logged(const LogCapture& log, const std::string& text) {
    auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A valid one-pixel PNG whose header claims another size (its checksum mended to match).
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    auto png = Image(1, 1).encodePNG();
    // Signature (8), chunk length (4), "IHDR" (4), then width and height; the CRC follows the 13 data bytes.
    constexpr std::size_t TypeAt = 12, WidthAt = 16, HeightAt = 20, CrcAt = 29;
    putBigEndian(png, WidthAt, width, 4);
    putBigEndian(png, HeightAt, height, 4);
    putBigEndian(png, CrcAt, crc32(&png[TypeAt], 17), 4);
    return png;
}

// The 16×8 JPEG with a frame header that claims another size.
std::vector<std::uint8_t> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    auto jpeg = bytesOf(RedBlueJpeg);
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // start of frame: length, precision, height, width
            putBigEndian(jpeg, i + 5, height, 2);
            putBigEndian(jpeg, i + 7, width, 2);
            break;
        }
    }
    return jpeg;
}

// Offsets of the start-of-scan markers of a JPEG.
std::vector<std::size_t> scanStarts(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) out.push_back(i);
    return out;
}

}  // namespace

TEST(Image, PngRoundTripKeepsPixelsAndTranslucency) {
    Image img(3, 2, 2);
    img.setPixel(0, 0, Color::red());
    img.setPixel(1, 0, {0, 1, 0, 0.5});
    img.setPixel(2, 1, {0.2, 0.4, 0.6, 1});
    auto back = Image::decodePNG(img.encodePNG(), 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 3);
    EXPECT_EQ(back->pixelHeight(), 2);
    EXPECT_EQ(back->size(), (Size{1.5, 1}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(nearlyEqual(back->pixel(x, y), img.pixel(x, y), 2.5 / 255)) << x << "," << y;
}

TEST(Image, OpaquePicturesAreWrittenWithoutAlphaAndDecodeToTheSamePixels) {
    // The colour type in the header: 2 for RGB, 6 for RGB with alpha.
    constexpr std::size_t ColourTypeAt = 25;
    Image opaque(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) opaque.setPixel(x, y, {x / 15.0, y / 7.0, (x * y % 7) / 6.0, 1});
    Image translucent = opaque;
    translucent.setPixel(3, 2, {0.2, 0.4, 0.6, 0.5});
    Image clear(2, 2);  // every pixel transparent

    const auto opaqueBytes = opaque.encodePNG(), translucentBytes = translucent.encodePNG();
    ASSERT_GT(opaqueBytes.size(), ColourTypeAt);
    ASSERT_GT(translucentBytes.size(), ColourTypeAt);
    EXPECT_EQ(opaqueBytes[ColourTypeAt], 2);
    EXPECT_EQ(translucentBytes[ColourTypeAt], 6);
    EXPECT_EQ(clear.encodePNG()[ColourTypeAt], 6);
    EXPECT_LT(opaqueBytes.size(), translucentBytes.size());

    const auto back = Image::decodePNG(opaqueBytes);
    ASSERT_TRUE(back);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(back->rawPixel(x, y), opaque.rawPixel(x, y)) << x << "," << y;
    EXPECT_NEAR(Image::decodePNG(translucentBytes)->pixel(3, 2).a, 0.5, 1.0 / 255);
    EXPECT_EQ(Image::decodePNG(clear.encodePNG())->rawPixel(1, 1), 0u);
}

// Without colour-space chunks a 16-bit file holds sRGB levels like an 8-bit one: both decoders read
// it as its 8-bit twin, not as linear light (which would lighten every mid-tone).
TEST(Image, SixteenBitPngDecodesAsItsEightBitTwinWholeAndIncrementally) {
    const auto pixel = [](std::uint32_t x, std::uint32_t y) { return (x * 40u) << 24 | (y * 90u) << 16 | 0x80u << 8 | 0xffu; };
    const auto eight = Image::decodePNG(plat::testing::makeTestPng(5, 3, pixel));
    const auto sixteenBytes = plat::testing::makeTestPng(5, 3, pixel, false, true, true);
    const auto sixteen = Image::decodePNG(sixteenBytes);
    IncrementalImageSource source;
    source.append(sixteenBytes, true);
    const auto incremental = source.completeImage();
    ASSERT_TRUE(eight && sixteen && incremental);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(sixteen->rawPixel(x, y), eight->rawPixel(x, y)) << x << "," << y;
            EXPECT_EQ(incremental->rawPixel(x, y), eight->rawPixel(x, y)) << x << "," << y;
        }
}

TEST(Image, DecodersRefuseWhatIsNotAWholeImage) {
    std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(Image::decode(junk));
    EXPECT_FALSE(Image::decodePNG({}));
    EXPECT_FALSE(Image::decodeJPEG(junk));
    std::vector<std::uint8_t> png = Image(4, 4).encodePNG();
    png.resize(png.size() / 2);
    EXPECT_FALSE(Image::decode(png));
    // libjpeg pads a file cut short with grey and calls it a success; the one-shot decoder does not.
    // Cuts inside the first scan's data, and (progressive) just before its last scan, leave the
    // headers whole.
    for (auto whole : {bytesOf(RedBlueJpeg), bytesOf(GreenBlueProgressiveJpeg)}) {
        ASSERT_TRUE(Image::decodeJPEG(whole));
        const auto scans = scanStarts(whole);
        ASSERT_FALSE(scans.empty());
        std::vector<std::size_t> cuts = {scans.front() + (whole.size() - scans.front()) / (scans.size() == 1 ? 2 : 8)};
        if (scans.size() > 1) cuts.push_back(scans.back());
        for (std::size_t at : cuts) {
            auto cut = whole;
            cut.resize(at);
            EXPECT_FALSE(Image::decodeJPEG(cut)) << whole.size() << " bytes cut to " << at;
        }
    }
    EXPECT_EQ(Image::readFile("/nonexistent/file.png"), nullptr);
}

TEST(Image, DecodesBaselineAndProgressiveJpeg) {
    auto img = Image::decode(bytesOf(RedBlueJpeg));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 16);
    EXPECT_EQ(img->pixelHeight(), 8);
    EXPECT_TRUE(nearlyEqual(img->pixel(2, 4), Color::red(), 0.08));
    EXPECT_TRUE(nearlyEqual(img->pixel(13, 4), Color::blue(), 0.08));

    auto progressive = Image::decode(bytesOf(GreenBlueProgressiveJpeg));
    ASSERT_TRUE(progressive);
    EXPECT_EQ(progressive->pixelWidth(), 16);
    EXPECT_TRUE(nearlyEqual(progressive->pixel(8, 2), Color(0, 160 / 255.0, 0, 1), 0.08));
    EXPECT_TRUE(nearlyEqual(progressive->pixel(8, 13), Color::blue(), 0.08));
}

TEST(Image, HeadersClaimingTooManyPixelsAreRefusedAndLogged) {
    // Small files whose headers claim huge sizes: beyond a side, beyond the pixel budget, or both.
    struct Claim {
        std::uint32_t width, height;
    };
    const Claim claims[] = {{32768, 32768}, {16384, 16384}, {32768, 1}, {8193, 8192}, {32767, 2049}};
    for (const Claim& c : claims) {
        LogCapture log;
        EXPECT_FALSE(Image::decode(pngClaiming(c.width, c.height))) << c.width << " x " << c.height;
        EXPECT_TRUE(logged(log, "PNG of " + std::to_string(c.width) + " x " + std::to_string(c.height)));
        log.clear();
        EXPECT_FALSE(Image::decode(jpegClaiming(static_cast<std::uint16_t>(c.width), static_cast<std::uint16_t>(c.height))));
        EXPECT_TRUE(logged(log, "JPEG of " + std::to_string(c.width) + " x " + std::to_string(c.height)));
    }
}

TEST(Image, ACallersPixelBudgetRefusesLargerHeadersBeforeDecoding) {
    struct BudgetCase {
        const char* name;
        std::int64_t budget;
        std::uint16_t width, height;  // what the headers claim; 16 x 8 is the files' own size
        const char* refusal;          // null: decodes
    };
    const BudgetCase cases[] = {
        {"its own size is within", 128, 16, 8, nullptr},
        {"one pixel over", 127, 16, 8, "16 x 8 pixels is more than the budget of 127 pixels"},
        {"a small file claiming four megapixels", 1 << 20, 2000, 2000,
         "2000 x 2000 pixels is more than the budget of 1048576 pixels"},
        {"a budget beyond the image limits is those limits", INT64_MAX, 16384, 16384,
         "16384 x 16384 pixels is more than the budget of 67108864 pixels"},
        {"a negative budget admits nothing", -5, 16, 8, "16 x 8 pixels is more than the budget of 0 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = c.refusal ? pngClaiming(c.width, c.height) : Image(16, 8, 1, Color::red()).encodePNG();
        const auto jpeg = jpegClaiming(c.width, c.height);
        for (const auto& [format, bytes] : {std::pair{"PNG", png}, std::pair{"JPEG", jpeg}}) {
            SCOPED_TRACE(format);
            LogCapture log;
            const auto decoded = Image::decode(bytes, 1, c.budget);
            IncrementalImageSource source(1, c.budget);
            source.append(bytes, true);
            if (!c.refusal) {
                ASSERT_TRUE(decoded);
                EXPECT_EQ(decoded->pixelWidth() * decoded->pixelHeight(), 128);
                EXPECT_TRUE(source.completeImage()) << source.error();
                EXPECT_TRUE(log.lines().empty());
                continue;
            }
            EXPECT_FALSE(decoded);
            EXPECT_TRUE(logged(log, std::string(format) + " of " + c.refusal)) << "refused on the header, and said why";
            EXPECT_EQ(source.status(), IncrementalImageSource::Status::Failed);
            EXPECT_NE(source.error().find(c.refusal), std::string::npos) << source.error();
            EXPECT_FALSE(source.image()) << "no pixel memory taken";
        }
    }
}

// A progressive JPEG may hold far more scans than encoders write (2,090 valid ones for a colour
// picture), each walking the whole picture: past the limit it is refused on both roads, with the
// reason given, before the scans beyond it are decoded.
TEST(Image, AJpegOfMoreScansThanTheLimitIsRefusedOnBothRoads) {
    constexpr std::size_t Limit = detail::MaxJpegScans;
    const std::string refusal = "a JPEG of more than " + std::to_string(Limit) + " scans";
    const struct {
        const char* name;
        int components;
        std::size_t scans;
    } cases[] = {
        {"grey, as libjpeg writes it", 1, 6},
        {"grey, one scan under the limit", 1, Limit - 1},
        {"grey, at the limit", 1, Limit},
        {"grey, one scan over", 1, Limit + 1},
        {"grey, every valid scan", 1, 704},
        // The shape of the reported file, small: 2,090 valid scans.
        {"colour, every valid scan", 3, 2090},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto jpeg = plat::testing::makeProgressiveJpeg(16, 16, c.components, c.scans);
        ASSERT_EQ(scanStarts(jpeg).size(), c.scans);
        LogCapture log;
        const auto whole = Image::decode(jpeg);
        for (const std::size_t piece : {jpeg.size(), std::size_t{97}}) {
            IncrementalImageSource source;
            for (std::size_t at = 0; at < jpeg.size(); at += piece)
                source.append(std::span(jpeg).subspan(at, std::min(piece, jpeg.size() - at)), at + piece >= jpeg.size());
            if (c.scans <= Limit) {
                ASSERT_TRUE(whole);
                ASSERT_TRUE(source.completeImage()) << source.error();
                EXPECT_TRUE(std::equal(whole->data(), whole->data() + whole->byteCount() / 4, source.completeImage()->data()));
                continue;
            }
            EXPECT_FALSE(whole);
            EXPECT_EQ(source.status(), IncrementalImageSource::Status::Failed);
            EXPECT_EQ(source.error(), "image refused: " + refusal);
        }
        const auto lines = log.lines();
        const auto refusals = std::count(lines.begin(), lines.end(), "Image refused: " + refusal);
        EXPECT_EQ(refusals, c.scans <= Limit ? 0 : 3) << "each road says why";
    }
}

TEST(Image, SizesAndOutOfRangePixels) {
    Image img(-3, 5, 0);
    EXPECT_TRUE(img.isEmpty());
    EXPECT_EQ(img.scale(), 1);
    EXPECT_TRUE(img.encodePNG().empty());
    auto made = Image::create({10.2, 5}, 2);
    EXPECT_EQ(made->pixelWidth(), 21);
    EXPECT_EQ(made->pixelHeight(), 10);
    EXPECT_EQ(made->pixel(-1, 0), Color::clear());
    made->setPixel(100, 100, Color::red());  // ignored
}

TEST(Image, SizesBeyondTheLimitsAreRefusedBeforeAllocating) {
    LogCapture log;
    EXPECT_FALSE(Image::create({100000, 100000}));
    EXPECT_TRUE(logged(log, "100000 x 100000 pixels is more than 32767 pixels a side"));
    EXPECT_FALSE(Image::create({32768, 1}));
    EXPECT_FALSE(Image::create({8192, 8193}));
    EXPECT_TRUE(logged(log, "more than the budget of 67108864 pixels"));
    EXPECT_FALSE(Image::create({INFINITY, 1}));
    EXPECT_FALSE(Image::create({20000, 20000}, 2));  // the scale counts

    auto widest = Image::create({32767, 1});
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->pixelWidth(), Image::MaxPixelSide);

    // Sizes are computed in 64 bits: a refused size leaves an empty image, never an overflow.
    Image wide(INT_MAX, 0);
    EXPECT_TRUE(wide.isEmpty());
    EXPECT_EQ(wide.strideBytes(), 0);
    EXPECT_EQ(wide.byteCount(), 0u);
    Image square(40000, 40000);
    EXPECT_EQ(square.pixelWidth(), 0);
    EXPECT_EQ(Image(Image::MaxPixelSide, 1).strideBytes(), Image::MaxPixelSide * 4);
}

TEST(ImageContext, IsCurrentWhileItDrawsAndHandsOverItsImage) {
    Context* before = currentContext();
    std::shared_ptr<Image> out;
    {
        ImageContext ic({10, 5}, 2);
        EXPECT_EQ(currentContext(), &ic.context());
        currentContext()->setFillColor(Color::red());
        currentContext()->fillRect({0, 0, 5, 5});
        auto snap = ic.snapshot();
        EXPECT_EQ(snap->pixel(9, 9), Color::red());
        out = ic.finish();
        EXPECT_EQ(currentContext(), before);
    }
    EXPECT_EQ(currentContext(), before);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 20);
    EXPECT_EQ(out->pixel(9, 9), Color::red());
    EXPECT_EQ(out->pixel(10, 9).a, 0);
}

TEST(ImageContext, DrawsUpToTheLargestSideAndRefusesBeyondIt) {
    {
        ImageContext widest({Image::MaxPixelSide, 1});
        widest.context().setFillColor(Color::red());
        widest.context().fillRect({Image::MaxPixelSide - 1, 0, 1, 1});
        auto image = widest.finish();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel(Image::MaxPixelSide - 1, 0), Color::red());
    }
    LogCapture log;
    ImageContext tooWide({Image::MaxPixelSide + 1, 1});
    tooWide.context().fillRect({0, 0, 10, 1});  // goes nowhere, harmlessly
    EXPECT_FALSE(tooWide.snapshot());
    EXPECT_FALSE(tooWide.finish());
    EXPECT_TRUE(logged(log, "Image refused"));
}

// ---- scan_blocks ----
// The work of a progressive JPEG is the blocks its scans walk, added up: each scan walks every block
// of the components it covers. The rule both decoders keep: a JPEG is refused, with the reason
// logged, when it has more than 256 scans or when its scans walk more blocks than 16 passes over its
// whole picture (all blocks of every component), 2^20 blocks being allowed however small the
// picture. Sane pictures stay well inside: libjpeg's progressions walk 5 to 6 passes, refining every
// band bit by bit from a sixteenth of its precision 12. The pictures are small files whose header
// claims a large size, as a hostile file is: each scan then walks the whole large picture over data
// of a few bytes.

namespace scan_blocks {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int MostScans = 256;
constexpr std::int64_t PicturePasses = 16;
constexpr std::int64_t SmallPictureBlocks = std::int64_t{1} << 20;

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// A picture's components as libjpeg writes them: grey, or colour with the chroma halved each way.
struct Picture {
    int width, height, components;

    int sampling(int c) const { return components == 3 && c == 0 ? 2 : 1; }
    int maxSampling() const { return components == 3 ? 2 : 1; }
    std::int64_t componentBlocks(int c) const {
        return ceilDiv(ceilDiv(std::int64_t{width} * sampling(c), maxSampling()), 8) *
               ceilDiv(ceilDiv(std::int64_t{height} * sampling(c), maxSampling()), 8);
    }
    std::int64_t blocks() const {
        std::int64_t all = 0;
        for (int c = 0; c < components; ++c) all += componentBlocks(c);
        return all;
    }
    // A scan of one component walks its blocks; a scan of several walks whole units of the
    // picture's largest block square.
    std::int64_t scanBlocks(const jpeg_scan_info& scan) const {
        if (scan.comps_in_scan == 1) return componentBlocks(scan.component_index[0]);
        std::int64_t perUnit = 0;
        for (int i = 0; i < scan.comps_in_scan; ++i) perUnit += sampling(scan.component_index[i]) * sampling(scan.component_index[i]);
        return ceilDiv(width, 8 * maxSampling()) * ceilDiv(height, 8 * maxSampling()) * perUnit;
    }
    std::string name() const {
        return std::to_string(width) + " x " + std::to_string(height) + (components == 1 ? " grey" : " colour");
    }
};

std::int64_t budgetOf(const Picture& picture) { return std::max(PicturePasses * picture.blocks(), SmallPictureBlocks); }

using Script = std::vector<jpeg_scan_info>;

// The first `scans` scans of every valid scan of the picture's components.
Script firstScans(const Picture& picture, std::size_t scans) {
    Script script = plat::testing::everyProgressiveScan(picture.components);
    script.resize(std::min(scans, script.size()));
    return script;
}

jpeg_scan_info scan(const std::vector<int>& components, int ss, int se, int ah, int al) {
    jpeg_scan_info s{};
    s.comps_in_scan = static_cast<int>(components.size());
    std::copy(components.begin(), components.end(), s.component_index);
    s.Ss = ss;
    s.Se = se;
    s.Ah = ah;
    s.Al = al;
    return s;
}

// Every band refined bit by bit from a sixteenth of its precision: the DC coefficients of all
// components in 4 scans, then for each component the low and the high band in 4 scans each.
Script refinedBitByBit(const Picture& picture) {
    Script script;
    std::vector<int> all;
    for (int c = 0; c < picture.components; ++c) all.push_back(c);
    script.push_back(scan(all, 0, 0, 0, 3));
    for (int al = 2; al >= 0; --al) script.push_back(scan(all, 0, 0, al + 1, al));
    for (int c = 0; c < picture.components; ++c)
        for (const auto& [ss, se] : {std::pair{1, 5}, std::pair{6, 63}}) {
            script.push_back(scan({c}, ss, se, 0, 3));
            for (int al = 2; al >= 0; --al) script.push_back(scan({c}, ss, se, al + 1, al));
        }
    return script;
}

// The refusal the rule gives `script` over `picture`; none when it decodes.
std::optional<std::string> expectedRefusal(const Picture& picture, const Script& script) {
    std::int64_t walked = 0;
    for (std::size_t k = 0; k < script.size(); ++k) {
        if (k + 1 > MostScans) return "a JPEG of more than 256 scans";
        walked += picture.scanBlocks(script[k]);
        if (walked > budgetOf(picture))
            return "a JPEG whose scans walk more than " + std::to_string(budgetOf(picture)) + " blocks";
    }
    return std::nullopt;
}

// The most of every valid scan the rule lets the picture have.
std::size_t mostScansAllowed(const Picture& picture) {
    std::size_t n = 0;
    const std::size_t all = plat::testing::everyProgressiveScan(picture.components).size();
    while (n < all && !expectedRefusal(picture, firstScans(picture, n + 1))) ++n;
    return n;
}

// A 16 × 16 progressive JPEG of `script` whose header claims the picture's size.
Bytes claiming(const Picture& picture, Script script) {
    return plat::testing::claimingSize(plat::testing::makeJpeg(16, 16, picture.components, std::move(script)), picture.width,
                                       picture.height);
}

// Both roads (whole, and in pieces) keep the rule for these bytes; the refusal is logged by each.
void expectRule(const Picture& picture, const std::string& what, const Script& script) {
    SCOPED_TRACE(picture.name() + ", " + what + " (" + std::to_string(script.size()) + " scans)");
    const Bytes jpeg = claiming(picture, script);
    ASSERT_FALSE(jpeg.empty());
    const auto refusal = expectedRefusal(picture, script);
    plat::testing::LogCapture log;
    const auto whole = Image::decode(jpeg);
    IncrementalImageSource source;
    constexpr std::size_t Piece = 61;
    for (std::size_t at = 0; at < jpeg.size(); at += Piece)
        source.append(std::span(jpeg).subspan(at, std::min(Piece, jpeg.size() - at)), at + Piece >= jpeg.size());
    const auto lines = log.lines();
    if (!refusal) {
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->pixelWidth(), picture.width);
        EXPECT_TRUE(source.completeImage()) << source.error();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Image refused", 0) == 0; }), 0);
        return;
    }
    EXPECT_FALSE(whole);
    EXPECT_EQ(source.status(), IncrementalImageSource::Status::Failed);
    EXPECT_EQ(source.error(), "image refused: " + *refusal);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Image refused: " + *refusal), 2) << "each road says why";
}

}  // namespace

// The reported file: some 5 KB of 255 scans claiming a colour picture of 8192 × 8192, which took
// several times what the picture's own decoding does. Its scans walk 16 passes long before the last.
TEST(JpegScanBlocks, AFileOf255ScansOverALargePictureIsRefusedOnBothRoads) {
    const Picture picture{8192, 8192, 3};
    EXPECT_LT(claiming(picture, firstScans(picture, 255)).size(), 16u * 1024);
    ASSERT_EQ(expectedRefusal(picture, firstScans(picture, 255)), "a JPEG whose scans walk more than 25165824 blocks");
    expectRule(picture, "255 valid scans", firstScans(picture, 255));
}

// Pictures of several sizes, grey and colour: written as libjpeg writes them and refined bit by bit,
// they decode; of the first of every valid scan, they decode up to the rule's bound and are refused
// past it, and at the scan limit.
TEST(JpegScanBlocks, ScansWalkingMoreThanSixteenPassesOverThePictureAreRefused) {
    const Picture pictures[] = {
        {16, 16, 1}, {16, 16, 3}, {512, 384, 1}, {1024, 1024, 3}, {2048, 2056, 1}, {2048, 1376, 3},
    };
    for (const Picture& picture : pictures) {
        expectRule(picture, "libjpeg's progression", plat::testing::libjpegProgression(picture.components));
        expectRule(picture, "refined bit by bit", refinedBitByBit(picture));
        const std::size_t most = mostScansAllowed(picture);
        std::vector<std::size_t> counts = {most, most + 1, std::size_t{MostScans}, std::size_t{MostScans + 1}};
        if (most > 1) counts.push_back(most - 1);
        std::sort(counts.begin(), counts.end());
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        for (const std::size_t scans : counts) expectRule(picture, "every valid scan, cut", firstScans(picture, scans));
    }
}

}  // namespace scan_blocks
