// forEachItem hands out, index by index, what itemAt gives at that index: in every shape of the view,
// with the view free or in a batch, after changes the application made behind its back (records that
// left, records made where others lay).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collection/collection_fixture.h"
#include "collection/unannounced_change.h"

using namespace kivo::detail;

namespace {

enum class ViewShape { Whole, Sorted, Filtered, SortedAndFiltered };

struct ViewAndSource {
    plat::ArrayPtr source;
    std::shared_ptr<KivoCollectionView> view;
};

// The same view and the same changes for the same seed.
ViewAndSource madeView(unsigned seed, ViewShape shape, bool batch) {
    std::mt19937 rng(seed);
    int made = 0;
    auto make = [&] { return plat::Value(std::make_shared<Product>("p" + std::to_string(made++), double(rng() % 7))); };
    ViewAndSource s{std::make_shared<plat::Array>(), nullptr};
    for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) s.source->push_back(make());
    s.view = KivoCollectionView::create(s.source);
    if (shape == ViewShape::Sorted || shape == ViewShape::SortedAndFiltered)
        s.view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", seed % 2 == 0));
    if (shape == ViewShape::Filtered || shape == ViewShape::SortedAndFiltered)
        s.view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 3 != 0; });
    if (batch) s.view->beginUpdate();
    for (int c = 0, n = static_cast<int>(rng() % 4); c < n; ++c) changeBehindTheView(*s.source, rng, make);
    return s;
}

std::vector<std::string> namesByItemAt(const KivoCollectionView& view) {
    std::vector<std::string> seen;
    for (std::int32_t i = 0; i < view.itemCount(); ++i) seen.push_back(std::to_string(i) + ":" + nameOf(view.itemAt(i)));
    return seen;
}

std::vector<std::string> namesByForEach(const KivoCollectionView& view) {
    std::vector<std::string> seen;
    view.forEachItem([&](std::int32_t i, const plat::Value& item) { seen.push_back(std::to_string(i) + ":" + nameOf(item)); });
    return seen;
}

}  // namespace

TEST(KivoCollectionViewForEachItem, GivesWhatItemAtGivesAtEachIndex) {
    for (unsigned seed = 1; seed <= 150; ++seed)
        for (ViewShape shape : {ViewShape::Whole, ViewShape::Sorted, ViewShape::Filtered, ViewShape::SortedAndFiltered})
            for (bool batch : {false, true}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", shape " + std::to_string(static_cast<int>(shape)) +
                             (batch ? ", in a batch" : ""));
                const ViewAndSource one = madeView(seed, shape, batch), other = madeView(seed, shape, batch);
                EXPECT_EQ(namesByForEach(*one.view), namesByItemAt(*other.view));
                if (batch) {
                    one.view->endUpdate();
                    other.view->endUpdate();
                }
            }
}

TEST(KivoCollectionViewForEachItem, AVisitThatLetsGoOfTheViewEndsNoWorse) {
    auto source = listOf({plat::Value(made("a", "m", 1)), plat::Value(made("b", "m", 2)), plat::Value(made("c", "m", 3))});
    auto view = KivoCollectionView::create(source);
    const KivoCollectionView* reading = view.get();
    std::vector<std::string> seen;
    reading->forEachItem([&](std::int32_t, const plat::Value& item) {
        seen.push_back(nameOf(item));
        view.reset();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(KivoCollectionViewForEachItem, ShowsSourceEntriesOnlyWhileItMayRefresh) {
    auto source = listOf({plat::Value(made("a", "m", 1)), plat::Value(made("b", "m", 2))});
    auto view = KivoCollectionView::create(source);
    view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
    EXPECT_TRUE(view->showsSourceEntries());
    view->beginUpdate();
    EXPECT_FALSE(view->showsSourceEntries()) << "a batch holds refreshes back";
    view->setSourceCollection(listOf({plat::Value(made("c", "m", 3))}));
    view->endUpdate();
    EXPECT_TRUE(view->showsSourceEntries()) << "the batch's end shows the new list";
    view->addNew();
    EXPECT_FALSE(view->showsSourceEntries()) << "a new item pending holds refreshes back";
    view->cancelNew();
    EXPECT_TRUE(view->showsSourceEntries());
}

// ---- a refresh partway through ----
// forEachItem refreshes when it meets a row whose position names another record now and the view may
// refresh; the refresh may leave fewer rows than the index it reached. Every index it hands out is below
// itemCount() at that moment, with the item itemAt gives there.

namespace {

// Visits every row, checking each visit against itemCount() and itemAt() at its turn; answers the faults.
std::vector<std::string> visitsOutsideTheRows(const KivoCollectionView& view) {
    std::vector<std::string> faults;
    view.forEachItem([&](std::int32_t i, const plat::Value& item) {
        const std::int32_t count = view.itemCount();
        if (i >= count)
            faults.push_back("visited " + std::to_string(i) + " (" + nameOf(item) + ") while the count is " + std::to_string(count));
        else if (!view.itemAt(i).isIdentical(item))
            faults.push_back("visited " + std::to_string(i) + " with " + nameOf(item) + ", where itemAt gives " + nameOf(view.itemAt(i)));
    });
    return faults;
}

}  // namespace

// Items the filter rejects were added through the view, so they show until the next refresh; then row 3
// is replaced behind the view's back. The refresh forEachItem runs at row 3 leaves two rows.
TEST(KivoCollectionViewForEachItem, ARefreshThatLeavesFewerRowsEndsThePass) {
    auto source = listOf({plat::Value(made("a", "m", 1)), plat::Value(made("b", "m", 2))});
    auto view = KivoCollectionView::create(source);
    view->setFilter([](const plat::Value& item) { return item.as<Product>()->price < 3; });
    view->addObject(made("x", "m", 3));
    view->addObject(made("y", "m", 4));
    ASSERT_EQ(view->itemCount(), 4);
    (*source)[3] = made("z", "m", 5);
    EXPECT_EQ(visitsOutsideTheRows(*view), std::vector<std::string>{});
    EXPECT_EQ(view->itemCount(), 2);
}

// Generated: views filtered, sorted and grouped in every combination; items added through the view
// (some the filter rejects, which show until a refresh) and changes behind the view's back, then a pass.
TEST(KivoCollectionViewForEachItem, VisitsOnlyRowsBelowTheCountAtTheirTurn) {
    PinnedLocale pinned;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        int made = 0;
        auto make = [&] { return plat::Value(std::make_shared<Product>("p" + std::to_string(made++), double(rng() % 7))); };
        auto source = std::make_shared<plat::Array>();
        for (int i = 0, n = static_cast<int>(rng() % 12); i < n; ++i) source->push_back(make());
        auto view = KivoCollectionView::create(source);
        const unsigned shape = seed % 8;
        if (shape & 1) view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 3 != 0; });
        if (shape & 2) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", seed % 3 == 0));
        if (shape & 4) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("price"));
        SCOPED_TRACE("seed " + std::to_string(seed) + ", shape " + std::to_string(shape));
        for (int round = 0; round < 3; ++round) {
            for (int a = 0, n = static_cast<int>(rng() % 4); a < n; ++a) {
                if (rng() % 2)
                    view->addObject(make());
                else
                    view->insertObject(make(), rng() % (source->size() + 1));
            }
            for (int c = 0, n = static_cast<int>(rng() % 3); c < n; ++c) changeBehindTheView(*source, rng, make);
            EXPECT_EQ(visitsOutsideTheRows(*view), std::vector<std::string>{});
        }
    }
}
