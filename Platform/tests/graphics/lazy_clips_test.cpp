// The Cairo context hands clips to Cairo only when Cairo next draws. Random scenes of saves, clips,
// restores, groups and masks between drawings of every kind must come out byte for byte as when every
// clip and restore reaches Cairo at once.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/text.h"
#include "Platform/testing/pixel_difference.h"
#include "graphics/lazy_clips.h"

using namespace plat;
using plat::testing::firstPixelDifference;

namespace {

// Target size shared by the random scenes and the rectangle cases; the text test uses its own
// larger images.
constexpr int Width = 56, Height = 40;

// Turns lazy clipping off for its lifetime and sets it back on when destroyed, whatever it was
// before. Copying is deleted so the flag is switched once each way per scope.
struct EagerClips {
    EagerClips() { detail::lazyClipsEnabled() = false; }
    ~EagerClips() { detail::lazyClipsEnabled() = true; }
    EagerClips(const EagerClips&) = delete;
    EagerClips& operator=(const EagerClips&) = delete;
};

Path ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

// Builds the steps of one scene from a seeded generator, so every run of a given seed yields the
// same scenes.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : _rng(seed) {}
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_rng); }

    // x spans -4 to 52 and width 2 to 56, so boxes start before the top-left edges or run past the
    // others. For example, x 50 with width 56 ends at 106, far beyond Width.
    Rect box() {
        return {static_cast<double>(integer(-4, Width - 4)), static_cast<double>(integer(-4, Height - 4)),
                static_cast<double>(integer(2, Width)), static_cast<double>(integer(2, Height))};
    }
    // Alpha is translucent only when the first draw of 0 to 2 is 0, about one colour in three;
    // otherwise it is opaque.
    Color colour() {
        return Color(integer(0, 255) / 255.0, integer(0, 255) / 255.0, integer(0, 255) / 255.0,
                     integer(0, 2) == 0 ? integer(40, 230) / 255.0 : 1.0);
    }

    // The box and colour are drawn before the kind is picked, and the lambdas capture them by
    // value. The lazy and eager runs therefore replay identical steps. Nothing pairs saves with
    // restores or group begins with ends.
    std::function<void(Context&)> step(const std::shared_ptr<Image>& picture) {
        const Rect r = box();
        const Color c = colour();
        // Sixteen outcomes: save and restore take two each, and endTransparencyGroup takes only
        // the last (15).
        switch (integer(0, 15)) {
            case 0:
            case 1:
                return [](Context& k) { k.save(); };
            case 2:
            case 3:
                return [](Context& k) { k.restore(); };
            case 4:
                return [r](Context& k) { k.clipToRect(r); };  // whole pixels
            case 5:
                // Half- and quarter-pixel offsets put the clip edges inside pixels, unlike case 4.
                return [r](Context& k) { k.clipToRect({r.x() + 0.5, r.y() + 0.25, r.width(), r.height()}); };
            case 6:
                return [r](Context& k) { k.clipToPath(ellipse(r)); };
            case 7:
                return [r, c](Context& k) {
                    k.setFillColor(c);
                    k.fillRect(r);  // straight into the pixels
                };
            case 8:
                return [r, c](Context& k) {
                    k.setFillColor(c);
                    k.fillEllipse(r);  // through Cairo
                };
            case 9:
                return [r, c](Context& k) {
                    k.setStrokeColor(c);
                    k.setLineWidth(2);
                    k.strokeLine(r.origin, {r.maxX(), r.maxY()});
                };
            case 10:
                return [r, c](Context& k) { k.drawText(AttributedString("Wq", Font("DejaVu Sans", 13), c), r.origin); };
            case 11:
                return [r, picture](Context& k) { k.drawImage(*picture, {r.x(), r.y(), 10, 8}); };  // copied
            case 12:
                return [r, picture](Context& k) { k.drawImage(*picture, r); };  // scaled by Cairo
            case 13:
                return [](Context& k) { k.beginTransparencyGroup(0.7); };
            case 14:
                return [](Context& k) { k.beginTransparencyGroupMask(); };
            default:
                return [](Context& k) { k.endTransparencyGroup(); };
        }
    }

private:
    std::mt19937 _rng;
};

}  // namespace

TEST(LazyClips, ScenesComeOutAsWithEveryClipGivenToCairoAtOnce) {
    // The red diagonal on green gives the picture a direction, so a shifted, flipped or wrongly
    // scaled copy changes pixels.
    auto picture = std::make_shared<Image>(10, 8, 1, Color(0.3, 0.6, 0.2));
    for (int y = 0; y < 8; ++y) picture->setPixel(y, y, Color::red());
    RandomScene random(20261211);
    for (int scene = 0; scene < 250; ++scene) {
        std::vector<std::function<void(Context&)>> steps;
        const int count = random.integer(4, 24);
        for (int k = 0; k < count; ++k) steps.push_back(random.step(picture));
        // Each run gets a fresh context on a fresh white image, so nothing carries over between
        // the two runs or between scenes.
        const auto draw = [&](Image& into) {
            CairoContext c(into);
            for (const auto& s : steps) s(c);
        };
        Image lazy(Width, Height, 1, Color::white()), eager(Width, Height, 1, Color::white());
        draw(lazy);
        {
            // Scoped so lazy clipping is back on before the next scene's lazy run.
            const EagerClips eagerly;
            draw(eager);
        }
        // ASSERT stops at the first differing scene; the fixed seed makes that scene reproducible
        // by its number.
        ASSERT_EQ(firstPixelDifference(lazy, eager), "") << "scene " << scene;
    }
}

