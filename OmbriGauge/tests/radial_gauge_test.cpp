// The radial gauge: its angles, auto-scale, ring geometry, texts and the values its touches map to.

#include <cmath>
#include <numbers>

#include "KivoCore/KivoObservableArray.h"
#include "OmbriGauge/KivoRadialGauge.h"
#include "Platform/graphics/text.h"
#include "Platform/testing/special_values.h"
#include "Platform/testing/touches.h"
#include "gauge_fixture.h"

using plat::Point;
using plat::testing::Touches;

namespace {

using plat::testing::Pi;

// Each test gets a new 320 × 240 window holding a 200 × 100 radial gauge whose animation is turned
// off before it joins the window. The window, gauge and recording live as long as the test.
class RadialGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = plat::Window::create({0, 0, 320, 240});
        gauge = KivoRadialGauge::create({0, 0, 200, 100});
        gauge->setIsAnimated(false);
        window->addSubview(gauge);
    }
    const plat::RecordingContext& draw() {
        // Clearing first means findFill and findText see only what this pass drew, not fills left
        // over from an earlier draw().
        rec.clear();
        window->display(rec);
        return rec;
    }
    // A point of the unscaled drawing at `degrees` and `radius` from the centre (100, 50).
    static Point at(double degrees, double radius) {
        // Degrees turn into radians. Then x is taken with minus cos and y with minus sin, so 0°
        // lies left of the centre, 90° straight above it and 180° to the right. For example,
        // at(90, 30) gives (100, 20).
        const double a = degrees * Pi / 180;
        return {100 - radius * std::cos(a), 50 - radius * std::sin(a)};
    }
    // Callers test the result with isnan, since NaN is how the gauge says a point maps to no
    // value.
    double valueAt(Point p) { return gauge->getValueFromPoint(KivoPoint::create(p.x, p.y)); }

    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<KivoRadialGauge> gauge;
    plat::RecordingContext rec;
};

}  // namespace

TEST_F(RadialGaugeTest, DefaultsShowEveryTextOverTheUpperHalfCircle) {
    EXPECT_EQ(gauge->startAngle(), 0);
    EXPECT_EQ(gauge->sweepAngle(), 180);
    EXPECT_TRUE(gauge->autoScale());
    EXPECT_EQ(gauge->showText(), KivoGaugeShowTextAll);
    EXPECT_EQ(gauge->scaleFactor(), 1.0f);
}

TEST_F(RadialGaugeTest, AutoScaleFitsTheHalfRingIntoTheView) {
    gauge->setShowText(KivoGaugeShowTextNone);
    gauge->setValue(50);
    draw();
    // The upper half of the ring 10…50 spans x 50…150 and y 0…50 unscaled, which is 100 × 50.
    // Scale 2 makes it 200 × 100, and a pan of 50 × 2 = 100 shifts x 100…300 back to 0…200.
    EXPECT_EQ(gauge->scaleFactor(), 2.0f);
    EXPECT_NEAR(gauge->panX(), 100, 1e-4);
    EXPECT_NEAR(gauge->panY(), 0, 1e-4);
    // The face, ring 10…50 about (100, 50), lands on the whole view.
    const auto* face = rec.findFill(gauge->faceColor());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(gauge_test::rectNear(face->bounds(), {0, 0, 200, 100}, 1e-3));

    // Taps map back through the scale: on the ring at 90° sets 50; in the centre hole, nothing.
    gauge->setIsReadOnly(false);
    gauge->setValue(20);
    // Undoing the scale, (100 + 100) / 2 = 100 and 10 / 2 = 5. That puts the touch 45 from the
    // centre at 90°, halfway round the sweep, so it maps to 50. (100, 95) undoes to (100, 47.5),
    // only 2.5 from the centre, which is inside the hole.
    Touches(window).tap({100, 10});
    EXPECT_EQ(gauge->value(), 50);
    Touches(window).tap({100, 95});
    EXPECT_EQ(gauge->value(), 50);
}

TEST_F(RadialGaugeTest, TheValueTextStandsAtTheCentre) {
    gauge->setShowText(KivoGaugeShowTextValue);
    gauge->setValue(42);
    draw();
    const auto* text = rec.findText("42");
    ASSERT_NE(text, nullptr);
    const plat::Size size = plat::measureText("42", plat::Font("HelveticaNeue", 16));
    const double f = gauge->scaleFactor();
    // Screen position is the unscaled position times the scale factor, less the pan. The text is
    // centred by taking off half its measured size.
    EXPECT_NEAR(text->origin.x, (100 - size.width / 2) * f - gauge->panX(), 1e-3);
    EXPECT_NEAR(text->origin.y, (50 - size.height / 2) * f - gauge->panY(), 1e-3);
}

