// A tap in an input control's field (the combo box's, the auto-complete box's, the masked field)
// puts the caret where the finger was, in text that mixes directions as in text of one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KivoAutoComplete/KivoAutoComplete.h"
#include "KivoComboBox/KivoComboBox.h"
#include "KivoMaskedTextField/KivoMaskedTextField.h"
#include "Platform/testing/field_taps.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/window.h"

namespace {

// name labels the failures, and make places that kind of control in the window and returns its
// field.
struct Kind {
    const char* name;
    // The control in `window` showing `text`, and its field.
    std::function<std::shared_ptr<plat::TextField>(plat::Window& window, const std::string& text)> make;
};

const plat::Rect Frame{10, 10, 300, 34};

// A box of either kind in `window` showing `text`, and its field.
template <class Box>
std::shared_ptr<plat::TextField> boxField(plat::Window& window, const std::string& text) {
    // The box is added to the window before its text is set, and it is the header's field that is
    // returned.
    auto box = Box::create(Frame);
    window.addSubview(box);
    box->setText(text);
    return box->headerTextField();
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"combo box", boxField<KivoComboBox>},
        {"auto-complete box", boxField<KivoAutoComplete>},
        {"masked field",
         [](plat::Window& window, const std::string& text) -> std::shared_ptr<plat::TextField> {
             auto field = KivoMaskedTextField::create(Frame);
             window.addSubview(field);
             field->setText(text);
             return field;
         }},
    };
    return all;
}

struct Stage {
    // Each case gets its own clock and a fresh white 320 by 54 window, so nothing carries over
    // from the previous case.
    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 320, 54});
    Stage() { window->setBackgroundColor(plat::Color::white()); }
};

TEST(InputFieldTaps, EveryTapAcrossALinePutsTheCaretWithinHalfACharacterOfItInEveryField) {
    // Failures are collected per case, each labelled with the kind and the text. Three fixed
    // mixed-direction texts are joined by generated ones.
    plat::testing::TableFailures failures;
    std::vector<std::string> texts = {"Hello שלום world", "42 مرحبا", "Hello שלום 42 world"};
    for (const auto& l : plat::testing::mixedDirectionLines(104, 6)) texts.push_back(l);
    for (const Kind& kind : kinds())
        for (const std::string& text : texts) {
            Stage s;
            const auto field = kind.make(*s.window, text);
            s.window->layoutPass();
            plat::testing::checkTapsAcrossLine(*field, failures, std::string(kind.name) + ", \"" + text + "\"");
        }
}

TEST(InputFieldTaps, TheCaretATapPutsIsDrawnWhereTheFingerWasInEveryFieldAtEveryScale) {
    // Every kind is run with two texts at four scales, each on a new stage, so a caret drawn
    // wrongly at one scale is reported with that scale in its label.
    plat::testing::TableFailures failures;
    for (const Kind& kind : kinds())
        for (const std::string text : {"Hello שלום world", "42 مرحبا"})
            for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
                Stage s;
                const auto field = kind.make(*s.window, text);
                s.window->layoutPass();
                plat::testing::checkTappedCaretsDrawn(s.window, *field, scale, failures,
                                                      std::string(kind.name) + ", \"" + text + "\" at scale " + std::to_string(scale), 4);
            }
}

}  // namespace
