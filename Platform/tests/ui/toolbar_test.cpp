/*
 * Tests a toolbar's layout, tap handling and drawing through a shared fixture that places the bar
 * at y 100 across a 320-wide window. Items made by the fixture append their sender's title to
 * `sent` and hold the fixture's `target`, so a test can clear that target to cut them off. The
 * layout test first measures Done and Cancel alone, then checks that frames run side by side from
 * the margin and that flexible spaces split the room left over. The tap test converts item frames
 * to window points with `centreOf` and drives them with `Touches`. The drawing test records one
 * display pass and finds fills, strokes and text by colour or string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/graphics/recording_context.h"
#include "Platform/testing/geometry_matchers.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/toolbar.h"
#include "Platform/ui/window.h"

using namespace plat;
using plat::testing::RectNear;
using plat::testing::Touches;
using plat::testing::VirtualClock;

namespace {

using Items = std::vector<std::shared_ptr<BarButtonItem>>;

std::shared_ptr<BarButtonItem> flexible() { return BarButtonItem::create(BarButtonSystemItem::FlexibleSpace); }

// Fixed spaces take an explicit width, so a case can overfill the bar, as the 400-wide case does.
std::shared_ptr<BarButtonItem> fixed(double width) {
    auto space = BarButtonItem::create(BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
}

// Each test builds its own fixture, so the window, the bar and the list of sent titles start fresh
// every time.
struct ToolbarFixture {
    VirtualClock clock;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 568});
    std::shared_ptr<Toolbar> bar = Toolbar::create({0, 100, 320, Toolbar::DefaultHeight});
    std::vector<std::string> sent;
    // What the actions are sent to; the items hold it weakly.
    std::shared_ptr<int> target = std::make_shared<int>(0);
    // The bar must be in the window for touches and the display pass to reach it.
    ToolbarFixture() { window->addSubview(bar); }
    std::shared_ptr<BarButtonItem> item(BarButtonSystemItem kind) {
        // The action captures `this`, so any tap on these items must happen while the fixture is
        // alive.
        return BarButtonItem::create(kind, target, [this](BarButtonItem& sender) { sent.push_back(sender.title()); });
    }
    // A null view converts the bar-relative frame into window coordinates, the space
    // `Touches(window)` works in; `at` fails the test on an index past the items.
    Point centreOf(std::size_t index) const { return bar->convertRectToView(bar->itemFrames().at(index), nullptr).center(); }
};

}  // namespace

TEST(Toolbar, FlexibleSpacesShareTheWidthTheOtherItemsLeave) {
    ToolbarFixture f;
    // The x at which the last item must end when a spacer fills the gap.
    const double right = 320 - Toolbar::EdgeMargin;
    struct Case {
        const char* name;
        Items items;
        std::vector<double> flexibleWidths;  // of the flexible spaces, in order
    };
    auto done = f.item(BarButtonSystemItem::Done), cancel = f.item(BarButtonSystemItem::Cancel);
    // Title widths come from the font, so Done and Cancel are measured by laying each one out
    // alone.
    const double doneWidth = [&] {
        f.bar->setItems({done});
        return f.bar->itemFrames()[0].width();
    }();
    const double cancelWidth = [&] {
        f.bar->setItems({cancel});
        return f.bar->itemFrames()[0].width();
    }();
    // In the two-spacer case, the room left after the 20-wide space and Done is halved, one half
    // per spacer. In the last case, a 400-wide space overfills the bar and the spacer gets 0
    // rather than a negative width.
    const Case cases[] = {
        {"spacer and Done", {flexible(), done}, {right - Toolbar::EdgeMargin - doneWidth}},
        {"Cancel, spacer, Done", {cancel, flexible(), done}, {right - Toolbar::EdgeMargin - doneWidth - cancelWidth}},
        {"two spacers share",
         {fixed(20), flexible(), done, flexible()},
         {(304 - 20 - doneWidth) / 2, (304 - 20 - doneWidth) / 2}},
        {"no room left", {fixed(400), flexible(), done}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.bar->setItems(c.items);
        const std::vector<Rect> frames = f.bar->itemFrames();
        // Stops this case before `c.items[i]` could index past the items.
        ASSERT_EQ(frames.size(), c.items.size());
        EXPECT_NEAR(frames.front().x(), Toolbar::EdgeMargin, 1e-9);
        // Counts spacers seen so far, matching them in order to `flexibleWidths`; `at` fails if a
        // case lists too few widths.
        std::size_t flex = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NEAR(frames[i].height(), Toolbar::DefaultHeight, 1e-9);
            if (i > 0) {
                EXPECT_NEAR(frames[i].x(), frames[i - 1].maxX(), 1e-9);  // side by side
            }
            if (c.items[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
                EXPECT_NEAR(frames[i].width(), c.flexibleWidths.at(flex++), 1e-9);
            }
        }
    }
    // With the spacer's room, the last item ends at the margin.
    f.bar->setItems({flexible(), done});
    EXPECT_NEAR(f.bar->itemFrames()[1].maxX(), right, 1e-9);
    // The measured width is more than the padding on both sides, so the title itself adds width.
    EXPECT_GT(doneWidth, 2 * Toolbar::ItemPadding);
}

TEST(Toolbar, ATapOnAnItemSendsItsActionToItsTarget) {
    ToolbarFixture f;
    auto cancel = f.item(BarButtonSystemItem::Cancel), done = f.item(BarButtonSystemItem::Done);
    f.bar->setItems({cancel, flexible(), done});
    // Done is tapped before Cancel, so the list records Done first.
    Touches(f.window).tap(f.centreOf(2));
    Touches(f.window).tap(f.centreOf(1));  // the spacer does nothing
    Touches(f.window).tap(f.centreOf(0));
    EXPECT_EQ(f.sent, (std::vector<std::string>{"Done", "Cancel"}));

    // A finger that slides off the item before lifting sends nothing.
    Touches(f.window).drag(f.centreOf(2), f.centreOf(1));
    cancel->setEnabled(false);
    Touches(f.window).tap(f.centreOf(0));
    // Once its target is gone, an item sends nothing.
    f.target.reset();
    Touches(f.window).tap(f.centreOf(2));
    // The drag, the disabled Cancel and the expired target all leave the list as it was after the
    // first three taps.
    EXPECT_EQ(f.sent, (std::vector<std::string>{"Done", "Cancel"}));
    // A direct send also reports failure while the target is gone.
    EXPECT_FALSE(done->sendAction());
    // An item made with no target always sends.
    int untargeted = 0;
    // An empty pointer means no target at all, which differs from a target that has expired.
    done->setTarget({});
    done->setAction([&](BarButtonItem&) { ++untargeted; });
    Touches(f.window).tap(f.centreOf(2));
    EXPECT_EQ(untargeted, 1);
}

TEST(Toolbar, DrawsTheBarWithItsHairlineAndTitlesInTheTint) {
    ToolbarFixture f;
    f.bar->setTintColor(Color(0.8, 0.1, 0.1, 1));
    auto cancel = f.item(BarButtonSystemItem::Cancel), done = f.item(BarButtonSystemItem::Done);
    cancel->setEnabled(false);
    f.bar->setItems({cancel, flexible(), done});
    RecordingContext rec;
    f.window->display(rec);

    ASSERT_NE(rec.findFill(Toolbar::BarColor), nullptr);
    // The fill covers the bar's frame in window coordinates.
    EXPECT_THAT(rec.findFill(Toolbar::BarColor)->bounds(), RectNear({0, 100, 320, 44}));
    ASSERT_NE(rec.findStroke(Toolbar::BorderColor), nullptr);
    // The hairline sits half a point below the bar's top edge at 100.
    EXPECT_NEAR(rec.findStroke(Toolbar::BorderColor)->bounds().y(), 100.5, 1e-9);
    const DrawOp* doneText = rec.findText("Done");
    ASSERT_NE(doneText, nullptr);
    // Enabled titles use the bar's tint and, for Done, a bold weight.
    EXPECT_EQ(doneText->color, Color(0.8, 0.1, 0.1, 1));
    EXPECT_EQ(doneText->text.attributes.font.weight, FontWeight::Bold);
    // The title is drawn inside its item's frame, converted to window space.
    EXPECT_TRUE(f.bar->convertRectToView(f.bar->itemFrames()[2], nullptr).contains(doneText->bounds().center()));
    ASSERT_NE(rec.findText("Cancel"), nullptr);
    // A disabled item's title drops the tint for the fixed disabled colour.
    EXPECT_EQ(rec.findText("Cancel")->color, Toolbar::DisabledTitleColor);
    EXPECT_EQ(rec.findText("Cancel")->text.attributes.font.weight, FontWeight::Regular);
}
