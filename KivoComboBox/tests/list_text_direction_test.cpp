// One item shows on the same side in a control's field and in its list: the field and every row
// hold to the alignment contract, whatever the item's direction. The combo box, the auto-complete
// box and the drop-down's header, at every scale, for every alignment (Natural under a left-to-right
// and a right-to-left locale), held to real pixels.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KivoAutoComplete/KivoAutoComplete.h"
#include "KivoComboBox/KivoComboBox.h"
#include "KivoDropDown/KivoDropDown.h"
#include "KivoDropDown/KivoDropDownHeaderView.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/ui/label.h"
#include "Platform/ui/table_view_cell.h"
#include "input_window_fixture.h"

namespace list_text_direction_test {

using plat::testing::inkCutAtLogicalEnd;
using plat::testing::inkExtents;
using plat::testing::inkOnSide;
using plat::testing::sideOf;

// Kept between a row's text and its top and bottom, where separators are drawn.
constexpr double RowSeparatorRoom = 4;

// The part of the window the controls and their lists are in.
constexpr plat::Rect Stage{0, 90, 320, 200};

plat::ArrayPtr cityItems(const std::vector<std::string>& names) {
    auto items = std::make_shared<plat::Array>();
    for (const auto& name : names) items->push_back(plat::Value(plat::Dictionary{{"name", name}}));
    return items;
}

class ListTextDirection : public InputWindowTest {
protected:
    std::shared_ptr<plat::Image> render(double scale) {
        window->layoutPass();
        plat::ImageContext image(Stage.size, scale, true);
        image.context().setFillColor(plat::Color::white());
        image.context().fillRect({{0, 0}, Stage.size});
        image.context().translate(-Stage.x(), -Stage.y());
        window->display(image.context());
        return image.finish();
    }
    // The list open with its selected row on white, the field not editing: nothing but text in the
    // boxes looked at.
    template <class Box>
    static void showOpen(Box& box) {
        box.setSelectedBackgroundColor(plat::Color::white());
        box.headerTextField()->resignFirstResponder();
    }
    // A rectangle of `view` in the stage picture's points.
    static plat::Rect onStage(const plat::View& view, const plat::Rect& r) {
        return view.convertRectToView(r, nullptr).offsetBy(-Stage.x(), -Stage.y());
    }
    // The field's text and the list's rows, each where the alignment says.
    template <class Box>
    void checkFieldAndRows(Box& box, const std::shared_ptr<plat::Image>& picture, const std::string& shown,
                           plat::TextAlignment alignment, bool fits, plat::testing::TableFailures& failures,
                           const std::string& what) {
        const auto& field = *box.headerTextField();
        const plat::Rect text = onStage(field, field.textRectForBounds(field.bounds()));
        const auto ink = inkExtents(*picture, text);
        if (fits)
            failures.check(inkOnSide(ink, text.minX(), text.maxX(), sideOf(alignment)), what + ", field");
        else
            failures.check(inkCutAtLogicalEnd(ink, text.minX(), text.maxX(), plat::writingDirection(shown)), what + ", field");
        int rows = 0;
        for (const auto& cell : box.tableView()->visibleCells())
            for (const auto& sub : cell->contentView()->subviews())
                if (auto label = std::dynamic_pointer_cast<plat::Label>(sub)) {
                    // Clear of the row's separator.
                    const plat::Rect frame = onStage(*label, label->bounds()).insetBy(0, RowSeparatorRoom);
                    const auto ink = inkExtents(*picture, frame);
                    const std::string row = what + ", row \"" + label->text() + "\"";
                    // A row too narrow for its text shows it shortened with an ellipsis.
                    if (plat::measureText(label->text(), label->font()).width <= frame.width())
                        failures.check(inkOnSide(ink, frame.minX(), frame.maxX(), sideOf(alignment)), row);
                    else
                        failures.check(
                            inkCutAtLogicalEnd(ink, frame.minX(), frame.maxX(), plat::writingDirection(label->text()), 0, false),
                            row);
                    ++rows;
                }
        failures.check(rows == 2 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << rows << " rows shown", what);
    }
};

TEST_F(ListTextDirection, AnItemShowsWhereTheAlignmentSaysInTheFieldAndInTheList) {
    plat::testing::TableFailures failures;
    for (const auto& a : plat::testing::alignmentCases()) {
        const plat::testing::PinnedLocale pin(a.locale);
        for (const auto& s : plat::testing::scriptCases())
            for (const bool fits : {true, false})
                for (const bool autoComplete : {false, true})
                    for (const double scale : {1.0, 2.0, 3.0}) {
                        // A narrow control: its field and its list too narrow for the longer texts.
                        const plat::Rect frame{20.5, 100, fits ? 240.0 : 60.0, 30};
                        const auto run = [&](auto box) {
                            box->setDisplayMemberPath(std::string("name"));
                            box->setItemsSource(cityItems({s.text, "Lyon"}));
                            box->setTextAlignment(a.alignment);
                            place(box);
                            box->setSelectedIndex(0);
                            box->setIsDropDownOpen(true);
                            showOpen(*box);
                            const auto picture = render(scale);
                            std::ostringstream what;
                            what << (autoComplete ? "auto-complete box" : "combo box") << " \"" << s.text << "\", " << a.name
                                 << ", " << (fits ? "fits" : "does not fit") << ", scale " << scale;
                            checkFieldAndRows(*box, picture, s.text, a.alignment, fits, failures, what.str());
                            box->setIsDropDownOpen(false);
                            box->removeFromSuperview();
                        };
                        if (autoComplete)
                            run(KivoAutoComplete::create(frame));
                        else
                            run(KivoComboBox::create(frame));
                    }
    }
}

TEST_F(ListTextDirection, TheDropDownsHeaderShowsItsTextWhereTheAlignmentSays) {
    plat::testing::TableFailures failures;
    for (const auto& a : plat::testing::alignmentCases()) {
        const plat::testing::PinnedLocale pin(a.locale);
        for (const auto& s : plat::testing::scriptCases())
            for (const double scale : {1.0, 2.0, 3.0}) {
                auto dropDown = place(KivoDropDown::create({20.5, 100, 240, 30}));
                dropDown->setHeaderText(s.text);
                auto header = std::dynamic_pointer_cast<KivoDropDownHeaderView>(dropDown->header());
                ASSERT_TRUE(header);
                header->setHeaderTextAlignment(a.alignment);
                const auto picture = render(scale);
                const plat::Rect text = onStage(*header, header->textRectForBounds(header->bounds()));
                failures.check(inkOnSide(inkExtents(*picture, text), text.minX(), text.maxX(), sideOf(a.alignment)),
                               std::string(s.name) + ", " + a.name + ", scale " + std::to_string(scale));
                dropDown->removeFromSuperview();
            }
    }
}

// The reported case: an open combo box showed "ירושלים" at the left of its field and at the right of
// its list, while "Lyon" was at the left of both.
TEST_F(ListTextDirection, AnOpenComboBoxShowsAHebrewItemOnTheSameSideInItsFieldAndItsList) {
    auto combo = KivoComboBox::create({20.5, 100, 240, 30});
    combo->setDisplayMemberPath(std::string("name"));
    combo->setItemsSource(cityItems({"ירושלים", "Lyon"}));
    place(combo);
    for (const std::uint64_t index : {0u, 1u}) {
        combo->setSelectedIndex(index);
        combo->setIsDropDownOpen(true);
        showOpen(*combo);
        const auto picture = render(1);
        plat::testing::TableFailures failures;
        checkFieldAndRows(*combo, picture, combo->text(), plat::TextAlignment::Left, true, failures, combo->text());
        combo->setIsDropDownOpen(false);
    }
}

}  // namespace list_text_direction_test
