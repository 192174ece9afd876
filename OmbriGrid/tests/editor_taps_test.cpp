// A tap in the grid's cell editor puts the caret where the finger was, in text that mixes
// directions as in text of one, at every scale.

#include <memory>
#include <string>
#include <vector>

#include "Platform/testing/field_taps.h"
#include "editing_fixture.h"

namespace grid_test {
namespace {

class EditorTaps : public EditingScene {
protected:
    // The first row's name cell, wide enough for the text, edited with `text` in it.
    void editName(const std::string& text) {
        grid->finishEditing(true);
        task(0)->name = text;
        column(NameCol).setWidth(300);
        draw();
        ASSERT_TRUE(open(0, NameCol));
        ASSERT_TRUE(editor());
        ASSERT_EQ(editor()->text(), text);
    }
};

TEST_F(EditorTaps, EveryTapAcrossALinePutsTheCaretWithinHalfACharacterOfIt) {
    plat::testing::TableFailures failures;
    std::vector<std::string> texts = {"Hello שלום world", "42 مرحبا", "Hello שלום 42 world"};
    for (const auto& l : plat::testing::mixedDirectionLines(121, 6)) texts.push_back(l);
    for (const std::string& text : texts) {
        editName(text);
        plat::testing::checkTapsAcrossLine(*editor(), failures, "\"" + text + "\"");
    }
}

TEST_F(EditorTaps, TheCaretATapPutsIsDrawnWhereTheFingerWasAtEveryScale) {
    plat::testing::TableFailures failures;
    window->setBackgroundColor(plat::Color::white());
    for (const std::string text : {"Hello שלום world", "42 مرحبا"})
        for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
            editName(text);
            plat::testing::checkTappedCaretsDrawn(window, *editor(), scale, failures,
                                                  "\"" + text + "\" at scale " + std::to_string(scale), 4);
        }
}

}  // namespace
}  // namespace grid_test
