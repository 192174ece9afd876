// The combo box over a view that holds refreshes back while the application replaces records in the
// source unannounced: each change made through the view meanwhile reads what it brings and maps the
// rows to the items in one pass over the source at most, and every row maps to the item its row of the
// view reads (none while the row's record is out of the source), as a list made afresh would.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "KivoComboBox/KivoComboBox.h"
#include "KivoCore/KivoSortDescription.h"
#include "KivoCore/testing/source_passes.h"
#include "counted_item.h"
#include "input_window_fixture.h"

namespace {

using kivo::testing::SourcePasses;

class ComboBoxHeldBack : public InputWindowTest {
protected:
    int reads = 0;
    plat::Value item(const std::string& name) { return plat::Value(std::make_shared<CountedItem>(name, reads)); }
    static std::string nameOf(const plat::Value& v) {
        return v.isNil() ? std::string() : std::static_pointer_cast<CountedItem>(v.asObject())->name();
    }
};

// Generated batches: one record out, a tenth, all; plain, sorted and filtered views; then an add, an
// insert, a replacement and a removal through the view, each announced while the batch goes on.
TEST_F(ComboBoxHeldBack, EachChangeThroughTheViewMapsEveryRowInOnePass) {
    for (unsigned seed = 0; seed < 18; ++seed) {
        std::mt19937 random(seed);
        const int count = 40 + static_cast<int>(random() % 160);
        auto source = std::make_shared<plat::Array>();
        for (int i = 0; i < count; ++i) source->push_back(item("Item " + std::to_string(1000 + i)));
        std::shuffle(source->begin(), source->end(), random);
        auto combo = KivoComboBox::create({20, 100, 200, 30});
        combo->setDisplayMemberPath(std::string("name"));
        combo->setItemsSource(source);
        place(combo);
        const auto view = combo->collectionView();
        const int shape = static_cast<int>(seed % 3);
        if (shape == 1) view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("name", false)));
        if (shape == 2) view->setFilter([](const plat::Value& v) { return nameOf(v).back() != '3'; });

        const std::size_t out =
            std::array<std::size_t, 3>{1, static_cast<std::size_t>(count) / 10, static_cast<std::size_t>(count)}[(seed / 3) % 3];
        const std::string label = "shape " + std::to_string(shape) + ", " + std::to_string(count) + " items, " +
                                  std::to_string(out) + " replaced, seed " + std::to_string(seed);
        view->beginUpdate();
        std::vector<std::size_t> places(source->size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
        std::shuffle(places.begin(), places.end(), random);
        for (std::size_t k = 0; k < out; ++k) (*source)[places[k]] = item("Replacement " + std::to_string(k));

        // A replacement or a removal through the view is of a row that still reads its record.
        const auto rowInTheSource = [&] {
            std::int32_t found = -1;
            view->readRows([&] {
                for (std::int32_t r = 0; r < view->itemCount() && found < 0; ++r)
                    if (!view->itemAt(r).isNil()) found = r;
            });
            return found;
        };
        struct Edit {
            const char* what;
            bool ofARowInTheSource;
            std::function<void(std::int32_t row)> make;
        };
        const Edit edits[] = {
            {"an add", false, [&](std::int32_t) { view->addObject(item("Added")); }},
            {"an insert", false, [&](std::int32_t) { view->insertObject(item("Inserted"), 2); }},
            {"a replacement", true, [&](std::int32_t row) { view->replaceObjectAtIndex(row, item("Put in")); }},
            {"a removal", true, [&](std::int32_t row) { view->removeAt(row); }},
        };
        for (const auto& [what, ofARowInTheSource, make] : edits) {
            const std::int32_t row = ofARowInTheSource ? rowInTheSource() : 0;
            if (row < 0) continue;  // every record is out
            EXPECT_LE(SourcePasses::during([&] { make(row); }), 1u) << label << ": " << what;
            const auto listed = combo->tableView()->itemsSource();
            ASSERT_EQ(listed->size(), static_cast<std::size_t>(view->itemCount())) << label << ": " << what;
            view->readRows([&] {
                for (std::int32_t r = 0; r < view->itemCount(); ++r) {
                    const plat::Value shown = view->itemAt(r);
                    EXPECT_TRUE(combo->itemForRow(r).isIdentical(shown))
                        << label << ": after " << what << ", row " << r << " maps to " << nameOf(combo->itemForRow(r))
                        << " where the view reads " << (shown.isNil() ? "nothing" : nameOf(shown));
                }
            });
        }
        view->endUpdate();
    }
}

}  // namespace