TEST_F(RadialGaugeTest, EndRulesBeyondTheArc) {
    gauge->setAutoScale(false);
    gauge->setStartAngle(30);
    gauge->setSweepAngle(120);
    // The arc runs from 30° to 150°. Both touches lie 30 from the centre, inside the ring, but 10°
    // outside the arc on either side.
    const Point pastTheEnd = at(160, 30), beforeTheStart = at(20, 30);
    struct Case {
        double value;
        Point touch;
        double expected;  // NaN: nothing
    };
    // Outside the arc the answer depends on the current value. At 5, either side gives 0; at 95,
    // only past the end gives 100; at 50, neither side gives a value. The last pair brackets the
    // outer radius 50.
    const Case cases[] = {
        {95, pastTheEnd, 100},     {50, pastTheEnd, NAN},   {5, pastTheEnd, 0},   {95, beforeTheStart, NAN},
        {50, beforeTheStart, NAN}, {5, beforeTheStart, 0},  {50, at(90, 30), 50},  // on the arc
        {50, at(90, 5), NAN},                                                      // in the hole
        {50, at(90, 49.9), 50},    {50, at(90, 50.1), NAN},
    };
    for (const Case& c : cases) {
        gauge->setValue(c.value);
        const double v = valueAt(c.touch);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << "value " << c.value << " gave " << v;
        else
            EXPECT_NEAR(v, c.expected, 1e-9) << "value " << c.value;
    }
}

TEST_F(RadialGaugeTest, AnArcAcrossZeroMapsTouchesOnBothSides) {
    gauge->setAutoScale(false);
    gauge->setStartAngle(300);
    gauge->setSweepAngle(120);  // 300° round to 60°
    gauge->setValue(50);
    EXPECT_NEAR(valueAt(at(330, 30)), 25, 1e-9);
    // The arc from 300° to 60° crosses 0°. 330° lies 30° into the 120° sweep, giving 25; 30° lies
    // 90° in, giving 75; 0° lies 60° in, giving 50.
    EXPECT_NEAR(valueAt(at(30, 30)), 75, 1e-9);
    EXPECT_NEAR(valueAt(at(0, 30)), 50, 1e-9);
    gauge->setValue(95);
    EXPECT_EQ(valueAt(at(70, 30)), 100);            // just past the end
    EXPECT_TRUE(std::isnan(valueAt(at(290, 30))));  // just before the start
}

TEST_F(RadialGaugeTest, TouchesUndoTheScaleOnlyWhileAutoScaleIsOn) {
    gauge->setShowText(KivoGaugeShowTextNone);
    draw();
    ASSERT_EQ(gauge->scaleFactor(), 2.0f);
    gauge->setAutoScale(false);
    // Turning auto-scale off resets the scale and pan at once, before any new draw.
    EXPECT_EQ(gauge->scaleFactor(), 1.0f);
    EXPECT_EQ(gauge->panX(), 0);
    draw();
    // Unscaled, the half ring takes its own bounds, x 50…150 and y 0…50.
    EXPECT_TRUE(gauge_test::rectNear(rec.findFill(gauge->faceColor())->bounds(), {50, 0, 100, 50}, 1e-3));
    // 45° is a quarter of the 180° sweep, so the value is 25.
    EXPECT_NEAR(valueAt(at(45, 30)), 25, 1e-9);
    EXPECT_TRUE(std::isnan(valueAt({100, 45})));  // the hole of the unscaled ring
}

TEST_F(RadialGaugeTest, ANegativeSweepDescribesTheSameArcFromItsOtherEnd) {
    // From start 0, a sweep of −90 yields the arc 270°…360°. The repeated call checks that asking
    // again does not move the start back another 90°.
    gauge->setSweepAngle(-90);
    EXPECT_EQ(gauge->startAngle(), 270);
    EXPECT_EQ(gauge->sweepAngle(), 90);
    gauge->setSweepAngle(-90);
    EXPECT_EQ(gauge->startAngle(), 270);
    EXPECT_EQ(gauge->sweepAngle(), 90);

    gauge->setStartAngle(300);
    gauge->setSweepAngle(-90);  // asked for from the new start
    // 300 − 90 = 210.
    EXPECT_EQ(gauge->startAngle(), 210);
    EXPECT_EQ(gauge->sweepAngle(), 90);

    // The sweep is clamped to 360, and the start stays within ±360.
    gauge->setSweepAngle(-500);
    EXPECT_EQ(gauge->sweepAngle(), 360);
    EXPECT_GE(gauge->startAngle(), -360);
    EXPECT_LE(gauge->startAngle(), 360);

    gauge->setStartAngle(400);
    // Start angles are clamped to −360…360, and NaN leaves the start as it was.
    EXPECT_EQ(gauge->startAngle(), 360);
    gauge->setStartAngle(-1000);
    EXPECT_EQ(gauge->startAngle(), -360);
    gauge->setStartAngle(NAN);
    EXPECT_EQ(gauge->startAngle(), -360);
}

