/*
 * Checks how the pie turns its items source into slice values and labels through the value and
 * label bindings, and how later changes reach it. boundPie builds a 400 by 300 pie over a source,
 * bound to "value" with a chosen label key; the tests then read the values, the labels and the
 * control's sum. After the first load, collection and binding changes are handed over only after
 * OmbriPie::UpdateHandOverDelay on a virtual clock, one update at a time. Before any drawing pass
 * they land as plain data, with nothing to animate. Rebinding also hides a shown tooltip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ChartCore/KivoChartTooltip.h"
#include "KivoCore/KivoCollectionView.h"
#include "OmbriPie/OmbriPie.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/runtime/async_semaphore.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/special_values.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"
#include "pie_access.h"

using pie_testing::items;

namespace {

using plat::testing::Inf;
using plat::testing::NaN;

// Builds a pie that is in no window, so no pass runs until a test adds it to one. The items source
// is set before the binding, and the label key defaults to "name"; std::nullopt or "" leaves the
// labels to the values.
std::shared_ptr<OmbriPie> boundPie(const plat::ArrayPtr& source, std::optional<std::string> name = "name") {
    auto pie = OmbriPie::create({0, 0, 400, 300});
    pie->setItemsSource(source);
    pie->setBinding("value");
    pie->setBindingName(std::move(name));
    return pie;
}

}  // namespace

TEST(PieBinding, ReadsSignedValuesAndSumsTheirMagnitudesCountingEverythingElseAsZero) {
    // Item g has no "value" key; the capture keeps that log line within this test.
    const plat::testing::LogCapture log;  // the missing key is logged
    auto pie = boundPie(items({
        {{"name", "a"}, {"value", 62.7}},
        {{"name", "b"}, {"value", -10.0}},
        {{"name", "c"}, {"value", "62"}},  // digits in a string are not a number
        {{"name", "d"}, {"value", NaN}},
        {{"name", "e"}, {"value", Inf}},
        {{"name", "f"}, {"value", true}},
        {{"name", "g"}},  // no value at all
        {{"name", "h"}, {"value", std::int64_t{5}}},
    }));
    // Only finite numbers read as values: the string, NaN, infinity and the bool all count as 0,
    // while the negative value keeps its sign.
    EXPECT_EQ(pie->values(), (std::vector<double>{62.7, -10, 0, 0, 0, 0, 0, 5}));
    // The sum adds magnitudes: 62.7 + 10 + 5 = 77.7, not 62.7 - 10 + 5.
    EXPECT_DOUBLE_EQ(pie->pieControl()->sum(), 77.7);
    EXPECT_EQ(pie->labels(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
}

TEST(PieBinding, WithoutALabelPropertyLabelsAreTheValuesTruncated) {
    const auto source = items({{{"value", 62.7}}, {{"value", -3.9}}, {{"value", "62"}}, {{"value", 1e12}}});
    // A missing label key and an empty one both fall back to the values.
    for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto pie = boundPie(source, name);
        // Values truncate toward zero: 62.7 gives "62" and -3.9 gives "-3"; the string reads as 0,
        // and 1e12 comes out as the largest 32-bit int.
        EXPECT_EQ(pie->labels(), (std::vector<std::string>{"62", "-3", "0", "2147483647"})) << name.value_or("(null)");
    }
}

TEST(PieBinding, AnItemWithoutItsLabelValueGetsTheEmptyLabel) {
    const plat::testing::LogCapture log;
    auto pie = boundPie(items({{{"name", "North"}, {"value", 1.0}}, {{"value", 2.0}}}));
    // The second item lacks "name", so its label is empty rather than its value.
    EXPECT_EQ(pie->labels(), (std::vector<std::string>{"North", ""}));
}

TEST(PieBinding, NumbersAsLabelsKeepTheirDescription) {
    auto pie = boundPie(items({{{"name", 62.5}, {"value", 1.0}}, {{"name", std::int64_t{7}}, {"value", 1.0}}}));
    EXPECT_EQ(pie->labels(), (std::vector<std::string>{"62.5", "7"}));
}

TEST(PieBinding, AnEmptyOrMissingSourceGivesNoSlices) {
    // An empty array and a null pointer both give no slices and a zero sum.
    for (const plat::ArrayPtr& source : {std::make_shared<plat::Array>(), plat::ArrayPtr()}) {
        auto pie = boundPie(source);
        EXPECT_TRUE(pie->values().empty());
        EXPECT_TRUE(pie->labels().empty());
        EXPECT_EQ(pie->pieControl()->sum(), 0);
    }
}

TEST(PieBinding, TheBasesSelectionFollowsTheCollectionViewsCurrentItem) {
    auto pie = boundPie(items({{{"value", 1.0}}, {{"value", 2.0}}, {{"value", 3.0}}}));
    EXPECT_EQ(pie->selectionIndex(), pie->collectionView()->currentPosition());
    // Moving the current item alone is not checked here; only the selection after bindChart
    // rebinds is.
    ASSERT_TRUE(pie->collectionView()->moveCurrentToLast());
    pie->bindChart();
    EXPECT_EQ(pie->selectionIndex(), 2);
}

TEST(PieBinding, BindingSetAfterTheItemsBeforeAnyPassShowsTheValuesAtOnce) {
    auto pie = OmbriPie::create({0, 0, 400, 300});
    pie->setItemsSource(items({{{"value", 4.0}}, {{"value", 6.0}}}));
    // With items but no value key yet, every item reads as 0.
    EXPECT_EQ(pie->values(), (std::vector<double>{0, 0}));
    pie->setBinding("value");
    // Setting the key rebinds at once; with no label key the labels are the truncated values.
    EXPECT_EQ(pie->values(), (std::vector<double>{4, 6}));
    EXPECT_EQ(pie->labels(), (std::vector<std::string>{"4", "6"}));
}

TEST(PieBinding, AfterTheFirstLoadABindingChangeGoesThroughTheUpdateRoad) {
    plat::testing::VirtualClock clock;
    auto pie = boundPie(items({{{"value", 4.0}, {"other", 1.0}}, {{"value", 6.0}, {"other", 3.0}}}));
    // Marks the first load as done so the binding change takes the update road instead of
    // rebinding in place.
    pie->pieControl()->setFirstLoad(false);
    std::vector<std::int64_t> actions;
    pie->collectionView()->collectionChanged()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& c) {
            actions.push_back(c->args<KivoNotifyCollectionChangedEventArgs>()->action());
        },
        nullptr);
    pie->setBinding("other");
    // Changing the value key raises exactly one Replace collection change.
    EXPECT_EQ(actions, (std::vector<std::int64_t>{KivoNotifyCollectionChangedActionReplace}));
    EXPECT_EQ(pie->values(), (std::vector<double>{4, 6}));  // until the hand-over
    clock.advance(OmbriPie::UpdateHandOverDelay);
    // Once the delay passes, the values read from "other": 1 and 3.
    EXPECT_EQ(pie->values(), (std::vector<double>{1, 3}));
}

TEST(PieBinding, CollectionChangesRebindWhenTheyAreHandedOverOneUpdateAtATime) {
    plat::testing::VirtualClock clock;
    auto window = plat::Window::create({0, 0, 400, 300});
    auto source = items({{{"value", 1.0}}, {{"value", 2.0}}});
    // No label key, so the labels follow the values.
    auto pie = boundPie(source, std::nullopt);
    window->addSubview(pie);
    plat::RecordingContext rec;
    // A first display gives the pie a drawn pie to animate from, so the changes that follow are
    // animated updates.
    window->display(rec);
    auto view = pie->collectionView();
    view->addObject(plat::Value(plat::Dictionary{{"value", 5.0}}));
    // The add is not seen until the hand-over delay has passed.
    EXPECT_EQ(pie->values(), (std::vector<double>{1, 2}));
    clock.advance(OmbriPie::UpdateHandOverDelay);
    EXPECT_EQ(pie->values(), (std::vector<double>{1, 2, 5}));

    view->removeAt(0);
    window->display(rec);  // the add's animation runs; the remove waits for its end
    clock.advance(0.5);
    // Half a second in, the add's animation still runs, so the queued remove has not reached the
    // values.
    EXPECT_EQ(pie->values().size(), 3u);
    clock.advance(0.6);
    // By 1.1 seconds the add has ended and the remove has been handed over: 1 is gone.
    EXPECT_EQ(pie->values(), (std::vector<double>{2, 5}));
    // 2 + 5 = 7, read straight from the drawing side through the test access.
    EXPECT_DOUBLE_EQ(kivo::detail::PieTestAccess::sum(*pie), 7);
}

// A pie never drawn has no old pie to animate from: every change is handed over as plain data, and the
// next one is not kept waiting.
TEST(PieBinding, ChangesBeforeTheFirstPassAreTheDataThatPassShows) {
    plat::testing::VirtualClock clock;
    auto pie = boundPie(items({{{"value", 1.0}}, {{"value", 2.0}}}), std::nullopt);
    const auto& view = pie->collectionView();
    const auto& control = *pie->pieControl();
    const auto changeAndWait = [&](const std::function<void()>& change, const std::vector<double>& values) {
        change();
        clock.advance(OmbriPie::UpdateHandOverDelay);
        EXPECT_EQ(pie->values(), values);
        // preValues equal to the values leaves nothing to ease from; a semaphore count of 1 means
        // no update holds it, so the next change does not wait.
        EXPECT_EQ(control.preValues(), values);
        EXPECT_EQ(control.semaphore()->count(), 1);
        EXPECT_FALSE(control.isUpdating());
    };
    changeAndWait([&] { view->addObject(plat::Value(plat::Dictionary{{"value", 5.0}})); }, {1, 2, 5});
    changeAndWait([&] { view->removeAt(0); }, {2, 5});
    changeAndWait([&] { view->replaceObjectAtIndex(0, plat::Value(plat::Dictionary{{"value", 7.0}})); }, {7, 5});

    // The first pass shows them as they are, with nothing left to animate.
    auto window = plat::Window::create({0, 0, 400, 300});
    window->addSubview(pie);
    plat::RecordingContext rec;
    window->display(rec);
    // Two seconds is ample for any animation; none starts, because nothing changed since the
    // hand-overs.
    clock.advance(2);
    EXPECT_EQ(pie->values(), (std::vector<double>{7, 5}));
    EXPECT_DOUBLE_EQ(control.sum(), 12);
    EXPECT_FALSE(control.isUpdating());
}

TEST(PieBinding, RebindingHidesTheTooltip) {
    auto pie = boundPie(items({{{"value", 1.0}}}));
    // Makes the tooltip visible through the test access, without a tap.
    kivo::detail::PieTestAccess::showTooltip(*pie, "x", {1, 1}, nullptr);
    ASSERT_TRUE(pie->tooltip()->content()->isVisible());
    pie->bindChart();
    EXPECT_FALSE(pie->tooltip()->content()->isVisible());
}
