/*
 * Checks the gesture recognizers (tap, pan, long press, pinch), how they share touches with views
 * and with each other, how a Control turns touches into control events, and how a Button lays out
 * its image. Each test builds a window on a VirtualClock and attaches recognizers or controls
 * whose callbacks capture local logs by reference. It then drives synthetic touches through
 * Touches and compares the logs with what is expected. Timed outcomes such as the double-tap wait,
 * the long-press duration and pan velocity are reached by waiting on that clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/graphics/image.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/button.h"
#include "Platform/ui/gestures.h"
#include "Platform/ui/image_view.h"
#include "Platform/ui/window.h"

using namespace plat;
using plat::testing::Touches;
using plat::testing::VirtualClock;
using State = GestureRecognizerState;

namespace {

// Records touch deliveries of a view.
class TouchView : public View {
public:
    // The constructor is private, so make is the only way to build one: it wraps the new view in a
    // shared_ptr and passes it through initialized before handing it out.
    static std::shared_ptr<TouchView> make(const Rect& frame) {
        return initialized(std::shared_ptr<TouchView>(new TouchView(frame)));
    }
    void touchesBegan(const TouchSet&, const Event&) override { log.push_back("began"); }
    void touchesMoved(const TouchSet&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    // Each touch callback appends its phase here in delivery order, so a test can tell a view that
    // lost its touch (began, cancelled) from one that kept it (began, ended).
    std::vector<std::string> log;

private:
    explicit TouchView(const Rect& frame) : View(frame) {}
};

// Refuses every touch offered to its recognizer while remembering where that touch was, so a test
// can show the recognizer stays idle yet the delegate was still asked.
class Declining : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        // A null view gives window coordinates: the test below expects (60, 70), the window point,
        // though the view starts at (50, 50).
        seen = touch.locationInView(nullptr);
        return false;
    }
    // Starts outside any point the tests touch, so a value left at (-1, -1) would mean the
    // delegate was never asked.
    Point seen{-1, -1};
};

}  // namespace

TEST(Gestures, TapIsRecognisedOnLiftAndTakesTheTouchFromTheView) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 200, 200});
    auto view = TouchView::make({0, 0, 100, 100});
    window->addSubview(view);
    std::vector<State> log;
    Point where;
    // The action captures log, where and view by reference; all of them live until the end of the
    // test, past the last touch.
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer& r) {
        log.push_back(r.state());
        where = r.locationInView(view.get());
    });
    view->addGestureRecognizer(tap);

    // The view sits at the window's origin, so (30, 40) is the same point in window and view
    // coordinates and where must equal it.
    Touches(window).tap({30, 40});
    EXPECT_EQ(log, std::vector<State>{State::Recognized});
    EXPECT_EQ(where, (Point{30, 40}));
    // The view was sent began before the tap was known; once the tap is recognized on lift, the
    // view's touch is cancelled rather than ended.
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), State::Possible) << "reset for the next gesture";

    // A finger that wanders is no tap, and the view keeps its touch.
    view->log.clear();
    // The drag moves 50 points, too far for a tap, so the action does not run again and the view
    // gets its ended.
    Touches(window).drag({30, 40}, {80, 40});
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(view->log.back(), "ended");

    // Without cancelling, the view sees the whole sequence.
    tap->setCancelsTouchesInView(false);
    view->log.clear();
    Touches(window).tap({30, 40});
    // The action ran a second time, so the tap was still recognized; only the view's touch was
    // left alone.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "ended"}));
}

TEST(Gestures, DelegateThatDeclinesTouchesStillSeesTheirLocation) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 200, 200});
    auto view = TouchView::make({50, 50, 100, 100});
    window->addSubview(view);
    int actions = 0;
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer&) { ++actions; });
    auto delegate = std::make_shared<Declining>();
    tap->setDelegate(delegate);
    view->addGestureRecognizer(tap);
    // In view coordinates this touch is (10, 20); the delegate got (60, 70) because it asked with
    // a null view.
    Touches(window).tap({60, 70});
    // Declining the touch keeps the tap from ever running and leaves the view its full began,
    // ended sequence.
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(delegate->seen, (Point{60, 70}));
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "ended"}));
}

TEST(Gestures, SingleTapWaitsForTheDoubleTapToFail) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 200, 200});
    std::vector<std::string> log;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { log.push_back("single"); });
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { log.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    // single may recognize only once twice has failed; both sit on the window, so every tap
    // reaches both.
    single->requireGestureRecognizerToFail(twice);
    window->addGestureRecognizer(single);
    window->addGestureRecognizer(twice);

    Touches touches(window);
    // After one tap, twice is still waiting for a second, so single is held back and its action
    // has not run.
    touches.tap({10, 10});
    EXPECT_TRUE(log.empty()) << "the double tap may still come";
    // Waiting just past MaximumTapInterval with no second tap makes twice fail, which releases
    // single.
    touches.wait(TapGestureRecognizer::MaximumTapInterval + 0.01);
    EXPECT_EQ(log, std::vector<std::string>{"single"});

    log.clear();
    // Two taps make twice recognize; since the recognizer single depends on did not fail, single
    // fails and only "double" is logged even after a further second.
    touches.tap({10, 10}, 2);
    touches.wait(1);
    EXPECT_EQ(log, std::vector<std::string>{"double"});
}

TEST(Gestures, PanReportsTranslationAndVelocityThroughItsStates) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    std::vector<State> log;
    Point lastTranslation, lastVelocity;
    auto pan = PanGestureRecognizer::create();
    pan->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        log.push_back(r.state());
        lastTranslation = p.translationInView(nullptr);
        lastVelocity = p.velocityInView(nullptr);
    });
    window->addGestureRecognizer(pan);
    // Ten steps over 0.5 s: each moves 10 points right and 5 down, 0.05 s apart, ending 100 by 50
    // points from the start.
    Touches(window).drag({10, 10}, {110, 60}, 0.5, 10);
    // ASSERT stops the test before log[1] is read from a log too short to hold Began, Changed and
    // Ended.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), State::Began);
    EXPECT_EQ(log[1], State::Changed);
    EXPECT_EQ(log.back(), State::Ended);
    EXPECT_NEAR(lastTranslation.x, 100, 1e-6);
    EXPECT_NEAR(lastTranslation.y, 50, 1e-6);
    EXPECT_NEAR(lastVelocity.x, 200, 0.5);  // 10 points every 0.05 s

    // Resetting the translation makes later callbacks report the change since then.
    log.clear();
    // Resetting at Began drops the movement made before the pan began, so later callbacks measure
    // only from that point.
    pan->addTarget([&](GestureRecognizer& r) {
        if (r.state() == State::Began) static_cast<PanGestureRecognizer&>(r).setTranslation({0, 0}, nullptr);
    });
    Touches(window).drag({10, 10}, {110, 10}, 0.5, 10);
    EXPECT_NEAR(lastTranslation.x, 80, 1e-6) << "began after 20 points (10 points of hysteresis crossed)";

    // A press that does not move fails the pan.
    log.clear();
    // A press without movement never passes the pan's hysteresis, so neither target is called and
    // log stays empty.
    Touches(window).tap({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST(Gestures, LongPressBeginsAfterItsDurationAndFailsWhenMoved) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    std::vector<State> log;
    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& r) { log.push_back(r.state()); });
    press->setMinimumPressDuration(0.5);
    window->addGestureRecognizer(press);
    Touches touches(window);
    touches.down({20, 20}).wait(0.4);
    EXPECT_TRUE(log.empty());
    // 0.4 + 0.11 = 0.51 s held, just past the 0.5 s minimum, so Began is reported while the finger
    // is still down.
    touches.wait(0.11);
    EXPECT_EQ(log, std::vector<State>{State::Began});
    // Once begun, an 80-point move no longer fails the press; it reports Changed and then Ended on
    // lift.
    touches.move({100, 100}).up();
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Changed, State::Ended}));

    log.clear();
    // A 20-point move before the minimum duration is enough to fail the press, so holding a
    // further second afterwards reports nothing.
    touches.down({20, 20}).move({40, 20}).wait(1).up();
    EXPECT_TRUE(log.empty());
}

TEST(Gestures, PinchScalesByTheChangeOfDistance) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    std::vector<double> scales;
    State last = State::Possible;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& r) {
        scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale());
        last = r.state();
    });
    window->addGestureRecognizer(pinch);
    // Two fingers around (150, 150) spread from 100 to 200 points apart; the scale is the ratio of
    // the distances, 200 / 100 = 2.
    Touches(window).pinch({150, 150}, 100, 200);
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(last, State::Ended);
    EXPECT_NEAR(scales.back(), 2.0, 1e-9);
    // The location is the point between the fingers, which stays at the centre of the pinch.
    EXPECT_EQ(pinch->locationInView(nullptr), (Point{150, 150}));
}

TEST(Gestures, FirstToBeginWinsUnlessTheDelegateAllowsBoth) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    int pans = 0, presses = 0;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer&) { ++pans; });
    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer&) { ++presses; });
    // 1000 points of allowed movement keeps the 190-point drag from failing the press, so only
    // competition with the pan can stop it.
    press->setAllowableMovement(1000);
    window->addGestureRecognizer(pan);
    window->addGestureRecognizer(press);
    // The drag lasts 1 s in 20 steps; the pan begins during it, and with the pan already begun the
    // press is kept from beginning.
    Touches(window).drag({10, 10}, {200, 10}, 1.0, 20);
    EXPECT_GT(pans, 0);
    EXPECT_EQ(presses, 0) << "the pan began first";

    struct Both : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
    };
    auto both = std::make_shared<Both>();
    // The delegate is set on the pan only; its yes to recognizing together is enough for the press
    // to begin alongside it on the same drag.
    pan->setDelegate(both);
    Touches(window).drag({10, 10}, {200, 10}, 1.0, 20);
    EXPECT_GT(presses, 0);
}

TEST(Control, TouchesBecomeControlEventsInOrder) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    // The frame covers x 50 to 150 and y 50 to 90: (60, 60) and (70, 70) fall inside, (60, 200)
    // outside.
    auto control = Control::create({50, 50, 100, 40});
    window->addSubview(control);
    std::vector<std::string> log;
    // name is a string literal, so copying the pointer into the inner lambda keeps it valid; log
    // is captured by reference and outlives every use here.
    auto record = [&](const char* name) { return [&log, name](Control&) { log.push_back(name); }; };
    control->addTarget(record("down"), ControlEventTouchDown);
    control->addTarget(record("inside"), ControlEventTouchUpInside);
    control->addTarget(record("outside"), ControlEventTouchUpOutside);
    control->addTarget(record("cancel"), ControlEventTouchCancel);
    control->addTarget(record("exit"), ControlEventTouchDragExit);
    control->addTarget(record("enter"), ControlEventTouchDragEnter);

    Touches touches(window);
    touches.tap({60, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "inside"}));
    EXPECT_FALSE(control->isHighlighted());

    log.clear();
    touches.down({60, 60});
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    // Out, back in, out again: each crossing of the frame's edge gives an exit or enter, and
    // lifting outside gives outside instead of inside.
    touches.move({60, 200}).move({70, 70}).move({60, 200}).up();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "exit", "enter", "exit", "outside"}));

    log.clear();
    touches.down({60, 60}).cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "cancel"}));

    log.clear();
    // A disabled control sends none of its events, not even down.
    control->setEnabled(false);
    touches.tap({60, 60});
    EXPECT_TRUE(log.empty());
}

TEST(Control, SendActionsRunsEveryMatchingActionOnceInOrderOfAdding) {
    auto control = Control::create();
    std::vector<int> calls;
    // addTarget returns an id for the action, later passed to removeTarget; this action listens to
    // two events.
    auto a = control->addTarget([&](Control&) { calls.push_back(1); }, ControlEventValueChanged | ControlEventTouchDown);
    control->addTarget([&](Control&) { calls.push_back(2); }, ControlEventValueChanged);
    control->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    control->sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchDown);
    // Sending two events at once runs action 1 once for each event it matches, and both its runs
    // come before action 2, which was added after it.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
    control->removeTarget(a);
    calls.clear();
    // AllEvents matches everything, and only action 2 is left after the removal.
    control->sendActionsForControlEvents(ControlEventAllEvents);
    EXPECT_EQ(calls, std::vector<int>{2});
    // An empty action is not added and yields the id 0.
    EXPECT_EQ(control->addTarget({}, ControlEventValueChanged), 0u);
}

TEST(Control, KeepsItsTapFromASingleTapRecogniserAroundIt) {
    VirtualClock clock;
    auto window = Window::create({0, 0, 300, 300});
    auto control = Control::create({50, 50, 100, 40});
    window->addSubview(control);
    int taps = 0, ups = 0;
    window->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    control->addTarget([&](Control&) { ++ups; }, ControlEventTouchUpInside);
    // A tap on the control is kept by the control: its up-inside fires and the window's tap stays
    // silent, while a tap outside the control reaches the tap recognizer.
    Touches(window).tap({60, 60});
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(taps, 0);
    Touches(window).tap({10, 10});
    EXPECT_EQ(taps, 1);
}

TEST(Button, LaysOutItsImageInTheMiddleWithinItsInsets) {
    auto button = Button::create({0, 0, 100, 40});
    EXPECT_FALSE(button->hasImageView());
    button->setImage(Image::create({20, 10}, 2));
    button->layoutIfNeeded();
    // A 20 by 10 image in a 100 by 40 button is centred: x = (100 - 20) / 2 = 40, y = (40 - 10) /
    // 2 = 15.
    EXPECT_EQ(button->imageView()->frame(), Rect(40, 15, 20, 10));
    button->setImageEdgeInsets({0, 10, 0, 0});
    button->layoutIfNeeded();
    // The insets cut into the centred image frame: taking 10 from the left of (40, 15, 20, 10)
    // gives (50, 15, 10, 10).
    EXPECT_EQ(button->imageView()->frame(), Rect(50, 15, 10, 10)) << "squeezed into the inset area";
    EXPECT_FALSE(button->imageView()->isUserInteractionEnabled());
    // Aspect fit scales 20 by 10 by 5 to 100 by 50, the largest that fits, centred vertically at y
    // 25.
    EXPECT_EQ(contentRect(ContentMode::ScaleAspectFit, {20, 10}, {0, 0, 100, 100}), Rect(0, 25, 100, 50));
    // Aspect fill scales by 10 to 200 by 100 so the height fills, centred horizontally at x -50
    // and spilling past both sides.
    EXPECT_EQ(contentRect(ContentMode::ScaleAspectFill, {20, 10}, {0, 0, 100, 100}), Rect(-50, 0, 200, 100));
}