TEST_F(RadialGaugeTest, ARangeOfHalfThicknessIsCentredInTheFacesRing) {
    gauge->setAutoScale(false);
    auto range = KivoGaugeRange::create(gauge);
    // The face ring is 40 wide (10…50), so half of it is a 20-wide band centred at radius 30. The
    // four probes bracket its edges, 20 and 40.
    range->setThickness(0.5);
    range->setColor(plat::Color::red());
    gauge->ranges()->addObject(range);
    draw();
    const auto* band = rec.findFill(plat::Color::red());
    ASSERT_NE(band, nullptr);
    for (double degrees : {10.0, 90.0, 170.0}) {
        EXPECT_FALSE(band->path.contains(at(degrees, 19), band->rule)) << degrees;
        EXPECT_TRUE(band->path.contains(at(degrees, 21), band->rule)) << degrees;
        EXPECT_TRUE(band->path.contains(at(degrees, 39), band->rule)) << degrees;
        EXPECT_FALSE(band->path.contains(at(degrees, 41), band->rule)) << degrees;
    }
    // 270° points below the centre, outside the upper half arc.
    EXPECT_FALSE(band->path.contains(at(270, 30), band->rule));  // the lower half is not on the arc
}

TEST_F(RadialGaugeTest, EndTextsAreSkippedAboveThreeHundredDegreesYetMakeRoom) {
    gauge->setFrame({0, 0, 100, 100});
    gauge->setThickness(0.1);  // texts on the rim, where they widen the drawing
    gauge->setValue(50);
    struct Case {
        double sweep;
        bool textsDrawn, roomMade;
    };
    // Each case compares the scale without end texts against the scale with them; a smaller scale
    // means the end texts took room. At 280 the texts are drawn and make room; at 320 they are not
    // drawn yet still make room; at 340 they do neither.
    for (const Case& c : {Case{280, true, true}, Case{320, false, true}, Case{340, false, false}}) {
        gauge->setSweepAngle(c.sweep);
        gauge->setShowText(KivoGaugeShowTextValue);
        draw();
        const float withoutTexts = gauge->scaleFactor();
        gauge->setShowText(KivoGaugeShowTextAll);
        draw();
        EXPECT_EQ(rec.findText("0") != nullptr, c.textsDrawn) << c.sweep;
        EXPECT_EQ(rec.findText("100") != nullptr, c.textsDrawn) << c.sweep;
        EXPECT_EQ(gauge->scaleFactor() < withoutTexts, c.roomMade) << c.sweep;
    }
}

TEST_F(RadialGaugeTest, AnEmptyArcKeepsScaleOneAndDrawsNoBands) {
    gauge->setSweepAngle(0);
    gauge->setShowText(KivoGaugeShowTextNone);
    gauge->setValue(50);
    draw();
    // With no arc, auto-scale leaves scale 1 and no pan.
    EXPECT_EQ(gauge->scaleFactor(), 1.0f);
    EXPECT_EQ(gauge->panX(), 0);
    EXPECT_EQ(gauge->panY(), 0);
    // Not even the face is filled.
    EXPECT_TRUE(rec.fills().empty());
    gauge->setIsReadOnly(false);
    Touches(window).tap({100, 20});
    // A tap still sets a number rather than NaN.
    EXPECT_FALSE(std::isnan(gauge->value()));
}

TEST_F(RadialGaugeTest, EndTextsStandBeyondTheArcsEnds) {
    gauge->setAutoScale(false);
    gauge->setShowText(KivoGaugeShowTextMinMax);
    gauge->setMinOpacity(0.25);
    draw();
    const auto *minText = rec.findText("0"), *maxText = rec.findText("100");
    ASSERT_TRUE(minText && maxText);
    const plat::Font font("HelveticaNeue", 12);
    const plat::Size minSize = plat::measureText("0", font), maxSize = plat::measureText("100", font);
    // The end texts stand 10° beyond each end of the 0°…180° arc, at radius 30, the middle of the
    // ring.
    const Point minAt = at(-10, 30), maxAt = at(190, 30);  // rText = (50 + 10) / 2
    EXPECT_NEAR(minText->origin.x, minAt.x - minSize.width / 2, 1e-6);
    EXPECT_NEAR(minText->origin.y, minAt.y - minSize.height / 2, 1e-6);
    EXPECT_NEAR(maxText->origin.x, maxAt.x - maxSize.width / 2, 1e-6);
    EXPECT_NEAR(maxText->origin.y, maxAt.y - maxSize.height / 2, 1e-6);
    // The minimum text takes the minimum opacity as its alpha.
    EXPECT_NEAR(minText->color.a, 0.25, 1e-9);
}