TEST(LazyClips, TextBesideTheEdgesOfItsClipsComesOutAsUnderThem) {
    // Cells of whole pixels with text slid towards and across each edge, at part-pixel origins, with
    // and without the text's own rectangle clipping, at two scales: what is left unclipped must be
    // exactly what the clips would have let through.
    const AttributedString text("Wjg,Q", Font("DejaVu Sans", 12), Color(0.1, 0.2, 0.7));
    // All four combinations run, because EXPECT does not stop at a failure.
    for (const double scale : {1.0, 2.0}) {
        for (const bool ownRect : {false, true}) {
            const auto scene = [&](Context& c) {
                for (int k = 0; k < 48; ++k) {
                    // Three columns at x 2, 64 and 126, and sixteen rows down to y 392. The last
                    // cell ends at 186 by 416, inside the 190 by 420 image.
                    const Rect cell{2.0 + (k % 3) * 62, 2.0 + (k / 3) * 26, 60, 24};
                    // dx runs from -8 (k 0) to 29.42 (k 62 mod 63), and dy from -5 to 9.16. At k 0
                    // the text starts left of and above its cell; near the top of the range it
                    // runs past the cell's right edge.
                    const double dx = (k % 7) * 0.37 + (k % 9) * 4.4 - 8, dy = (k % 5) * 0.29 + (k % 11) * 1.3 - 5;
                    c.save();
                    c.clipToRect(cell);
                    TextOptions options;
                    options.clipToRect = ownRect;
                    const Rect where{cell.x() + dx, cell.y() + dy, 44.0 - (k % 4) * 3, 18.0 + (k % 3)};
                    c.drawText(text, where, options);
                    c.restore();
                }
            };
            Image lazy(190, 420, scale, Color::white()), eager(190, 420, scale, Color::white());
            {
                CairoContext c(lazy);
                scene(c);
            }
            {
                const EagerClips eagerly;
                CairoContext c(eager);
                scene(c);
            }
            EXPECT_EQ(firstPixelDifference(lazy, eager), "") << "scale " << scale << (ownRect ? ", own rectangle" : "");
        }
    }
}

// Each case compares a real fill against pixels set by hand, not against an eager run.
TEST(LazyClips, RectanglesThatChangeNothingAreLeftOutAndTheOthersStillClip) {
    // A fill through Cairo over the whole target, under whole-pixel rectangles; what shows must be
    // their intersection, whichever of them Cairo is spared.
    struct Case {
        const char* name;
        std::vector<Rect> clips;
        Rect shown;
    };
    // "two that overlap" traces as follows: part covers 6 to 26 by 4 to 18, the other 16 to 46 by
    // 10 to 30. Their intersection is 16 to 26 by 10 to 18, which is {16, 10, 10, 8}.
    const Rect all{0, 0, Width, Height}, part{6, 4, 20, 14};
    const std::vector<Case> cases = {
        {"the target", {all}, all},
        {"more than the target", {{-5, -5, Width + 10, Height + 10}}, all},
        {"one rectangle twice", {part, part}, part},
        {"the target, then a part", {all, part}, part},
        {"a part, then the target", {part, all}, part},
        {"two that overlap", {part, {16, 10, 30, 20}}, {16, 10, 10, 8}},
        {"two apart", {{0, 0, 5, 5}, {10, 10, 5, 5}}, {}},
        {"inside one another, and the outer again", {{2, 2, 40, 30}, part, {2, 2, 40, 30}}, part},
    };
    const Color paint(0.2, 0.6, 1.0);  // each channel a whole byte, as Cairo and setPixel round alike
    for (const auto& k : cases) {
        Image target(Width, Height, 1, Color::white());
        {
            CairoContext c(target);
            for (const Rect& r : k.clips) c.clipToRect(r);
            c.setFillColor(paint);
            // The ellipse is centred on the target with semi-axes over 200, so it covers every
            // corner. An ellipse is drawn through Cairo, so the rectangles must reach Cairo to
            // clip it.
            c.fillEllipse({-200, -200, Width + 400, Height + 400});
        }
        Image expected(Width, Height, 1, Color::white());
        // A whole-pixel rectangle covers a pixel exactly when it holds that pixel's centre, so the
        // expected image needs no partial coverage.
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (k.shown.contains(Point{x + 0.5, y + 0.5})) expected.setPixel(x, y, paint);
        EXPECT_EQ(firstPixelDifference(target, expected), "") << k.name;
    }
}
