/*
 * Tests a text field and its editing model by driving them with simulated keys, taps and
 * pasteboard contents, then checking text, selection, delegate calls, posted notifications,
 * recorded drawing and a layout count. TextFieldFixture puts a 200×30 field at (10, 10) in a
 * 320×200 window under a virtual clock and gives it a FieldRecorder as delegate, so every begin,
 * end, return and proposed edit is logged. NotificationLog collects keyboard and text-field
 * notification names for as long as it lives, so it must exist before the calls it should see.
 * Offsets and lengths match UTF-16 code units, which is why the flag counts as four.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/graphics/recording_context.h"
#include "Platform/runtime/notification_center.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/runtime/system_notifications.h"
#include "Platform/testing/keys.h"
#include "Platform/testing/touches.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/pasteboard.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"
#include "ui/text_field_access.h"

using namespace plat;
using plat::testing::Keys;
using plat::testing::Touches;
using plat::testing::VirtualClock;

namespace {

// Logs every delegate call; refuses edits that would insert `refused`.
class FieldRecorder : public TextFieldDelegate {
public:
    // Tests set allowBegin to false to make becomeFirstResponder fail without editing starting.
    bool textFieldShouldBeginEditing(TextField&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        log.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { log.push_back("didEnd"); }
    // Every proposed edit is recorded, refused or not. Only a replacement equal to refused is
    // turned down, not one that merely contains it.
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override {
        changes.push_back({range, replacement});
        return replacement != refused;
    }
    bool textFieldShouldReturn(TextField&) override {
        log.push_back("return");
        return true;
    }
    std::vector<std::string> log;
    std::vector<std::pair<TextRange, std::string>> changes;
    std::string refused = "#";
    bool allowBegin = true, allowEnd = true;
};

// Names of the notifications posted while it lives.
class NotificationLog {
public:
    NotificationLog() {
        // The callback does its own filtering and keeps only names containing "Keyboard" or
        // "TextField".
        _token = NotificationCenter::defaultCenter().addObserver(this, "", [this](const Notification& n) {
            if (n.name.find("Keyboard") != std::string::npos || n.name.find("TextField") != std::string::npos)
                names.push_back(n.name);
            // Holds the end frame of the latest will-show note, which the focus test compares with
            // a 216-point band at the bottom of the screen.
            if (n.name == KeyboardWillShowNotification) shownFrame = keyboardEndFrame(n);
        });
    }
    // The callback captures this, so it has to be removed before the log goes away.
    ~NotificationLog() { NotificationCenter::defaultCenter().removeObserver(_token); }
    std::vector<std::string> names;
    std::optional<Rect> shownFrame;

private:
    NotificationCenter::Token _token;
};

struct TextFieldFixture {
    VirtualClock clock;
    std::shared_ptr<Window> window = Window::create({0, 0, 320, 200});
    std::shared_ptr<TextField> field = TextField::create({10, 10, 200, 30});
    std::shared_ptr<FieldRecorder> delegate = std::make_shared<FieldRecorder>();
    // The fixture keeps its own pointer to the recorder, so tests can read its logs and change its
    // flags after setDelegate.
    TextFieldFixture() {
        window->addSubview(field);
        field->setDelegate(delegate);
    }
    // Each call makes a fresh Keys bound to the fixture's window.
    Keys keys() { return Keys(window); }
};

}  // namespace

TEST(TextEditingModel, CaretMovesAndDeletesWholeCharacters) {
    // "e" + combining acute is one character of two units; the flag is one of four units.
    TextEditingModel m("ae\u0301\U0001F1EB\U0001F1F7z");
    // a, e, the accent and z are one unit each, and each of the two regional indicators is two, so
    // the length is 1 + 1 + 1 + 4 + 1 = 8.
    EXPECT_EQ(m.length(), 8);
    // A new model puts the caret at the end, as an empty range at 8.
    EXPECT_EQ(m.selectedRange(), (TextRange{8, 0}));
    m.moveLeft(false);
    EXPECT_EQ(m.selectedRange().location, 7);
    m.moveLeft(false);
    // From 7, one move left skips all four units of the flag and lands at 7 − 4 = 3.
    EXPECT_EQ(m.selectedRange().location, 3) << "the flag is stepped over in one move";
    // With the caret at 3, backspace reaches back to 1 and so covers both the e and its accent.
    EXPECT_EQ(m.rangeForDeleteBackward(), (TextRange{1, 2})) << "backspace takes the accent with its letter";
    // Character starts are a at 0, e with accent at 1, the flag at 3 and z at 7. An empty model
    // has none.
    EXPECT_EQ(m.characterStarts(), (std::vector<std::int64_t>{0, 1, 3, 7}));
    EXPECT_TRUE(TextEditingModel().characterStarts().empty());
    // Shift-right from 3 takes the whole flag, giving {3, 4}.
    m.moveRight(true);
    EXPECT_EQ(m.selectedRange(), (TextRange{3, 4}));
    m.moveLeft(false);
    EXPECT_EQ(m.selectedRange(), (TextRange{3, 0})) << "a plain arrow collapses the selection to its side";
    m.setSelectedRange({5, 1});
    // {5, 1} lies inside the flag's units 3 to 7, so it grows to {3, 4}.
    EXPECT_EQ(m.selectedRange(), (TextRange{3, 4})) << "a range inside a character grows to whole characters";
    // The precomposed é is one unit where there were two, so the text shrinks by one. The caret
    // goes to the end of the insertion, 1 + 1 = 2.
    m.replace({1, 2}, "\u00e9");
    EXPECT_EQ(m.text(), "a\u00e9\U0001F1EB\U0001F1F7z");
    EXPECT_EQ(m.selectedRange(), (TextRange{2, 0}));
}

TEST(TextField, TypingBackspaceArrowsAndSelectAllEditTheText) {
    TextFieldFixture f;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    auto keys = f.keys();
    keys.type("Hello");
    EXPECT_EQ(f.field->text(), "Hello");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{5, 0}));

    // The caret goes 5 → 4 → 3, and the shifted press selects back one character to {2, 1}, the
    // first l.
    keys.press(KeyInputLeftArrow).press(KeyInputLeftArrow).press(KeyInputLeftArrow, KeyModifierShift);
    EXPECT_EQ(f.field->selectedRange(), (TextRange{2, 1}));
    keys.type("L");
    EXPECT_EQ(f.field->text(), "HeLlo") << "typing replaces the selection";
    // The first backspace removes the typed L, the second the e before it, which leaves the caret
    // at 1.
    keys.backspace(2);
    EXPECT_EQ(f.field->text(), "Hlo");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{1, 0}));
    // Command-shift-right selects from the caret to the end of "Hlo", giving {1, 2}.
    keys.press(KeyInputRightArrow, KeyModifierCommand | KeyModifierShift);
    EXPECT_EQ(f.field->selectedRange(), (TextRange{1, 2}));

    keys.press("a", KeyModifierCommand);
    EXPECT_EQ(f.field->selectedRange(), (TextRange{0, 3}));
    keys.backspace();
    EXPECT_EQ(f.field->text(), "");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{0, 0}));
    keys.backspace();
    // The delegate saw five typed letters, L, two backspaces and the delete-all, nine in all. The
    // backspace in the empty field added none.
    EXPECT_EQ(f.delegate->changes.size(), 9u) << "a backspace in an empty field asks nothing";
    EXPECT_EQ(f.delegate->changes.back(), (std::pair<TextRange, std::string>{{0, 3}, ""}));
}

TEST(TextField, ARefusedChangeLeavesTextAndCaret) {
    TextFieldFixture f;
    f.field->setText("ab");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.field->setSelectedRange({1, 0});
    int changed = 0;
    f.field->addTarget([&](Control&) { ++changed; }, ControlEventEditingChanged);

    // The delegate turns down "#", so neither the text nor the caret moves and no EditingChanged
    // is sent. The delegate still records the attempt at {1, 0}.
    f.keys().type("#");
    EXPECT_EQ(f.field->text(), "ab");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{1, 0}));
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(f.delegate->changes.size(), 1u);
    EXPECT_EQ(f.delegate->changes[0], (std::pair<TextRange, std::string>{{1, 0}, "#"}));

    f.keys().type("x");
    EXPECT_EQ(f.field->text(), "axb");
    EXPECT_EQ(changed, 1);
}

TEST(TextField, SetTextIsNotOfferedToTheDelegateAndKeepsOneLine) {
    TextFieldFixture f;
    // setText changes the newline to a space and leaves the caret at the end, 9.
    f.field->setText("two\nlines");
    EXPECT_EQ(f.field->text(), "two lines");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{9, 0}));
    EXPECT_TRUE(f.delegate->changes.empty());
    // A range past the text's end is pulled back to an empty range at the end.
    f.field->setSelectedRange({40, 3});
    EXPECT_EQ(f.field->selectedRange(), (TextRange{9, 0}));
}

TEST(TextField, CutCopyAndPasteGoThroughTheGeneralPasteboard) {
    TextFieldFixture f;
    f.field->setText("one two");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.field->setSelectedRange({4, 3});
    auto keys = f.keys();
    // The selection {4, 3} is "two".
    keys.press("c", KeyModifierCommand);
    EXPECT_EQ(Pasteboard::general().string(), "two");
    keys.press("x", KeyModifierCommand);
    EXPECT_EQ(f.field->text(), "one ");
    f.field->setSelectedRange({0, 0});
    // Pasting at 0 inserts "two" and leaves the caret after it, at 3.
    keys.press("v", KeyModifierCommand);
    EXPECT_EQ(f.field->text(), "twoone ");
    EXPECT_EQ(f.field->selectedRange(), (TextRange{3, 0}));

    // The "\r\n" pair pastes as a single space, so "a b" is inserted at 3.
    Pasteboard::general().setString("a\r\nb");
    keys.press("v", KeyModifierCommand);
    EXPECT_EQ(f.field->text(), "twoa bone ") << "line breaks paste as spaces";

    // Paste is an edit like typing: the delegate may refuse it.
    Pasteboard::general().setString("#");
    keys.press("v", KeyModifierCommand);
    EXPECT_EQ(f.field->text(), "twoa bone ");

    // A secure field does not give its text away.
    f.field->setSecureTextEntry(true);
    f.field->selectAll();
    EXPECT_FALSE(f.field->copy());
    // The pasteboard still holds the "#" set for the refused paste, so the secure copy wrote
    // nothing.
    EXPECT_EQ(Pasteboard::general().string(), "#");
}

TEST(TextField, EditingBeginsAndEndsWithTheFirstResponderAndTheKeyboardFollows) {
    TextFieldFixture f;
    NotificationLog notes;
    std::vector<std::string> events;
    f.field->addTarget([&](Control&) { events.push_back("begin"); }, ControlEventEditingDidBegin);
    f.field->addTarget([&](Control&) { events.push_back("end"); }, ControlEventEditingDidEnd);

    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_TRUE(f.field->isEditing());
    EXPECT_EQ(f.window->firstResponder(), f.field);
    ASSERT_TRUE(notes.shownFrame.has_value());
    // The keyboard frame is 216 points tall, as wide as the main screen and flush with its bottom.
    EXPECT_EQ(*notes.shownFrame, Rect(0, Screen::main().bounds().height() - 216, Screen::main().bounds().width(), 216));

    // Moving to a second field ends the first one's editing and keeps the keyboard up.
    auto second = TextField::create({10, 60, 200, 30});
    f.window->addSubview(second);
    // Focus moves straight from one field to the other. Between the two fields' editing
    // notifications no keyboard notifications come.
    ASSERT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(f.field->isEditing());
    ASSERT_TRUE(second->resignFirstResponder());

    // Only the first field's calls appear here, because the second field was given no delegate.
    EXPECT_EQ(f.delegate->log, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "didEnd"}));
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    // The keyboard shows before the first begin, and the first field's end comes before the second
    // field's begin. Keyboard hide notes come before the second field's end note.
    EXPECT_EQ(notes.names,
              (std::vector<std::string>{
                  std::string(KeyboardWillShowNotification), std::string(KeyboardDidShowNotification),
                  std::string(TextFieldTextDidBeginEditingNotification), std::string(TextFieldTextDidEndEditingNotification),
                  std::string(TextFieldTextDidBeginEditingNotification), std::string(KeyboardWillHideNotification),
                  std::string(KeyboardDidHideNotification), std::string(TextFieldTextDidEndEditingNotification)}));
}

TEST(TextField, TheDelegateMayKeepEditingFromStartingOrEnding) {
    TextFieldFixture f;
    f.delegate->allowBegin = false;
    EXPECT_FALSE(f.field->becomeFirstResponder());
    EXPECT_FALSE(f.field->isEditing());

    f.delegate->allowBegin = true;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.delegate->allowEnd = false;
    EXPECT_FALSE(f.field->resignFirstResponder());
    EXPECT_TRUE(f.field->isEditing());
    // An unforced endEditing respects the delegate's refusal, while a forced one ends editing and
    // clears the window's first responder.
    EXPECT_FALSE(f.window->endEditing(false));
    EXPECT_TRUE(f.window->endEditing(true)) << "forced, the field stops editing anyway";
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_EQ(f.window->firstResponder(), nullptr);

    // Taken out of its window, an editing field stops editing.
    f.delegate->allowEnd = true;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.field->removeFromSuperview();
    EXPECT_FALSE(f.field->isEditing());
}

TEST(TextField, ReturnAsksTheDelegateAndSendsEndOnExit) {
    TextFieldFixture f;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    int exits = 0;
    f.field->addTarget([&](Control&) { ++exits; }, ControlEventEditingDidEndOnExit);
    // Return asks the delegate, then sends EditingDidEndOnExit once, and inserts nothing.
    f.keys().press(KeyInputReturn);
    EXPECT_EQ(f.delegate->log.back(), "return");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.field->text(), "") << "return types nothing into a one-line field";
}

TEST(TextField, ATapFocusesTheFieldAndPlacesTheCaretNearestTheFinger) {
    TextFieldFixture f;
    f.field->setText("abcdef");
    const Rect caret3 = f.field->caretRectForPosition(3);
    // x adds the field's origin of 10. One point right of the boundary after c still maps to 3. y
    // = 25 falls inside the field's rows 10 to 40.
    Touches(f.window).tap({10 + caret3.midX() + 1, 25});
    EXPECT_TRUE(f.field->isFirstResponder());
    EXPECT_EQ(f.field->selectedRange(), (TextRange{3, 0}));
    // x = 205 is near the field's right edge at 210, past all the text, so the tap gives the end,
    // 6.
    Touches(f.window).tap({205, 25});
    EXPECT_EQ(f.field->selectedRange(), (TextRange{6, 0}));

    // Every point maps to a character boundary, the nearest one.
    f.field->setText("a\U0001F600bc");
    std::vector<std::int64_t> seen;
    // Sweeps field coordinates from −5 to 119, recording each new position once, in order.
    for (double x = -5; x < 120; x += 1) {
        const auto p = f.field->closestPositionToPoint({x, 15});
        if (seen.empty() || seen.back() != p) seen.push_back(p);
    }
    // The emoji takes units 1 to 3, so position 2 never appears.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 3, 4, 5}));
    // The midpoint of the caret centres for 3 and 4 is where the nearest boundary changes. Half a
    // point on either side picks 3 or 4.
    const double between = (f.field->caretRectForPosition(3).midX() + f.field->caretRectForPosition(4).midX()) / 2;
    EXPECT_EQ(f.field->closestPositionToPoint({between - 0.5, 15}), 3);
    EXPECT_EQ(f.field->closestPositionToPoint({between + 0.5, 15}), 4);

    f.field->setEnabled(false);
    EXPECT_FALSE(f.field->isEditing()) << "disabling ends the editing";
    // A tap on a disabled field does not make it first responder.
    Touches(f.window).tap({30, 25});
    EXPECT_FALSE(f.field->isFirstResponder());
}

TEST(TextField, DrawsTextCaretSelectionAndPlaceholder) {
    TextFieldFixture f;
    f.field->setBorderStyle(TextBorderStyle::RoundedRect);
    f.field->setPlaceholder("Name");
    {
        RecordingContext rec;
        f.window->display(rec);
        const DrawOp* placeholder = rec.findText("Name");
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->color, TextField::PlaceholderColor);
        // Drawing is in window coordinates, so the field's x origin of 10 is added to the inset.
        EXPECT_NEAR(placeholder->origin.x, 10 + TextField::BorderedTextInset, 1e-9);
        EXPECT_NE(rec.findStroke(TextField::BorderColor), nullptr);
        EXPECT_EQ(rec.findFill(f.field->tintColor()), nullptr) << "no caret while not editing";
    }
    f.field->setText("Hello");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    {
        RecordingContext rec;
        f.window->display(rec);
        EXPECT_EQ(rec.findText("Name"), nullptr);
        ASSERT_NE(rec.findText("Hello"), nullptr);
        const DrawOp* caret = rec.findFill(f.field->tintColor());
        ASSERT_NE(caret, nullptr);
        const Rect end = f.field->caretRectForPosition(5);
        // The caret is a fill in the tint colour, centred on position 5's caret and shifted by the
        // field's origin.
        EXPECT_NEAR(caret->bounds().midX(), 10 + end.midX(), 1e-9);
        EXPECT_NEAR(caret->bounds().width(), TextField::CaretWidth, 1e-9);
        // The end caret lies more than 20 points right of the start, so "Hello" was given real
        // width.
        EXPECT_GT(end.midX(), f.field->caretRectForPosition(0).midX() + 20);
    }
    f.field->setSelectedRange({1, 3});
    {
        RecordingContext rec;
        f.window->display(rec);
        // The selection is filled with the tint at SelectionAlpha, from the caret centre of 1 to
        // that of 4.
        const DrawOp* selection = rec.findFill(f.field->tintColor().withAlpha(TextField::SelectionAlpha));
        ASSERT_NE(selection, nullptr);
        EXPECT_NEAR(selection->bounds().minX(), 10 + f.field->caretRectForPosition(1).midX(), 1e-9);
        EXPECT_NEAR(selection->bounds().maxX(), 10 + f.field->caretRectForPosition(4).midX(), 1e-9);
        EXPECT_EQ(rec.findFill(f.field->tintColor()), nullptr) << "a selection shows no caret";
    }
}

TEST(TextField, TheClearButtonShowsWhileEditingAndEmptiesTheField) {
    TextFieldFixture f;
    f.field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    f.field->setText("abc");
    EXPECT_TRUE(f.field->clearButtonRect().isEmpty()) << "not while the field is at rest";
    ASSERT_TRUE(f.field->becomeFirstResponder());
    const Rect button = f.field->clearButtonRect();
    ASSERT_FALSE(button.isEmpty());
    // Showing the button narrows the text rect, so the text does not run under it.
    EXPECT_LE(f.field->textRectForBounds(f.field->bounds()).maxX(), button.minX()) << "text stops short of the button";
    RecordingContext rec;
    f.window->display(rec);
    ASSERT_NE(rec.findFill(TextField::ClearButtonColor), nullptr);

    int changes = 0;
    f.field->addTarget([&](Control&) { ++changes; }, ControlEventEditingChanged);
    // The button rect is in field coordinates, so the field's origin of 10 is added on both axes.
    Touches(f.window).tap({10 + button.midX(), 10 + button.midY()});
    EXPECT_EQ(f.field->text(), "");
    // Clearing counts as one edit and sends one EditingChanged.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.field->clearButtonRect().isEmpty()) << "never over an empty field";
}

TEST(TextField, LongTextScrollsToKeepTheCaretInView) {
    TextFieldFixture f;
    f.field->setText(std::string(80, 'm'));
    ASSERT_TRUE(f.field->becomeFirstResponder());
    const Rect textRect = f.field->textRectForBounds(f.field->bounds());
    const Rect atEnd = f.field->caretRectForPosition(80);
    // Eighty m's overflow the field, yet with the caret at the end its rect stays inside the text
    // rect, within one point on the right.
    EXPECT_LE(atEnd.maxX(), textRect.maxX() + 1);
    EXPECT_GE(atEnd.minX(), textRect.minX());
    // Up arrow moves the caret to the start, and the text scrolls back so position 0 sits at the
    // text rect's left edge.
    f.keys().press(KeyInputUpArrow);
    EXPECT_NEAR(f.field->caretRectForPosition(0).midX(), textRect.minX(), 1e-9) << "back at the start";
}

TEST(TextField, TheTextIsLaidOutOncePerChangeAndReusedForCaretMovesAndDrawing) {
    TextFieldFixture f;
    // Reads the field's count of layouts through the test-access helper.
    const auto layouts = [&] { return detail::TextFieldAccess::layouts(*f.field); };
    f.field->setText(std::string(20000, 'm') + "\u00e9\U0001F600 end");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    RecordingContext rec;
    f.window->display(rec);
    const std::size_t once = layouts();
    // setText, becoming first responder and the first frame add up to a single layout.
    EXPECT_EQ(once, 1u);

    for (std::string_view key : {KeyInputLeftArrow, KeyInputLeftArrow, KeyInputRightArrow, KeyInputUpArrow, KeyInputDownArrow})
        f.keys().press(key);
    f.keys().press(KeyInputLeftArrow, KeyModifierShift);
    f.window->display(rec);
    Touches(f.window).tap({100, 25});
    f.window->display(rec);
    EXPECT_EQ(layouts(), once) << "caret moves, taps and frames reuse the layout";

    // Each change of what is shown lays it out once more.
    f.field->insertText("x");
    f.window->display(rec);
    EXPECT_EQ(layouts(), once + 1);
    f.field->setFont(Font::system(12));
    f.field->setSecureTextEntry(true);
    f.window->display(rec);
    // Two changes with a single display between them count two layouts, so each change counts on
    // its own and not once per frame.
    EXPECT_EQ(layouts(), once + 3);
}

TEST(TextField, LongTextDrawsWhatTheFieldShowsWhereTheWholeTextWouldBe) {
    TextFieldFixture f;
    // 401 characters, 200 w's, an emoji and 200 i's, far more than the 200-point field shows.
    // Position 150 falls among the w's.
    const std::string text = std::string(200, 'w') + "\U0001F600" + std::string(200, 'i');
    for (bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "secure" : "plain");
        f.field->setSecureTextEntry(secure);
        f.field->setText(text);
        ASSERT_TRUE(f.field->becomeFirstResponder());
        f.field->setSelectedRange({150, 0});
        RecordingContext rec;
        f.window->display(rec);
        const DrawOp* drawn = nullptr;
        // Keeps the last text operation recorded.
        for (const DrawOp& op : rec.ops())
            if (op.kind == DrawOp::Kind::Text) drawn = &op;
        ASSERT_NE(drawn, nullptr);
        // Moved into window coordinates to match the recorded origins.
        const Rect textRect = f.field->textRectForBounds(f.field->bounds()).offsetBy(10, 10);
        // The drawn piece covers the field, and starts where its first character would in the whole text.
        EXPECT_LT(drawn->text.text.size(), 100u);
        EXPECT_LE(drawn->origin.x, textRect.minX() + 1e-9);
        EXPECT_GE(drawn->origin.x + drawn->textSize.width, textRect.maxX() - 1e-9);
        const double caret = f.field->caretRectForPosition(150).midX() + 10;
        EXPECT_GE(caret, textRect.minX() - 1e-9);
        EXPECT_LE(caret, textRect.maxX() + 1e-9);
        // Resigning ends editing, so the next pass's becomeFirstResponder starts a fresh session
        // with the new secure setting.
        f.field->resignFirstResponder();
    }
}
