/*
 * Tests KivoBaseTooltipView's placement, drawing, fade-in and hiding in a window on a reset main
 * screen, with a virtual clock driving its animations and timers. FixedTooltip fixes the measured
 * text size so that frames come out exact, and counts setNeedsDisplay calls. The fixture's `shown`
 * adds a tooltip to the window or a given parent, then sets its text, its sender point and its
 * visibility. Drawing is checked by recording the window's display and finding the dark grey fill
 * and the text. One test compares against a golden image, and the last checks KivoButton's image
 * view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "KivoCore/KivoBaseTooltipView.h"
#include "KivoCore/KivoButton.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/runtime/clock.h"
#include "Platform/testing/geometry_matchers.h"
#include "Platform/testing/golden_image.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/image_view.h"
#include "Platform/ui/screen.h"
#include "Platform/ui/window.h"

using plat::Color;
using plat::Point;
using plat::Rect;
using plat::Size;
using plat::testing::RectNear;

namespace {

// A tooltip whose text measures as the test says, and that counts its redisplay requests.
class FixedTooltip : public KivoBaseTooltipView {
public:
    static std::shared_ptr<FixedTooltip> make(Size textSize) {
        auto t = initialized(std::shared_ptr<FixedTooltip>(new FixedTooltip()));
        t->textSize = textSize;
        return t;
    }
    // Any non-empty text measures textSize. A missing or empty text measures 0 x 0, which gives
    // the 10 x 25 body the properties test expects.
    Size _measureString(const std::optional<std::string>& s, const plat::Font&) const override {
        return s && !s->empty() ? textSize : Size{};
    }
    // Counts the request, then passes it on so that redisplay still happens.
    void setNeedsDisplay() override {
        ++redisplays;
        KivoBaseTooltipView::setNeedsDisplay();
    }
    Size textSize;
    int redisplays = 0;
};

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The main screen is reset before each window, so bounds and status bar changes made by
        // one test do not carry into the next.
        plat::Screen::main().reset();
        window = plat::Window::create();
    }
    void TearDown() override { plat::Screen::main().reset(); }
    std::shared_ptr<FixedTooltip> shown(Size text, Point at, const std::shared_ptr<plat::View>& parent = nullptr) {
        auto t = FixedTooltip::make(text);
        (parent ? parent : window)->addSubview(t);
        t->setText("Tip");
        t->setSenderPoint(at);
        t->setIsVisible(true);
        return t;
    }
    // The layer's presentation opacity at the virtual clock's time, that is, the fade as drawn.
    // alpha() gives the model value, which jumps at once.
    double shownAlpha(const KivoBaseTooltipView& t) { return t.layer()->presentationOpacity(plat::Clock::now()); }

    // Time moves only on advance, so animations and timers are stepped exactly.
    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window;
};

}  // namespace

TEST_F(TooltipTest, PlacementKeepsTheBubbleOnTheScreen) {
    struct Case {
        const char* what;
        Size text;
        Point at;
        double screenHeight, statusBar;
        std::int64_t direction;
        Rect frame;
    };
    // An 80 x 15 text makes a 90 x 25 body plus a 15-point arrow: 90 x 40. "above" centres the
    // frame on x 200 (155) and ends it at the point (300 - 40 = 260). The clamps keep it 5 in from
    // the sides (5, and 320 - 5 - 90 = 225). The cut cases keep it inside: 30 + 25 = 55 = 60 - 5,
    // and 45 = 40 + 5, down to the point at 60.
    const Case cases[] = {
        {"above", {80, 15}, {200, 300}, 568, 20, KivoBaseTooltipView::ArrowDown, {155, 260, 90, 40}},
        {"below near the top", {80, 15}, {200, 40}, 568, 20, KivoBaseTooltipView::ArrowUp, {155, 40, 90, 40}},
        {"left edge", {80, 15}, {10, 300}, 568, 20, KivoBaseTooltipView::ArrowDown, {5, 260, 90, 40}},
        {"right edge", {80, 15}, {300, 300}, 568, 20, KivoBaseTooltipView::ArrowDown, {225, 260, 90, 40}},
        {"width cut to half the screen", {200, 15}, {160, 300}, 568, 20, KivoBaseTooltipView::ArrowDown, {85, 260, 150, 40}},
        {"body cut at the bottom", {80, 15}, {100, 30}, 60, 20, KivoBaseTooltipView::ArrowUp, {55, 30, 90, 25}},
        {"no room under the status bar", {80, 15}, {100, 60}, 568, 40, KivoBaseTooltipView::ArrowDown, {55, 45, 90, 15}},
    };
    for (const auto& c : cases) {
        // The screen is set per case before the tooltip is shown, and each tooltip is removed at
        // the end, so cases do not stack.
        plat::Screen::main().setBounds({0, 0, 320, c.screenHeight});
        plat::Screen::main().setStatusBarFrame({0, 0, 320, c.statusBar});
        auto t = shown(c.text, c.at);
        EXPECT_EQ(t->arrowDirection(), c.direction) << c.what;
        EXPECT_THAT(t->frame(), RectNear(c.frame)) << c.what;
        t->removeFromSuperview();
    }
}

TEST_F(TooltipTest, DrawsTheBodyArrowAndTextWhereThePointIs) {
    struct Case {
        const char* what;
        Point at;
        Rect body;
        Point tip, baseLeft, baseRight, text;
    };
    // Device coordinates of the window (scale 1).
    const Case cases[] = {
        {"above", {200, 300}, {155, 260, 90, 25}, {200, 300}, {193, 285}, {207, 285}, {160, 265}},
        {"below", {200, 40}, {155, 55, 90, 25}, {200, 40}, {193, 56}, {207, 56}, {160, 60}},
        {"clamped left", {10, 300}, {5, 260, 90, 25}, {10, 300}, {10, 285}, {25, 285}, {10, 265}},
    };
    // In each case the text sits 5 in from the body's corner. The arrow's base lies on the body
    // edge nearest the point, 14 wide around the tip (193 to 207), or starts at the tip when
    // clamped left (10 to 25).
    for (const auto& c : cases) {
        auto t = shown({80, 15}, c.at);
        // One second is well past the 0.2 s fade-in, so the recording shows the bubble at rest.
        clock.advance(1);
        plat::RecordingContext rec;
        window->display(rec);
        const auto* fill = rec.findFill(Color::darkGray());
        ASSERT_NE(fill, nullptr) << c.what;
        const auto& pts = fill->path.points();
        ASSERT_GE(pts.size(), 3u);
        // The arrow is the last subpath: base, tip, base.
        const Point a = pts[pts.size() - 3], tip = pts[pts.size() - 2], b = pts[pts.size() - 1];
        EXPECT_EQ(tip, c.tip) << c.what;
        EXPECT_EQ(a, c.baseLeft) << c.what;
        EXPECT_EQ(b, c.baseRight) << c.what;
        plat::Path body;
        body.addPath(fill->path);
        // The fill's bounds cover the body and reach out to the tip.
        EXPECT_THAT(fill->bounds(), RectNear(c.body.united({c.tip, {0, 0}}))) << c.what;
        const auto* text = rec.findText("Tip");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->origin, c.text) << c.what;
        EXPECT_EQ(text->color, Color::white());
        // The text is drawn white in a bold font.
        EXPECT_TRUE(text->text.attributes.font.isBold());
        t->removeFromSuperview();
    }
}

TEST_F(TooltipTest, PlacementWorksOnTheScreenWhenTheSuperviewIsOffset) {
    auto panel = plat::View::create({50, 100, 270, 400});
    window->addSubview(panel);
    // The panel's origin is (50, 100), so the frame is expected in panel coordinates: the "above"
    // frame shifted to (105, 160).
    auto t = shown({80, 15}, {150, 200}, panel);  // (200, 300) on the screen
    EXPECT_EQ(t->arrowDirection(), KivoBaseTooltipView::ArrowDown);
    EXPECT_THAT(t->frame(), RectNear({105, 160, 90, 40}));
    EXPECT_THAT(t->convertRectToView(t->bounds(), nullptr), RectNear({155, 260, 90, 40}));

    // Near the screen's right edge only in screen terms: the superview's own coordinates would not clamp.
    t->setSenderPoint({250, 200});  // (300, 300) on the screen
    // The changed point takes effect at the invalidate that follows.
    t->invalidate();
    EXPECT_THAT(t->convertRectToView(t->bounds(), nullptr), RectNear({225, 260, 90, 40}));
    clock.advance(1);
    plat::RecordingContext rec;
    window->display(rec);
    const auto* fill = rec.findFill(Color::darkGray());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->path.points()[fill->path.points().size() - 2], (Point{300, 300})) << "the tip is on the sender point";
}

TEST_F(TooltipTest, FadesInWhenShownAndRestartsOnInvalidate) {
    auto t = shown({80, 15}, {200, 300});
    // The model alpha is 1 at once, while the presented opacity starts the fade from 0.
    EXPECT_EQ(t->alpha(), 1);
    EXPECT_EQ(shownAlpha(*t), 0);
    clock.advance(0.1);
    EXPECT_NEAR(shownAlpha(*t), 0.5, 1e-3) << "0.2 s by default, eased in and out";
    const int before = t->redisplays;
    t->setIsVisible(true);  // unchanged: nothing
    EXPECT_EQ(t->redisplays, before);
    EXPECT_NEAR(shownAlpha(*t), 0.5, 1e-3);
    clock.advance(0.1);
    EXPECT_EQ(shownAlpha(*t), 1);
    // invalidate lays the tooltip out again and restarts the fade, even though it was fully shown.
    t->invalidate();
    EXPECT_EQ(shownAlpha(*t), 0) << "laid out anew and faded in from 0";

    // A delay and a duration of its own.
    t->setAppearDelay(0.5);
    t->setAppearDuration(1);
    t->invalidate();
    // At 0.4 s the 0.5 s delay still holds it at 0. At 1.5 s, which is the delay plus the 1 s
    // duration, it is fully shown.
    clock.advance(0.4);
    EXPECT_EQ(shownAlpha(*t), 0);
    clock.advance(1.1);
    EXPECT_EQ(shownAlpha(*t), 1);
}

TEST_F(TooltipTest, HidesAtOnceOrAfterItsDelay) {
    auto t = shown({80, 15}, {200, 300});
    clock.advance(1);
    // With no disappear delay set, hide clears both the model and the presented opacity at once,
    // and the next display draws nothing.
    t->hide();
    EXPECT_EQ(shownAlpha(*t), 0);
    EXPECT_EQ(t->alpha(), 0);
    plat::RecordingContext rec;
    window->display(rec);
    EXPECT_TRUE(rec.ops().empty());

    t->show();
    clock.advance(1);
    // With a 2 s delay, isVisible turns false at once, while the drawing stays until the timer
    // fires.
    t->setDisappearDelay(2);
    t->setIsVisible(false);
    EXPECT_FALSE(t->isVisible());
    clock.advance(2 - 0.01);
    rec.clear();
    window->display(rec);
    EXPECT_NE(rec.findFill(Color::darkGray()), nullptr) << "the last drawing stays until the timer fires";
    clock.advance(0.01);
    EXPECT_EQ(shownAlpha(*t), 0) << "then it vanishes without a fade";
    rec.clear();
    window->display(rec);
    EXPECT_TRUE(rec.ops().empty());
}

TEST_F(TooltipTest, ShowingAgainCancelsAPendingHide) {
    auto t = shown({80, 15}, {200, 300});
    t->setDisappearDelay(2);
    clock.advance(1);
    // The hide at 1 s would fire at 3 s. The show at 2 s cancels it, and by 7 s the bubble is
    // still fully shown.
    t->hide();
    clock.advance(1);
    t->show();
    clock.advance(5);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(shownAlpha(*t), 1);
    plat::RecordingContext rec;
    window->display(rec);
    EXPECT_NE(rec.findFill(Color::darkGray()), nullptr);
}

TEST_F(TooltipTest, ACustomisedTooltipIsNeitherMovedNorDrawn) {
    auto t = FixedTooltip::make({80, 15});
    window->addSubview(t);
    t->setIsCustomized(true);
    t->setText("Tip");
    t->setSenderPoint({200, 300});
    t->show();
    t->invalidate();
    t->setBackColor(Color::red());
    // The frame keeps the tooltip's starting size: neither show nor invalidate places it, no
    // setter asks for redisplay, and nothing is drawn. hide still clears isVisible.
    EXPECT_EQ(t->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(t->redisplays, 0);
    clock.advance(1);
    plat::RecordingContext rec;
    window->display(rec);
    EXPECT_TRUE(rec.ops().empty());
    t->hide();
    EXPECT_FALSE(t->isVisible());
}

TEST_F(TooltipTest, PropertiesThatDoAndDoNotRedraw) {
    auto t = shown({80, 15}, {200, 300});
    const int before = t->redisplays;
    // Setting the same colour, a font size and a text requests no redisplay. A changed back colour
    // requests exactly one.
    t->setBackColor(Color::darkGray());  // the same colour
    t->setFontSize(20);
    t->setText("Other");
    EXPECT_EQ(t->redisplays, before);
    // The font size setter gives the bold system font at that size.
    EXPECT_EQ(t->textFont(), plat::Font::boldSystem(20));
    EXPECT_EQ(t->textFontSize(), 20);
    t->setBackColor(Color::blue());
    EXPECT_EQ(t->redisplays, before + 1);

    // Empty and missing texts draw nothing; a missing one leaves the bounds as they were.
    t->setText(std::string());
    t->invalidate();
    EXPECT_EQ(t->frame().size, (Size{10, 25})) << "the padding around a 0 x 0 text, and the arrow";
    clock.advance(1);
    plat::RecordingContext rec;
    window->display(rec);
    EXPECT_TRUE(rec.ops().empty());
    t->setText(std::nullopt);
    t->invalidate();
    EXPECT_EQ(t->frame().size, (Size{10, 40})) << "the last bounds (10 x 25) taken as the body";
    rec.clear();
    window->display(rec);
    EXPECT_TRUE(rec.ops().empty());
}

TEST_F(TooltipTest, ShadowAndOpacityAtLayout) {
    // Opacity and shadow are set before show, so they are applied when show lays the tooltip out.
    auto t = FixedTooltip::make({80, 15});
    window->addSubview(t);
    t->setText("Tip");
    t->setHasShadow(true);
    t->setOpacity(0.5);
    t->setSenderPoint({200, 300});
    t->show();
    // The shadow's opacity follows the tooltip's opacity of 0.5, with an offset of (0, 2).
    EXPECT_EQ(t->layer()->shadowOpacity(), 0.5);
    EXPECT_EQ(t->layer()->shadowOffset(), (Size{0, 2}));
    clock.advance(1);
    plat::RecordingContext rec;
    window->display(rec);
    EXPECT_NE(rec.findFill(Color::black().withAlpha(0.25)), nullptr) << "the shadow silhouette";
    // The bubble's fill carries the tooltip's opacity as its alpha.
    EXPECT_NE(rec.findFill(Color::darkGray().withAlpha(0.5)), nullptr) << "the bubble at its opacity";
}

// Uses the real create() with real text measurement in a 200 x 130 window, rendered at scale 2.
// Red dots mark the sender points, so the tips can be seen against them in the image.
TEST(KivoBaseTooltipViewGolden, BubblesAboveAndBelowTheirPoints) {
    plat::testing::VirtualClock clock;
    plat::Screen::main().reset();
    auto window = plat::Window::create({0, 0, 200, 130});
    window->setBackgroundColor(Color::white());
    auto marker = [&](Point p) {
        auto dot = plat::View::create({p.x - 2, p.y - 2, 4, 4});
        dot->setBackgroundColor(Color::red());
        window->addSubview(dot);
    };
    auto above = KivoBaseTooltipView::create();
    window->addSubview(above);
    above->setText("Sales: 1,250");
    above->setSenderPoint({60, 110});
    above->show();
    marker({60, 110});
    auto below = KivoBaseTooltipView::create();
    window->addSubview(below);
    below->setText("Below the point");
    below->setSenderPoint({140, 22});
    below->setHasShadow(true);
    below->show();
    marker({140, 22});
    clock.advance(1);
    auto image = window->renderImage(2);
    const auto result = plat::testing::compareWithGolden(*image, "KivoCore/tests/golden/kivo_tooltip_above_below.png");
    EXPECT_TRUE(result.ok) << result.message;
}

TEST(KivoButton, ImageViewFillsTheButtonWhichStaysWhereItWasPut) {
    auto parent = plat::View::create({0, 0, 300, 300});
    auto button = KivoButton::create({30, 40, 80, 20});
    parent->addSubview(button);
    button->setImage(plat::Image::create({10, 10}));
    button->setImageEdgeInsets({2, 3, 4, 5});
    // Layout runs twice to show that repeated layout leaves the button where it was put. The image
    // view fills the button, and its edge insets come back as zero.
    parent->layoutIfNeeded();
    parent->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 80, 20));
    EXPECT_EQ(button->imageEdgeInsets(), plat::EdgeInsets{});
    EXPECT_EQ(button->frame(), Rect(30, 40, 80, 20));
    button->setFrame({30, 40, 100, 50});
    // A new frame resizes the image view to the button's new bounds.
    parent->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 100, 50));
}
