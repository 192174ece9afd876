// The input controls' fields (the combo box's, the auto-complete box's, the masked field) select a
// right-to-left word where it stands: the first word of "שלום עולם" is the one on the right.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KivoAutoComplete/KivoAutoComplete.h"
#include "KivoComboBox/KivoComboBox.h"
#include "KivoMaskedTextField/KivoMaskedTextField.h"
#include "Platform/graphics/image.h"
#include "input_window_fixture.h"

namespace {

// Pixel columns inside `region` (points) holding dark untinted ink, and holding the selection's tint.
struct Seen {
    // One flag per pixel column of the region: ink marks dark columns, tint marks columns showing
    // the selection's colour.
    std::vector<bool> ink, tint;
};
Seen seen(const plat::Image& picture, const plat::Rect& region) {
    const double s = picture.scale();
    // Point coordinates are scaled to pixels, so at scale 2 a region 10 points wide covers 20
    // columns.
    const int x0 = static_cast<int>(region.x() * s), x1 = static_cast<int>(region.maxX() * s);
    // tint is copied from ink so that both start with the same length, all false.
    Seen out{std::vector<bool>(static_cast<std::size_t>(x1 - x0), false), {}};
    out.tint = out.ink;
    for (int y = static_cast<int>(region.y() * s); y < static_cast<int>(region.maxY() * s); ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            // The pixel is read as red, green and blue in its low 24 bits.
            const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            // A column is tinted when blue exceeds red by more than 30; for example, (0, 120, 255)
            // gives 255.
            if (b - r > 30) out.tint[static_cast<std::size_t>(x - x0)] = true;
            // A column is ink when blue and red are within 24 of each other and green is below
            // 159; for example, (40, 40, 40) qualifies, while white does not.
            if (std::abs(b - r) < 24 && 255 - g > 96) out.ink[static_cast<std::size_t>(x - x0)] = true;
        }
    return out;
}

// The two words' column ranges in a line's ink: either side of its widest inner gap.
std::pair<std::pair<int, int>, std::pair<int, int>> words(const std::vector<bool>& ink) {
    // The gap starts at -1 to -1, which is zero wide, so the first empty run between inked columns
    // becomes the widest gap. For example, with ink at columns 2–4 and 9–11, the gap is 5 to 9 and
    // the result is {2, 5} and {9, 12}. With no gap, gapFrom stays -1.
    int first = -1, last = -1, gapFrom = -1, gapTo = -1;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x) {
        if (!ink[static_cast<std::size_t>(x)]) continue;
        if (first < 0) first = x;
        if (last >= 0 && x - last - 1 > gapTo - gapFrom) {
            gapFrom = last + 1;
            gapTo = x;
        }
        last = x;
    }
    return {{first, gapFrom}, {gapTo, last + 1}};
}

class FieldSelectionDirection : public InputWindowTest {};

TEST_F(FieldSelectionDirection, TheFirstHebrewWordIsSelectedOnTheRightInEveryInputField) {
    window->setBackgroundColor(plat::Color::white());
    const std::string Text = "שלום עולם";
    // Each control placed showing the text, and its field.
    using Make = std::function<std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::TextField>>()>;
    const plat::Rect frame{20, 100, 220, 30};
    const std::vector<std::pair<const char*, Make>> fields = {
        {"combo box",
         [&] {
             auto box = place(KivoComboBox::create(frame));
             box->setText(Text);
             return std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::TextField>>(box, box->headerTextField());
         }},
        {"auto-complete box",
         [&] {
             auto box = place(KivoAutoComplete::create(frame));
             box->setText(Text);
             return std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::TextField>>(box, box->headerTextField());
         }},
        {"masked field",
         [&] {
             auto field = place(KivoMaskedTextField::create(frame));
             field->setText(Text);
             return std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::TextField>>(field, field);
         }},
    };
    for (const auto& [name, make] : fields) {
        const auto [control, field] = make();
        window->layoutPass();
        // The field's text area is converted into window coordinates, because the rendered image
        // is of the whole window.
        const plat::Rect text = field->convertRectToView(field->textRectForBounds(field->bounds()), window.get());
        for (const double scale : {1.0, 2.0}) {
            // The field gives up focus first, so the ink pass sees no selection tint.
            field->resignFirstResponder();
            const auto [left, right] = words(seen(*window->renderImage(scale), text).ink);
            // Fails if no gap separates two words, for example when the first word runs to -1.
            ASSERT_GT(right.first, left.second) << name << ": two words";
            ASSERT_TRUE(field->becomeFirstResponder()) << name;
            // Selects characters 0 to 4, the first word of the text.
            field->setSelectedRange({0, 4});
            const std::vector<bool> tint = seen(*window->renderImage(scale), text).tint;
            // share is the fraction of a word's columns that are tinted.
            auto share = [&](std::pair<int, int> word) {
                int lit = 0;
                for (int x = word.first; x < word.second; ++x) lit += tint[static_cast<std::size_t>(x)];
                return static_cast<double>(lit) / (word.second - word.first);
            };
            EXPECT_GT(share(right), 0.9) << name << " at scale " << scale << ": the selected word, on the right";
            EXPECT_LT(share(left), 0.1) << name << " at scale " << scale << ": the other word, on the left";
        }
        field->resignFirstResponder();
        // Each control is removed before the next one is made, so the next renders alone.
        control->removeFromSuperview();
    }
}

}  // namespace
