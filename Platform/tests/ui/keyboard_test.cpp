/*
 * Checks the keyboard a TextField brings up when it becomes first responder: which keyboard
 * notifications are posted and with which end frames, and where a custom input view and accessory
 * view appear in the window. It also checks whether those views draw and take taps, and what
 * resigning, switching fields and reloading input views do. KeyboardLog collects keyboard
 * notifications for as long as it lives, so each test creates it just before the step it measures.
 * KeyboardFixture puts a full-window background control under a text field, so a tap that reaches
 * neither keyboard view is counted there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/graphics/recording_context.h"
#include "Platform/runtime/notification_center.h"
#include "Platform/runtime/system_notifications.h"
#include "Platform/testing/geometry_matchers.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/control.h"
#include "Platform/ui/screen.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"

using namespace plat;
using plat::testing::LogCapture;
using plat::testing::RectNear;
using plat::testing::Touches;
using plat::testing::VirtualClock;

namespace {

// The keyboard notifications posted while it lives, with their end frames.
class KeyboardLog {
public:
    KeyboardLog() {
        // Only names containing "Keyboard" are kept; names and frames are appended together, with
        // an empty Rect when a notification has no end frame, so one index reads both.
        _token = NotificationCenter::defaultCenter().addObserver(this, "", [this](const Notification& n) {
            if (n.name.find("Keyboard") == std::string::npos) return;
            names.push_back(n.name);
            frames.push_back(keyboardEndFrame(n).value_or(Rect{}));
        });
    }
    // The observer's callback captures this, so it is removed when the log is destroyed.
    ~KeyboardLog() { NotificationCenter::defaultCenter().removeObserver(_token); }
    std::vector<std::string> names;
    std::vector<Rect> frames;

private:
    NotificationCenter::Token _token;
};

// A control that counts the taps it takes, painted in its own colour.
std::shared_ptr<Control> tappable(double height, const Color& color, int& taps) {
    // The control is 100 wide with its origin at zero, and counts each touch-up inside in taps,
    // which is captured by reference and must outlive the control's use.
    auto control = Control::create({0, 0, 100, height});
    control->setBackgroundColor(color);
    control->addTarget([&taps](Control&) { ++taps; }, ControlEventTouchUpInside);
    return control;
}

// A recording tells the two colours apart to find each view's fill.
constexpr Color InputColor{0.9, 0.2, 0.2, 1};
constexpr Color AccessoryColor{0.2, 0.2, 0.9, 1};

struct KeyboardFixture {
    VirtualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::main().bounds());
    std::shared_ptr<TextField> field = TextField::create({10, 10, 200, 30});
    // Taps that miss the keyboard's views land here.
    int inputTaps = 0, accessoryTaps = 0, backgroundTaps = 0;
    // Built 568 high, then sized to the window in the constructor, and added before the field so
    // the field lies above it.
    std::shared_ptr<Control> background = tappable(568, Color::white(), backgroundTaps);
    KeyboardFixture() {
        background->setFrame(window->bounds());
        window->addSubview(background);
        window->addSubview(field);
    }
};

}  // namespace

TEST(Keyboard, InputViewsShowInPlaceOfTheKeysAndAboveThemAndTakeTaps) {
    const double screenHeight = Screen::main().bounds().height(), width = Screen::main().bounds().width();
    struct Case {
        const char* name;
        std::optional<double> input, accessory;  // heights; nullopt: no such view
        Rect endFrame;
        Rect inputFrame, accessoryFrame;  // window coordinates, where each shows
    };
    // The keys are 216 high; a 44-high accessory sits on top, so the frame with both is 216 + 44 =
    // 260 high, the accessory at its top and the keys or input view below.
    const Case cases[] = {
        {"keys only", {}, {}, {0, screenHeight - 216, width, 216}, {}, {}},
        {"input view", 180, {}, {0, screenHeight - 180, width, 180}, {0, screenHeight - 180, width, 180}, {}},
        // An input view with no height of its own takes the keys' height.
        {"both",
         0,
         44,
         {0, screenHeight - 260, width, 260},
         {0, screenHeight - 216, width, 216},
         {0, screenHeight - 260, width, 44}},
        {"accessory over the keys", {}, 44, {0, screenHeight - 260, width, 260}, {}, {0, screenHeight - 260, width, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardFixture f;
        std::shared_ptr<Control> input, accessory;
        if (c.input) f.field->setInputView(input = tappable(*c.input, InputColor, f.inputTaps));
        if (c.accessory) f.field->setInputAccessoryView(accessory = tappable(*c.accessory, AccessoryColor, f.accessoryTaps));
        KeyboardLog log;
        // Showing posts two notifications, will-show and did-show, and both carry the same end
        // frame.
        ASSERT_TRUE(f.field->becomeFirstResponder());
        ASSERT_EQ(log.frames.size(), 2u);
        EXPECT_THAT(log.frames[0], RectNear(c.endFrame));
        EXPECT_THAT(log.frames[1], RectNear(c.endFrame));

        RecordingContext rec;
        f.window->display(rec);
        // For each view: if absent, its colour must not be drawn; if present, it must be in the
        // window at the case's frame, drawn there, and take one tap at its centre.
        for (const auto& [view, color, frame, taps] :
             {std::tuple{input, InputColor, c.inputFrame, &f.inputTaps},
              std::tuple{accessory, AccessoryColor, c.accessoryFrame, &f.accessoryTaps}}) {
            if (!view) {
                EXPECT_EQ(rec.findFill(color), nullptr);
                continue;
            }
            EXPECT_EQ(view->window(), f.window);
            EXPECT_THAT(view->convertRectToView(view->bounds(), nullptr), RectNear(frame));
            const DrawOp* fill = rec.findFill(color);
            ASSERT_NE(fill, nullptr);
            EXPECT_THAT(fill->bounds(), RectNear(frame));
            Touches(f.window).tap(frame.center());
            EXPECT_EQ(*taps, 1);
        }
        // The keys draw nothing and leave their taps to what lies below them.
        if (!c.input) {
            // Ten points above the bottom, in the middle, lies within every keys-only frame of
            // these cases, and the tap falls through to the background.
            Touches(f.window).tap({width / 2, screenHeight - 10});
            EXPECT_EQ(f.backgroundTaps, 1);
        }

        ASSERT_TRUE(f.field->resignFirstResponder());
        // Resigning adds two more notifications, will-hide and then did-hide.
        ASSERT_EQ(log.frames.size(), 4u);
        // The hide frame is the shown frame moved down by its own height: for keys only, y goes
        // from screenHeight - 216 to screenHeight.
        EXPECT_EQ(log.names[2], KeyboardWillHideNotification);
        // Hidden, it rests just below the screen.
        EXPECT_THAT(log.frames[2], RectNear(c.endFrame.offsetBy(0, c.endFrame.height())));
        for (const auto& view : {input, accessory}) {
            if (view) {
                EXPECT_EQ(view->window(), nullptr);
            }
        }
        // Only the background and the field remain; hiding took the input and accessory views out
        // of the window.
        EXPECT_EQ(f.window->subviews().size(), 2u);
    }
}

TEST(Keyboard, AnotherInputOrReloadedViewsShowTheKeyboardAgainWithTheirFrame) {
    KeyboardFixture f;
    int taps = 0;
    auto picker = tappable(180, InputColor, taps);
    f.field->setInputView(picker);
    auto plain = TextField::create({10, 60, 200, 30});
    auto alsoPlain = TextField::create({10, 110, 200, 30});
    f.window->addSubview(plain);
    f.window->addSubview(alsoPlain);
    const double bottom = Screen::main().bounds().maxY();

    KeyboardLog log;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    // To a field with the keys: shown again, at the keys' frame, the picker gone.
    ASSERT_TRUE(plain->becomeFirstResponder());
    // Moving to a field that shows the keys takes the picker out of the window.
    EXPECT_EQ(picker->window(), nullptr);
    // Between two fields with the keys nothing is posted.
    ASSERT_TRUE(alsoPlain->becomeFirstResponder());
    // New views while editing show once the field reloads them.
    alsoPlain->setInputView(picker);
    // Setting an input view while the field is editing changes nothing on screen until
    // reloadInputViews.
    EXPECT_EQ(picker->window(), nullptr);
    alsoPlain->reloadInputViews();
    EXPECT_EQ(picker->window(), f.window);
    // A second reload with the same views posts nothing: the log holds only three show pairs.
    alsoPlain->reloadInputViews();

    const std::string show(KeyboardWillShowNotification), didShow(KeyboardDidShowNotification);
    EXPECT_EQ(log.names, (std::vector<std::string>{show, didShow, show, didShow, show, didShow}));
    ASSERT_EQ(log.frames.size(), 6u);
    // The end frames go 180 high for the picker, 216 for the keys, then 180 again after the
    // reload.
    EXPECT_THAT(log.frames[0], RectNear({0, bottom - 180, 320, 180}));
    EXPECT_THAT(log.frames[2], RectNear({0, bottom - 216, 320, 216}));
    EXPECT_THAT(log.frames[4], RectNear({0, bottom - 180, 320, 180}));
}

TEST(Keyboard, AViewThatHoldsItsOwnInputIsNotShownAsItsInputView) {
    KeyboardFixture f;
    LogCapture lines;
    // The field's own superview, as input view, would tear the field out of its place.
    auto holder = View::create({0, 300, 320, 100});
    f.window->addSubview(holder);
    holder->addSubview(f.field);
    f.field->setInputView(holder);
    KeyboardLog log;
    // Becoming first responder still succeeds: the holder is left in place and the keys are shown
    // instead, with the 216-high frame.
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_EQ(f.field->superview(), holder);
    EXPECT_EQ(holder->superview(), f.window);
    ASSERT_FALSE(log.frames.empty());
    EXPECT_THAT(log.frames[0], RectNear({0, Screen::main().bounds().maxY() - 216, 320, 216}));
    // LogCapture collects the warning logged for this case.
    EXPECT_THAT(lines.lines(), ::testing::Contains(::testing::HasSubstr("contains its own input")));
    f.field->setInputView(nullptr);  // the holder and the field hold each other
}
