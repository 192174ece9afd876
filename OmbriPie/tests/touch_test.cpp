/*
 * Drives the pie through the touch fixture with taps, programmatic selections and pinches,
 * advancing a virtual clock to step the turn that brings a selected slice to a chosen side. The
 * tests check what reaches the delegate and the chartTapped event, the selected index, the turn
 * and rotation angle, the hit test after a turn, and where and with what text or data the tooltip
 * shows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/testing/geometry_matchers.h"
#include "Platform/testing/scoped_numeric_locale.h"
#include "Platform/ui/gestures.h"
#include "touch_fixture.h"

using pie_testing::PieTouch;
using plat::testing::PointNear;

TEST_F(PieTouch, TapsBeforeTheFirstLoadAreOnlyAnnounced) {
    int announced = 0;
    pie->chartTapped()->addHandler([&](const std::shared_ptr<KivoEventContainer>&) { ++announced; }, nullptr);
    bind({1, 1});
    // Binding alone leaves the view in its first load. The tap then reaches chartTapped, but
    // neither the delegate nor the selection.
    ASSERT_TRUE(pie->pieControl()->firstLoad());
    tap(along(Pi / 2));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(delegate->taps, 0);
    EXPECT_EQ(pie->selectedIndex(), -1);
}

// The tooltip's numbers belong to the pie, not to whatever locale the process switched the C library to.
TEST_F(PieTouch, TheTooltipWritesItsValueWithAPointUnderAnyProcessLocale) {
    const plat::testing::ScopedNumericLocale german("de_DE.UTF-8");
    // Where the system lacks a locale with a decimal comma, the test is skipped with the reason.
    if (!german.active()) GTEST_SKIP() << german.why();
    show({1234.5, 1000});
    tap(along(Pi / 2));  // slice 0 runs from 0° past 180°
    // 1234.5 is written with two decimals and a point, never the locale's comma.
    EXPECT_EQ(tip().text(), std::optional<std::string>("s0 1234.50"));
}

TEST_F(PieTouch, ADelegateThatTakesTheTapEndsIt) {
    show({1, 1});
    // A delegate that swallows the tap stops selection, the selection callback and the tooltip
    // alike.
    delegate->swallowTaps = true;
    tap(along(Pi / 2));
    EXPECT_EQ(delegate->taps, 1);
    EXPECT_EQ(pie->selectedIndex(), -1);
    EXPECT_TRUE(delegate->selections.empty());
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(PieTouch, WithoutAPositionATapSelectsWithoutTurningAndShowsTheTooltipAtThePushedCentre) {
    pie->setSelectedItemOffset(0.2);
    show({1, 1});
    const double r = R / 1.2;  // the push takes its room from the radius
    tap(along(Pi / 2));
    EXPECT_EQ(pie->selectedIndex(), 0);
    EXPECT_EQ(delegate->selections, std::vector<std::int64_t>{0});
    EXPECT_EQ(turn(), 0);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tip().text(), std::optional<std::string>("s0 1.00"));
    // Half the reduced radius out along the slice's middle, pushed out further by 0.2 of that
    // radius.
    EXPECT_THAT(tip().senderPoint(), PointNear(along(Pi / 2, r / 2 + 0.2 * r)));

    // A second tap on the selected slice shows it again, at the centre the hit test found.
    display();
    // Hidden by hand, so the second tap must show the tooltip again.
    pie->tooltip()->content()->setIsVisible(false);
    tap(along(Pi / 2));
    EXPECT_EQ(pie->selectedIndex(), 0);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_THAT(tip().senderPoint(), PointNear(along(Pi / 2, r / 2 + 0.2 * r)));
}

TEST_F(PieTouch, ATapTurnsTheSliceToItsSideTickingTheTransformOnlyThenShowsTheTooltipThere) {
    // Values 1, 1, 2 sum to 4: slice 0 covers 0°–90°, and slice 1 covers 90°–180° with its middle
    // at 135°, so reaching the top at 90° takes −45°.
    show({1, 1, 2});
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    tap(along(3 * Pi / 4));  // slice 1, whose middle stands at 135°
    EXPECT_EQ(pie->selectedIndex(), 1);
    EXPECT_TRUE(pie->isAnimating());
    display();

    // Half a second into the turn it is partway.
    clock.advance(0.5);
    EXPECT_GT(turn(), -Pi / 4);
    EXPECT_LT(turn(), 0);
    EXPECT_FALSE(pie->pieControl()->needsDisplay());  // the slices are not drawn again per tick
    EXPECT_FALSE(tip().isVisible());

    // Taps while it turns select nothing.
    tap(along(Pi / 4));
    EXPECT_EQ(pie->selectedIndex(), 1);

    // 0.5 + 0.6 s is past the end of the turn.
    clock.advance(0.6);
    EXPECT_FALSE(pie->isAnimating());
    EXPECT_NEAR(turn(), -Pi / 4, 1e-12);
    EXPECT_EQ(pie->rotationAngle(), turn());
    EXPECT_TRUE(pie->pieControl()->needsDisplay());
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tip().text(), std::optional<std::string>("s1 1.00"));
    // Straight above the centre at half the radius, where slice 1's middle now stands.
    EXPECT_THAT(tip().senderPoint(), PointNear({C.x, C.y - R / 2}));

    // After a pass the turn still counts: the slice at the top is the turned one.
    display();
    EXPECT_NEAR(pie->rotationAngle(), -Pi / 4, 1e-12);
    EXPECT_EQ(pie->hitTest(KivoPoint::create(C.x, C.y - R / 2))->dataPoint()->pointIndex(), 1);
    // Turned by −45°, slice 0 spans −45° to 45°, so a point just above the centre's left side
    // falls in it.
    EXPECT_EQ(pie->hitTest(KivoPoint::create(C.x - R / 2, C.y - 1))->dataPoint()->pointIndex(), 0);
}

TEST_F(PieTouch, ATurnTakesTheShortWay) {
    // Slice 0's middle at -180°: 270° to the top, turned as -90°.
    show({1, 1}, -270);
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    tap(along(Pi));
    clock.advance(0.5);
    EXPECT_GT(turn(), -Pi / 2);
    EXPECT_LT(turn(), 0);
    clock.advance(0.6);
    // The turn ends at −90°, not +270°.
    EXPECT_NEAR(turn(), -Pi / 2, 1e-12);
}

TEST_F(PieTouch, ATappedTurnWithinADegreeIsDoneAtOnceWithItsTooltip) {
    // Starting at 0.5°, slice 0 of two equal slices has its middle at 90.5°, half a degree off the
    // top.
    show({1, 1}, 0.5);
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    tap(along(Pi / 2));
    EXPECT_FALSE(pie->isAnimating());
    EXPECT_NEAR(turn(), -0.5 * Pi / 180, 1e-12);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_THAT(tip().senderPoint(), PointNear({C.x, C.y - R / 2}));
}

TEST_F(PieTouch, ACodeSelectionWithinADegreeIsNotAnimatedAndShowsNoTooltip) {
    show({1, 1}, 0.5);
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    // A selection made in code, under a degree away, turns at once like the tap above but shows no
    // tooltip.
    pie->setSelectedIndex(0);
    display();
    EXPECT_FALSE(pie->isAnimating());
    EXPECT_NEAR(turn(), -0.5 * Pi / 180, 1e-12);
    clock.advance(1.1);
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(PieTouch, ACodeSelectionDuringATurnEndsFacingTheNewSlice) {
    show({1, 1, 2});
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    tap(along(3 * Pi / 4));
    clock.advance(0.5);
    pie->setSelectedIndex(0);  // its middle stands at 45°
    display();
    clock.advance(1.1);
    EXPECT_FALSE(pie->isAnimating());
    // One tick timer: a second one would have turned the pie beyond its target.
    EXPECT_NEAR(turn(), Pi / 4, 1e-12);
    EXPECT_EQ(pie->rotationAngle(), turn());
    EXPECT_FALSE(tip().isVisible());  // a code selection shows no tooltip after its turn
}

TEST_F(PieTouch, AHeaderTapClearsTheSelectionWithoutATurn) {
    pie->setHeader("Sales");
    pie->setSelectedItemPosition(KivoAxisPositionTop);
    show({1, 1, 2});
    // Slice 2 is selected in code and its turn is allowed to finish before the header tap.
    pie->setSelectedIndex(2);
    display();
    clock.advance(1.1);
    const double turned = turn();
    ASSERT_TRUE(pie->rectHeader());
    // The middle of the header band, away from the slices.
    tap({200, pie->rectHeader()->top() + pie->rectHeader()->height() / 2});
    EXPECT_EQ(pie->selectedIndex(), -1);
    EXPECT_EQ(delegate->selections.back(), -1);
    // Clearing the selection keeps the turn that slice 2 left.
    EXPECT_EQ(turn(), turned);
}

TEST_F(PieTouch, TheCustomisedTooltipReceivesSixEntries) {
    // The delegate now answers the tooltip call, so a customised tooltip is handed to it.
    delegate->answered |= OmbriChartDelegate::HandleTooltip;
    show({1, 3});
    pie->tooltip()->content()->setIsCustomized(true);
    tap(along(Pi / 4));  // slice 0: 0° to 90°
    ASSERT_EQ(delegate->tooltips.size(), 1u);
    const auto& shown = delegate->tooltips[0];
    EXPECT_TRUE(shown.visible);
    EXPECT_THAT(shown.point, PointNear(along(Pi / 4)));
    // The text measured is the name, then the value and the share with two decimals; its width and
    // height are the first two entries.
    const auto size = pie->renderEngine()->measureString("s0\n1.00 0.25");
    ASSERT_TRUE(shown.data);
    ASSERT_EQ(shown.data->size(), 6u);
    const auto& d = *shown.data;
    EXPECT_EQ(d[0].asDouble(), size->width());
    EXPECT_EQ(d[1].asDouble(), size->height());
    EXPECT_EQ(d[2].asString(), "s0");
    EXPECT_EQ(d[3].asInteger(), 0);
    // Value 1 of a sum of 4 gives the share 0.25.
    EXPECT_EQ(d[4].asDouble(), 1.0);
    EXPECT_EQ(d[5].asDouble(), 0.25);
    EXPECT_FALSE(tip().isVisible());  // the application draws it

    // A tap beside the slices tells the customised tooltip to hide.
    tap({5, 5});
    ASSERT_EQ(delegate->tooltips.size(), 2u);
    EXPECT_FALSE(delegate->tooltips[1].visible);
}

TEST_F(PieTouch, ASumOfZeroGivesSharesOfZero) {
    delegate->answered |= OmbriChartDelegate::HandleTooltip;
    show({0, 0});
    // With a sum of 0 the hit test still finds slice 0, and its share is reported as 0.
    const auto info = pie->hitTest(KivoPoint::create(C.x, C.y - 10));
    EXPECT_EQ(info->dataPoint()->pointIndex(), 0);
    EXPECT_EQ(info->dataPoint()->percentage(), 0);
    pie->tooltip()->content()->setIsCustomized(true);
    tap({C.x, C.y - 10});
    ASSERT_FALSE(delegate->tooltips.empty());
    EXPECT_EQ((*delegate->tooltips.back().data)[5].asDouble(), 0);
}

TEST_F(PieTouch, APinchZoomsTheControlButNeverBelowOne) {
    show({1, 1});
    // Held weakly: a strong capture would have the pie keep itself alive through its own
    // recognizer.
    std::weak_ptr<OmbriPie> weak = pie;
    pie->addGestureRecognizer(plat::PinchGestureRecognizer::create([weak](plat::GestureRecognizer& r) {
        if (const auto p = weak.lock()) p->respondToPinchGesture(r);
    }));
    plat::testing::Touches touches(window);
    // Pinching from 100 to 50 asks for 0.5, which is held at 1.
    touches.pinch(C, 100, 50);
    EXPECT_EQ(pie->scale(), 1.0);
    EXPECT_TRUE(pie->transform().isIdentity());
    // Pinching from 50 to 100 doubles the scale to 2, which also shows in the transform's x scale.
    touches.pinch(C, 50, 100);
    EXPECT_NEAR(pie->scale(), 2.0, 1e-9);
    EXPECT_NEAR(pie->transform().a, 2.0, 1e-9);
    touches.pinch(C, 100, 25);  // 2 × 0.25 would be 0.5
    EXPECT_EQ(pie->scale(), 1.0);
    EXPECT_NEAR(pie->transform().a, 1.0, 1e-9);
}
