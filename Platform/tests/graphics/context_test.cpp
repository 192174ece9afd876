/*
 * Tests the drawing context through RecordingContext, which keeps a graphics state and records
 * each fill, stroke, text and image draw as an op in device space. Each test drives state changes
 * such as save and restore, clips, dashes, alpha and transforms, then reads back the state, the
 * current transform, the clip box or the recorded ops. The last test covers the stack behind
 * currentContext and its push, pop and remove functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"

using namespace plat;

// A restore brings back the fill colour, transform and clip from before its save, and restores
// past depth zero change neither the state nor the depth.
TEST(Context, SaveRestoreStackAndUnmatchedRestore) {
    RecordingContext ctx;
    ctx.setFillColor(Color::red());
    ctx.save();
    ctx.setFillColor(Color::blue());
    ctx.translate(10, 0);
    ctx.clipToRect({0, 0, 5, 5});
    ctx.restore();
    EXPECT_EQ(ctx.state().fillColor, Color::red());
    EXPECT_TRUE(ctx.ctm().isIdentity());
    // The clip set after the save is gone, so no clip bounding box remains.
    EXPECT_FALSE(ctx.clipBoundingBox());
    ctx.restore();  // no save: ignored
    ctx.restore();
    EXPECT_EQ(ctx.saveDepth(), 0u);
    EXPECT_EQ(ctx.state().fillColor, Color::red());
}

TEST(Context, SavesShareTheClipsInForceAndLaterClipsStayWithTheirState) {
    RecordingContext ctx;
    // Widths run from 100 down to 1 as i goes 0 to 99, so the clips intersect to {0, 0, 1, 100}.
    for (int i = 0; i < 100; ++i) ctx.clipToRect({0, 0, 100.0 - i, 100});
    const ClipEntry* newest = &ctx.state().clips.back();
    // The saves copy no clip: the newest entry keeps its address however many saves are stacked on
    // it.
    for (int i = 0; i < 1000; ++i) ctx.save();
    EXPECT_EQ(&ctx.state().clips.back(), newest) << "a save copies no clip";
    EXPECT_EQ(ctx.state().clips.size(), 100u);

    ctx.clipToRect({0, 0, 10, 10});
    EXPECT_EQ(ctx.state().clips.size(), 101u);
    // The new clip intersects with the width-1 box, giving {0, 0, 1, 10}.
    EXPECT_EQ(ctx.clipBoundingBox(), (Rect{0, 0, 1, 10}));
    ctx.restore();
    EXPECT_EQ(ctx.state().clips.size(), 100u);
    EXPECT_EQ(&ctx.state().clips.back(), newest);
    EXPECT_EQ(ctx.clipBoundingBox(), (Rect{0, 0, 1, 100}));
    while (ctx.saveDepth() > 0) ctx.restore();
    EXPECT_EQ(ctx.clipBoundingBox(), (Rect{0, 0, 1, 100}));
}

// Under scale 2, {2, 2, 10, 10} lands on the whole device pixels {4, 4, 20, 20}. A later rectangle
// whose device box contains that one, such as {1.5, 0.25, 11, 13} at {3, 0.5, 22, 26}, adds no
// clip and keeps the box. A first clip at 2.25 lands on 4.5, not a whole pixel, so even the same
// rectangle again is added.
TEST(Context, ARectangleThatHoldsTheNewestWholePixelClipAddsNone) {
    struct Case {
        const char* name;
        Rect first, second;
        std::size_t clips;
    };
    const std::vector<Case> cases = {
        {"the same rectangle", {2, 2, 10, 10}, {2, 2, 10, 10}, 1},
        {"a larger one, at part pixels", {2, 2, 10, 10}, {1.5, 0.25, 11, 13}, 1},
        {"a smaller one", {2, 2, 10, 10}, {3, 2, 9, 10}, 2},
        {"one that overlaps", {2, 2, 10, 10}, {4, 0, 10, 10}, 2},
        {"the same, after one at part pixels", {2.25, 2, 10, 10}, {2.25, 2, 10, 10}, 2},
    };
    for (const auto& k : cases) {
        // Each case starts from a fresh context so the clip counts are its own.
        RecordingContext ctx(AffineTransform::scale(2, 2));
        ctx.clipToRect(k.first);
        const auto box = ctx.clipBoundingBox();
        ctx.clipToRect(k.second);
        EXPECT_EQ(ctx.state().clips.size(), k.clips) << k.name;
        if (k.clips == 1) {
            EXPECT_EQ(ctx.clipBoundingBox(), box) << k.name;
        }
    }
}

// A dash with a zero, negative, NaN or infinite length, or an empty one, leaves the line solid. A
// zero on-length with a positive gap is kept as dots.
TEST(Context, DashPatternsThatWouldBreakABackendDrawSolid) {
    struct Case {
        std::vector<double> dash;
        bool dashed;
    };
    const Case cases[] = {
        {{4, 2}, true},  {{0, 4}, true},  // dots are valid
        {{0, 0}, false}, {{4, -1}, false}, {{NAN, 2}, false}, {{INFINITY, 2}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        RecordingContext ctx;
        // A valid dash is set first, so a rejected pattern is seen to clear it rather than be
        // skipped.
        ctx.setLineDash(0, {3, 3});
        ctx.setLineDash(0, c.dash);
        EXPECT_EQ(!ctx.state().dash.empty(), c.dashed) << c.dash.size();
    }
}

// Fill alpha 0.5 times context alpha 0.5 gives 0.25; opaque blue stroke gives 0.5. FillStroke
// records the fill before the stroke.
TEST(Context, AlphaMultipliesEveryColourAndIsLimited) {
    RecordingContext ctx;
    ctx.setFillColor({1, 0, 0, 0.5});
    ctx.setStrokeColor(Color::blue());
    ctx.setAlpha(0.5);
    ctx.drawPath(
        [] {
            Path p;
            p.addRect({0, 0, 10, 10});
            return p;
        }(),
        DrawingMode::FillStroke);
    ASSERT_EQ(ctx.ops().size(), 2u);
    EXPECT_DOUBLE_EQ(ctx.ops()[0].color.a, 0.25);
    EXPECT_DOUBLE_EQ(ctx.ops()[1].color.a, 0.5);
    ctx.setAlpha(2.0);  // stored as given, applied limited to 1
    EXPECT_EQ(ctx.state().alpha, 2.0);
    EXPECT_EQ(ctx.effectiveStrokeColor(), Color::blue());
    // A NaN alpha is ignored and the stored 2.0 stays.
    ctx.setAlpha(NAN);
    EXPECT_EQ(ctx.state().alpha, 2.0);
}

// Each mode records its fill and stroke ops and the fill rule it implies. A mode value outside the
// enum records nothing.
TEST(Context, DrawingModesRecordFillsAndStrokes) {
    struct Case {
        DrawingMode mode;
        int fills, strokes;
        FillRule rule;
    };
    const Case cases[] = {
        {DrawingMode::Fill, 1, 0, FillRule::NonZero},
        {DrawingMode::EvenOddFill, 1, 0, FillRule::EvenOdd},
        {DrawingMode::Stroke, 0, 1, FillRule::NonZero},
        {DrawingMode::FillStroke, 1, 1, FillRule::NonZero},
        {DrawingMode::EvenOddFillStroke, 1, 1, FillRule::EvenOdd},
        {static_cast<DrawingMode>(7), 0, 0, FillRule::NonZero},
    };
    Path p;
    p.addRect({0, 0, 4, 4});
    for (const auto& c : cases) {
        RecordingContext ctx;
        ctx.drawPath(p, c.mode);
        EXPECT_EQ(static_cast<int>(ctx.fills().size()), c.fills) << static_cast<int>(c.mode);
        EXPECT_EQ(static_cast<int>(ctx.strokes().size()), c.strokes) << static_cast<int>(c.mode);
        if (c.fills) {
            EXPECT_EQ(ctx.fills()[0]->rule, c.rule);
        }
    }
}

// fillRectOverBackdrop fills the backdrop first only where the fill might not cover it: part
// pixels, rotation, alpha below one, a see-through colour, or a clip of part pixels or curves. At
// scale 2 the clip {1.5, 1.5, 20, 20} lands on {3, 3, 40, 40} and the cell on {4, 6, 20, 12}, all
// whole pixels.
TEST(Context, ABackdropIsFilledUnderAFillExceptWhereNoneOfItWouldShow) {
    const Color backdrop(0.2, 0.3, 0.4), fill(0.9, 0.1, 0.1);
    struct Case {
        const char* name;
        std::function<void(Context&)> setUp;
        bool backdropDrawn;
    };
    const std::vector<Case> cases = {
        {"opaque on whole pixels", [](Context&) {}, false},
        {"under a whole-pixel clip, at scale 2",
         [](Context& c) {
             c.scale(2, 2);
             c.clipToRect({1.5, 1.5, 20, 20});
         },
         false},
        {"at half a pixel", [](Context& c) { c.translate(0.5, 0); }, true},
        {"at a scale that leaves a part pixel", [](Context& c) { c.scale(1.5, 1.5); }, true},
        {"rotated", [](Context& c) { c.rotate(0.1); }, true},
        {"at alpha 0.5", [](Context& c) { c.setAlpha(0.5); }, true},
        {"in a see-through colour", [&](Context& c) { c.setFillColor(fill.withAlpha(0.99)); }, true},
        {"under a clip of part pixels",
         [](Context& c) {
             c.clipToRect({0.5, 0, 30, 30});
         },
         true},
        {"under an oval clip",
         [](Context& c) {
             Path oval;
             oval.addEllipse({0, 0, 30, 30});
             c.clipToPath(oval);
         },
         true},
    };
    const Rect cell{2, 3, 10, 6};
    for (const auto& k : cases) {
        RecordingContext ctx;
        ctx.setFillColor(fill);
        k.setUp(ctx);
        const Color painted = ctx.effectiveFillColor(), asSet = ctx.state().fillColor;
        ctx.fillRectOverBackdrop(cell, backdrop);
        const auto fills = ctx.fills();
        EXPECT_EQ(fills.size(), k.backdropDrawn ? 2u : 1u) << k.name;
        if (fills.size() != (k.backdropDrawn ? 2u : 1u)) continue;
        if (k.backdropDrawn) {
            // The backdrop is drawn at its own alpha times the context's effective alpha.
            EXPECT_EQ(fills[0]->color, backdrop.withAlpha(backdrop.a * ctx.effectiveAlpha())) << k.name;
        }
        EXPECT_EQ(fills.back()->color, painted) << k.name;
        // The call changes the fill colour only while it draws.
        EXPECT_EQ(ctx.state().fillColor, asSet) << k.name << ": the fill colour is the caller's again";
    }
}

// Scale 2, then translate (10, 5): user point (1, 1) lands at (22, 12), a 4-wide square becomes 8.
// The clip maps to (20, 10, 40, 40). Width 3 and dash {4, 2} double, and userLineWidth keeps 3.
TEST(Context, RecordsGeometryStrokesAndClipInDeviceSpace) {
    RecordingContext ctx(AffineTransform::scale(2, 2));
    ctx.translate(10, 5);
    ctx.clipToRect({0, 0, 20, 20});
    ctx.setLineWidth(3);
    ctx.setLineDash(0, {4, 2});
    ctx.strokeRect({1, 1, 4, 4});
    ASSERT_EQ(ctx.strokes().size(), 1u);
    const DrawOp& op = *ctx.strokes()[0];
    EXPECT_EQ(op.bounds(), Rect(22, 12, 8, 8));
    EXPECT_EQ(op.clip, Rect(20, 10, 40, 40));
    EXPECT_EQ(op.lineWidth, 6);
    EXPECT_EQ(op.userLineWidth, 3);
    EXPECT_EQ(op.dash, (std::vector<double>{8, 4}));
}

// Under a zero scale the fill records no op, and the clip set there is undone by the restore. The
// later fill is unclipped.
TEST(Context, ZeroScaleDrawsNothingAndClipsEverything) {
    RecordingContext ctx;
    ctx.save();
    ctx.scale(0, 0);
    ctx.fillRect({0, 0, 10, 10});
    ctx.clipToRect({0, 0, 10, 10});
    ctx.restore();
    EXPECT_TRUE(ctx.ops().empty());
    ctx.fillRect({0, 0, 10, 10});
    EXPECT_EQ(ctx.fills().size(), 1u);
    EXPECT_FALSE(ctx.fills()[0]->clip);
}

// Sizes of zero, below zero, NaN and infinity record nothing, whether drawn at a point or in a
// rectangle.
TEST(Context, TextInAFontOfNoUsableSizeDrawsNothing) {
    RecordingContext ctx;
    for (double size : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        ctx.drawText(AttributedString("Hi", Font("HelveticaNeue", size), Color::red()), Point{10, 0});
        ctx.drawText(AttributedString("Hi", Font("HelveticaNeue", size), Color::red()), Rect{0, 0, 50, 20});
    }
    EXPECT_TRUE(ctx.ops().empty());
}

// Translate (100, 100), then a quarter turn, sends the text origin (10, 0) to (100, 110). The
// image rect {0, 0, 8, 4} turns into a 4-wide, 8-high box whose left edge is 100 − 4 = 96. Alpha
// 0.5 goes into the text colour and the image op's alpha.
TEST(Context, TextAndImagesAreRecordedWhereTheyLand) {
    RecordingContext ctx;
    ctx.translate(100, 100);
    ctx.rotate(std::numbers::pi / 2);
    ctx.setAlpha(0.5);
    ctx.drawText(AttributedString("Hi", Font("HelveticaNeue", 12), Color::red()), Point{10, 0});
    Image img(4, 2);
    ctx.drawImage(img, {0, 0, 8, 4});
    ASSERT_EQ(ctx.texts().size(), 1u);
    const DrawOp& t = *ctx.texts()[0];
    EXPECT_NEAR(t.origin.x, 100, 1e-9);
    EXPECT_NEAR(t.origin.y, 110, 1e-9);
    EXPECT_NEAR(t.rotationDegrees(), 90, 1e-9);
    EXPECT_EQ(t.color, Color(1, 0, 0, 0.5));
    EXPECT_GT(t.textSize.width, 0);
    // findText points at the recorded op itself, the first one here.
    EXPECT_EQ(ctx.findText("Hi"), &ctx.ops()[0]);
    ASSERT_EQ(ctx.images().size(), 1u);
    EXPECT_EQ(ctx.images()[0]->image, &img);
    EXPECT_DOUBLE_EQ(ctx.images()[0]->alpha, 0.5);
    Rect b = ctx.images()[0]->bounds();
    EXPECT_NEAR(b.x(), 96, 1e-9);
    EXPECT_NEAR(b.width(), 4, 1e-9);
    EXPECT_NEAR(b.height(), 8, 1e-9);
}

// Removing a from beneath b leaves b current. Popping b then leaves no context, since a is no
// longer on the stack.
TEST(CurrentContext, StackPushPopAndRemoval) {
    EXPECT_EQ(currentContext(), nullptr);
    RecordingContext a, b;
    {
        CurrentContextScope sa(a);
        EXPECT_EQ(currentContext(), &a);
        pushContext(b);
        EXPECT_EQ(currentContext(), &b);
        removeContext(a);  // a goes away from under b
        EXPECT_EQ(currentContext(), &b);
        popContext();
        EXPECT_EQ(currentContext(), nullptr);
    }
    popContext();  // empty: ignored
    EXPECT_EQ(currentContext(), nullptr);
}
