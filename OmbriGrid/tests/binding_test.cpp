/*
 * Tests how the grid binds its rows and columns to a collection view. The central check compares
 * the grid's rows after each announced view edit, reduced by shapeOf to what binding decides, with
 * those of a grid freshly bound to the same view. Further tests cover several cases: row objects
 * and their state surviving edits, selection clamping, views that were switched away, spacer items
 * marked by a "_KDEC_" label prefix, and group rows. The rest cover delegate and event
 * cancellation of row loading and column generation, and reassigning the same source. The fixture
 * keeps one grid, and fresh builds a comparison grid with the same showGroups setting.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/foundation/log.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_access.h"
#include "grid_model.h"

using grid_test::Access;
using grid_test::labelled;

namespace {

// What a row is, as far as binding decides it.
struct RowShape {
    std::string kind;
    const void* item = nullptr;
    std::uint64_t level = 0;
    // Only spacers record a height: ordinary rows get heights set by the random test, which a
    // fresh binding would not reproduce.
    std::int32_t height = 0;
    bool operator==(const RowShape&) const = default;
};

std::vector<RowShape> shapeOf(const OmbriGrid& grid) {
    std::vector<RowShape> out;
    const auto& rows = *grid.rows();
    for (std::size_t i = 0; i < rows.count(); ++i) {
        auto row = rows.row(static_cast<std::int64_t>(i));
        RowShape s;
        const plat::Value& data = row->dataItem();
        // The object address for object items and null otherwise, so two rows match only when they
        // show the very same object.
        s.item = data.isObject() ? static_cast<const void*>(data.asObject().get()) : nullptr;
        // The group check comes first; any row that is neither group nor spacer counts as "row".
        if (auto g = std::dynamic_pointer_cast<GridGroupRow>(row)) {
            s.kind = "group";
            s.level = g->level();
        } else if (std::dynamic_pointer_cast<GridEmptyRow>(row)) {
            s.kind = "spacer";
            s.height = row->height();
        } else {
            s.kind = "row";
        }
        out.push_back(s);
    }
    return out;
}

// Prints only the low 12 bits of each item's address, enough to tell items apart in a failure
// message.
std::string describe(const std::vector<RowShape>& rows) {
    std::ostringstream out;
    for (const auto& r : rows)
        out << r.kind << (r.kind == "group" ? std::to_string(r.level) : "")
            << (r.kind == "spacer" ? std::to_string(r.height) : "") << '@' << (reinterpret_cast<std::uintptr_t>(r.item) & 0xfff)
            << ' ';
    return out.str();
}

class Binding : public ::testing::Test {
protected:
    std::shared_ptr<OmbriGrid> fresh(const std::shared_ptr<KivoCollectionView>& view) {
        auto g = OmbriGrid::create({0, 0, 400, 300});
        g->setShowGroups(grid->showGroups());
        g->setCollectionView(view);
        return g;
    }
    plat::testing::VirtualClock clock;
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create({0, 0, 400, 300});
};

// Seeded random edits of a view; after each announcement the grid's rows equal a fresh binding's.
TEST_F(Binding, FollowsEveryChangeAsAFreshBindingWould) {
    // Each seed rebinds the same fixture grid to a new 40-item view, so leftover state from one
    // seed is exercised by the next.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto source = std::make_shared<plat::Array>();
        for (int i = 0; i < 40; ++i) source->push_back(labelled("item", i));
        auto view = KivoCollectionView::create(source);
        grid->setCollectionView(view);
        auto next = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // One item in six is a spacer, labelled "_KDEC_" plus a number from 0 to 49. The rest are
        // ordinary items with a random rank below 100.
        auto item = [&] {
            const int r = next(100);
            return next(6) == 0 ? labelled("_KDEC_" + std::to_string(next(50)), r) : labelled("item", r);
        };
        bool grouped = false;
        int announced = 0;
        // The shared counter object serves as the handler's owner. The count of announcements
        // decides whether this step's edit is compared.
        auto counter = std::make_shared<int>();
        view->collectionChanged()->addHandler([&](const std::shared_ptr<KivoEventContainer>&) { ++announced; }, counter);
        for (int step = 0; step < 300; ++step) {
            const int announcedBefore = announced;
            const int count = view->itemCount();
            // Actions 0 to 12 each have a case, and action 13 alone reaches the default branch.
            const int action = next(14);
            SCOPED_TRACE("action " + std::to_string(action));
            switch (action) {
                case 0:
                case 1:
                    view->addObject(item());
                    break;
                case 2:
                case 3:
                    // Positions run up to count inclusive, so appending at the end is covered too.
                    view->insertObject(item(), static_cast<std::size_t>(next(count + 1)));
                    break;
                case 4:
                case 5:
                    if (count > 0) view->removeAt(next(count));
                    break;
                case 6:
                    if (count > 0) view->replaceObjectAtIndex(static_cast<std::size_t>(next(count)), item());
                    break;
                case 7:
                    // Only one time in four, so the list does not empty too often to grow again.
                    if (next(4) == 0) view->removeAllObjects();
                    break;
                case 8:
                    // Toggles a single sort on rank, with the direction chosen at random.
                    if (view->sortDescriptions()->count() == 0)
                        view->sortDescriptions()->addObject(
                            plat::Value(std::make_shared<KivoSortDescription>("rank", next(2) == 0)));
                    else
                        view->sortDescriptions()->removeAllObjects();
                    break;
                case 9: {
                    const int m = 2 + next(3);
                    if (view->filter())
                        view->setFilter(nullptr);
                    else
                        view->setFilter([m](const plat::Value& v) { return v.as<grid_test::Labelled>()->rank % m != 0; });
                    break;
                }
                case 10:
                    if (grouped)
                        view->groupDescriptions()->removeAllObjects();
                    else
                        view->groupDescriptions()->addObject(
                            plat::Value(std::make_shared<KivoPropertyGroupDescription>("label")));
                    grouped = !grouped;
                    break;
                case 11:
                    // Showing or hiding groups makes no announcement, so nothing is compared now.
                    // The next announced edit compares against a fresh grid built with the same
                    // setting.
                    grid->setShowGroups(!grid->showGroups());
                    continue;  // no announcement
                case 12:
                    // Rows by code: the grid stops mirroring the view until it binds afresh.
                    if (next(2) == 0)
                        grid->rows()->push(std::make_shared<GridRow>());
                    else
                        grid->addGroup("extra", {labelled("x")});
                    continue;
                default:
                    // A row's own state: changed rows are kept as objects. (A spacer's height is its state too,
                    // which a fresh binding would not give.)
                    if (grid->rows()->count() > 0)
                        if (auto row = grid->rows()->row(next(static_cast<int>(grid->rows()->count())));
                            !std::dynamic_pointer_cast<GridEmptyRow>(row))
                            row->setHeight(7);
                    break;
            }
            // Steps without an announcement (empty removals, skipped removeAll) skip the
            // comparison.
            if (announced == announcedBefore) continue;
            const auto want = shapeOf(*fresh(view));
            const auto got = shapeOf(*grid);
            ASSERT_EQ(got, want) << "seed " << seed << " step " << step << "\n got  " << describe(got) << "\n want "
                                 << describe(want);
            // The grid's kept total must equal the sum of row sizes taken one by one.
            ASSERT_EQ(grid->rows()->totalSize(), Access::naiveTotal(*grid->rows())) << "seed " << seed << " step " << step;
        }
    }
}

TEST_F(Binding, UntouchedRowsKeepTheirObjectsAndState) {
    auto source = std::make_shared<plat::Array>();
    for (int i = 0; i < 10; ++i) source->push_back(labelled("item", i));
    auto view = KivoCollectionView::create(source);
    grid->setCollectionView(view);
    auto third = grid->rows()->row(2);
    third->setHeight(50);
    int resets = 0;
    // Every notification from the rows during this test must be a Reset.
    grid->rows()->collectionChanged()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& c) {
            EXPECT_EQ(c->args<KivoNotifyCollectionChangedEventArgs>()->action(), KivoNotifyCollectionChangedActionReset);
            ++resets;
        },
        grid);
    // One insertion gives one Reset, yet the third row's object moves to index 3 with its height
    // of 50 intact.
    view->insertObject(labelled("new"), 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(grid->rows()->row(3), third);
    EXPECT_EQ(third->index(), 3);
    EXPECT_EQ(third->renderSize(), 50);
    view->removeAt(9);
    EXPECT_EQ(grid->rows()->row(3), third);
    // 10 rows after one insertion and one removal: nine at the default size and one at 50.
    EXPECT_EQ(grid->rows()->totalSize(), 9 * grid->rows()->defaultSize() + 50);
}

TEST_F(Binding, FlatRowsReadTheViewByPositionAndFollowItsFirstEdit) {
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "in source order");
        auto source = std::make_shared<plat::Array>();
        // Ranks 100 down to 91, so the sorted case reverses the source order.
        for (int i = 0; i < 10; ++i) source->push_back(labelled("item", 100 - i));
        auto view = KivoCollectionView::create(source);
        if (sorted) view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("rank", true)));
        grid->setCollectionView(view);
        // The view's list, made now, is held by the view alone: binding read the items by position.
        EXPECT_EQ(view->items().use_count(), 1);
        const plat::Value secondItem = view->itemAt(1);
        auto second = grid->rows()->row(1);
        EXPECT_TRUE(second->dataItem().isEqual(secondItem));
        // The row object is released, so only its identity can show that the row at index 2 after
        // the insertion is the same row.
        const auto identity = second->identity();
        second.reset();
        // A rank below every other lands first in either order: each row after it moves down by one.
        view->insertObject(labelled("new", -1), 0);
        ASSERT_EQ(grid->rows()->count(), 11u);
        EXPECT_TRUE(grid->rows()->row(0)->dataItem().isEqual(view->itemAt(0)));
        second = grid->rows()->row(2);
        EXPECT_TRUE(second->dataItem().isEqual(secondItem));
        EXPECT_EQ(second->identity(), identity);
        // Both edits touch positions other than 2, so the row bound to the second item stays the
        // same object.
        view->removeAt(5);
        view->replaceObjectAtIndex(0, labelled("other", -5));
        EXPECT_EQ(shapeOf(*grid), shapeOf(*fresh(view)));
        EXPECT_EQ(grid->rows()->row(2), second);
    }
}

TEST_F(Binding, ARemovalPastTheSelectionClampsIt) {
    auto source = std::make_shared<plat::Array>();
    for (int i = 0; i < 5; ++i) source->push_back(plat::Value(std::make_shared<grid_test::Record>(i)));
    auto view = KivoCollectionView::create(source);
    grid->setCollectionView(view);
    // Five columns are generated from the properties of the first record.
    ASSERT_EQ(grid->columns()->count(), 5u);
    grid->setSelectionMode(GridSelectionModeCellRange);
    // Rows 2 to 4, columns 1 to 4. Removing rows 4 and 3 leaves three rows, so the bottom edge is
    // clamped to row 2. An empty grid leaves an empty range.
    grid->setSelection(std::make_shared<GridCellRange>(2, 1, 4, 4));
    view->removeAt(4);
    view->removeAt(3);
    EXPECT_TRUE(grid->selection()->isEqual(GridCellRange(2, 1, 2, 4)));
    view->removeAllObjects();
    EXPECT_TRUE(grid->selection()->isEqual(GridCellRange()));
}

TEST_F(Binding, EditsOfASwitchedAwayViewChangeNothing) {
    auto first = KivoCollectionView::create(std::make_shared<plat::Array>(plat::Array{labelled("a"), labelled("b")}));
    auto second = KivoCollectionView::create(std::make_shared<plat::Array>(plat::Array{labelled("c")}));
    grid->setCollectionView(first);
    // Once a grid moves to a second view, edits of the first must not reach its rows.
    grid->setCollectionView(second);
    first->addObject(labelled("d"));
    first->removeAllObjects();
    EXPECT_EQ(grid->rows()->count(), 1u);
    // Setting an items source replaces the view, so edits of the second view are ignored as well.
    grid->setItemsSource(std::make_shared<plat::Array>());
    second->addObject(labelled("e"));
    EXPECT_EQ(grid->rows()->count(), 0u);
}

TEST_F(Binding, SpacerItems) {
    struct Case {
        plat::Array items;
        std::vector<std::string> kinds;
        std::int32_t height;  // of the spacer, when there is one
    };
    // Only a string, or a label's description, that begins with the prefix is a spacer. Its digits
    // give the height: 40, 12, 0, or -5 kept as given. Text that merely contains the prefix, an
    // empty string and a number all bind as rows.
    const Case cases[] = {
        {{labelled("a"), labelled("_KDEC_40"), labelled("b")}, {"row", "spacer", "row"}, 40},
        {{plat::Value("_KDEC_12_KDEC_")}, {"spacer"}, 12},
        {{plat::Value("_KDEC_")}, {"spacer"}, 0},
        {{plat::Value("_KDEC_-5")}, {"spacer"}, -5},
        {{plat::Value("x_KDEC_5"), plat::Value(""), plat::Value(std::int64_t{5})}, {"row", "row", "row"}, 0},
        // Described as the platform does: never a spacer, never formatted.
        {{plat::Value(std::make_shared<grid_test::Record>(1))}, {"row"}, 0},
    };
    for (const auto& c : cases) {
        grid->setItemsSource(std::make_shared<plat::Array>(c.items));
        const auto shape = shapeOf(*grid);
        ASSERT_EQ(shape.size(), c.kinds.size());
        for (std::size_t i = 0; i < shape.size(); ++i) {
            EXPECT_EQ(shape[i].kind, c.kinds[i]) << i;
            if (shape[i].kind == "spacer") {
                EXPECT_EQ(shape[i].height, c.height);
            }
        }
    }
    grid->setItemsSource(std::make_shared<plat::Array>(plat::Array{plat::Value("_KDEC_-5")}));
    // The stored -5 is kept, but the row renders at the default size.
    EXPECT_EQ(grid->rows()->row(0)->renderSize(), grid->rows()->defaultSize()) << "a negative height takes the default size";
    // Confirms what the last case relies on: records have no description of their own, and
    // labelled items do.
    EXPECT_FALSE(grid_test::Record::staticClassInfo().hasOwnDescription());
    EXPECT_TRUE(grid_test::Labelled::staticClassInfo().hasOwnDescription());
}

TEST_F(Binding, GroupedViewsBindGroupRowsOnlyWhenShown) {
    auto source = std::make_shared<plat::Array>(plat::Array{labelled("a"), labelled("_KDEC_9"), labelled("a"), labelled("b")});
    auto view = KivoCollectionView::create(source);
    view->groupDescriptions()->addObject(plat::Value(std::make_shared<KivoPropertyGroupDescription>("label")));
    grid->setShowGroups(false);
    grid->setCollectionView(view);
    std::vector<std::string> kinds;
    for (const auto& s : shapeOf(*grid)) kinds.push_back(s.kind);
    // With groups hidden there are no group rows, but the spacer label still yields a spacer.
    EXPECT_EQ(kinds, (std::vector<std::string>{"row", "spacer", "row", "row"}));
    grid->setShowGroups(true);
    view->refresh();
    kinds.clear();
    for (const auto& s : shapeOf(*grid)) kinds.push_back(s.kind);
    // Grouping by label gives three groups: "a" with two items, the spacer label with one, and "b"
    // with one. Inside its group the spacer item binds as an ordinary row.
    EXPECT_EQ(kinds, (std::vector<std::string>{"group", "row", "row", "group", "row", "group", "row"}));
    EXPECT_EQ(grid->rows()->row(0)->dataItem().asObject(), view->groups()[0]);
}

// Returning nullopt leaves a decision to the event handlers; a value takes its place. Only the
// column named "name" gets an answer from generating.
struct Answers : OmbriGridDelegate {
    std::optional<bool> loading, generating;
    int loaded = 0;
    std::optional<bool> loadingRows(const Grid&) override { return loading; }
    void loadedRows(const Grid&) override { ++loaded; }
    std::optional<bool> autoGeneratingColumn(const Grid&, const std::shared_ptr<KivoPropertyInfo>& info,
                                             const std::shared_ptr<GridColumn>&) override {
        return info->name() == "name" ? generating : std::nullopt;
    }
};

TEST_F(Binding, LoadingRowsCancelledLeavesTheRowsAndClosesTheBatch) {
    auto answers = std::make_shared<Answers>();
    grid->setDelegate(answers);
    auto view = KivoCollectionView::create(std::make_shared<plat::Array>(plat::Array{labelled("a"), labelled("b")}));
    grid->setCollectionView(view);
    auto first = grid->rows()->row(0);
    bool cancel = true;
    bool batchOpen = false;
    // The handler records whether the rows are inside an update batch while it runs, then cancels
    // or not as told.
    grid->ombriGridLoadingRows()->addHandler(
        [&](const std::shared_ptr<KivoEventContainer>& c) {
            batchOpen = grid->rows()->isUpdating();
            c->args<KivoCancelEventArgs>()->setCancel(cancel);
        },
        grid);
    const int loadedBefore = answers->loaded;
    // A cancelled load leaves the two existing rows and the same first row object in place, closes
    // the batch, and skips loadedRows.
    view->addObject(labelled("c"));
    EXPECT_TRUE(batchOpen);
    EXPECT_EQ(grid->rows()->count(), 2u);
    EXPECT_EQ(grid->rows()->row(0), first);
    EXPECT_FALSE(grid->rows()->isUpdating());
    EXPECT_EQ(answers->loaded, loadedBefore) << "no LoadedRows after a cancel";
    answers->loading = false;  // the delegate's no overrides the handler's cancel
    view->addObject(labelled("d"));
    // Both "c" and "d" appear now, since the rows are loaded again from the whole view.
    EXPECT_EQ(grid->rows()->count(), 4u);
    EXPECT_EQ(answers->loaded, loadedBefore + 1);
}

TEST_F(Binding, LoadingRowsCancelledKeepsTheItemsTheRowsShowed) {
    auto view = KivoCollectionView::create(std::make_shared<plat::Array>(plat::Array{labelled("a"), labelled("b")}));
    grid->setCollectionView(view);
    const plat::Value a = view->itemAt(0);
    grid->ombriGridLoadingRows()->addHandler(
        [](const std::shared_ptr<KivoEventContainer>& c) { c->args<KivoCancelEventArgs>()->setCancel(true); }, grid);
    // Even an insertion at the front, once cancelled, leaves row 0 showing the item it showed
    // before.
    view->insertObject(labelled("first"), 0);
    ASSERT_EQ(grid->rows()->count(), 2u);
    EXPECT_TRUE(grid->rows()->row(0)->dataItem().isEqual(a));
}

TEST_F(Binding, GeneratedColumns) {
    auto answers = std::make_shared<Answers>();
    grid->setDelegate(answers);
    grid->ombriGridAutoGeneratingColumn()->addHandler(
        [](const std::shared_ptr<KivoEventContainer>& c) {
            auto args = c->args<GridAutoGeneratingColumnEventArgs>();
            const auto& name = args->propertyInfo()->name();
            // The handler cancels "score" and "name", but the delegate's answer of false keeps
            // "name". The application's own "id" column stays first, beside a generated "id".
            args->setCancel(name == "score" || name == "name");
        },
        grid);
    answers->generating = false;  // keeps "name" against the handler
    auto mine = std::make_shared<GridColumn>();
    mine->setBinding("id");
    grid->columns()->push(mine);
    auto source = std::make_shared<plat::Array>();
    source->push_back(plat::Value(std::make_shared<grid_test::Record>(1)));
    auto view = KivoCollectionView::create(source);
    grid->setCollectionView(view);
    std::vector<std::string> bindings;
    for (std::size_t i = 0; i < grid->columns()->count(); ++i) bindings.push_back(*grid->columns()->column(i)->binding());
    EXPECT_EQ(bindings, (std::vector<std::string>{"id", "id", "name", "active", "joined"}));
    EXPECT_EQ(grid->columns()->column(2)->flags() & GridRowColFlagsAutoGenerated, GridRowColFlagsAutoGenerated);
    EXPECT_EQ(mine->flags() & GridRowColFlagsAutoGenerated, 0u);
    EXPECT_NE(mine->dataType(), 0) << "the application's column takes its type from the first item";
    EXPECT_EQ(grid->itemsSource(), source);
    view->addObject(plat::Value(std::make_shared<grid_test::Record>(2)));
    // Adding an item leaves the generated columns as they are.
    EXPECT_EQ(grid->columns()->count(), 5u) << "an edit rebinds rows only while columns are there";
    grid->setAutoGenerateColumns(false);
    // Turning generation off removes the generated columns and keeps the application's.
    EXPECT_EQ(grid->columns()->count(), 1u);
}

TEST_F(Binding, SettingTheSameSourceAndView) {
    auto source = std::make_shared<plat::Array>(plat::Array{labelled("a")});
    int changes = 0;
    grid->ombriGridItemsSourceChanged()->addHandler([&](const std::shared_ptr<KivoEventContainer>&) { ++changes; }, grid);
    grid->setItemsSource(source);
    grid->setSelection(std::make_shared<GridCellRange>(0, 0));
    // Setting the same source again still raises the change event and clears the selection, but
    // setting the same view again raises nothing.
    grid->setItemsSource(source);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(grid->selection()->isEqual(GridCellRange()));
    auto view = grid->collectionView();
    grid->setCollectionView(view);
    EXPECT_EQ(changes, 2);
}

}  // namespace

// A sorted or filtered view's rows lie all over its source: the spacer rows come where the view shows
// their items, free or holding refreshes back after changes behind its back.
TEST_F(Binding, SpacerItemsWhereASortedOrHeldBackViewShowsThem) {
    auto kindsOf = [&] {
        std::vector<std::string> kinds;
        for (const auto& s : shapeOf(*grid)) kinds.push_back(s.kind);
        return kinds;
    };
    auto shownKinds = [](const KivoCollectionView& view) {
        std::vector<std::string> kinds;
        for (std::int32_t i = 0; i < view.itemCount(); ++i) {
            const auto item = view.itemAt(i).as<grid_test::Labelled>();
            // An item counts as a spacer when its label starts with the prefix; rfind from
            // position 0 tests only the start.
            kinds.push_back(item && item->label.rfind("_KDEC_", 0) == 0 ? "spacer" : "row");
        }
        return kinds;
    };
    auto source = std::make_shared<plat::Array>(plat::Array{labelled("c"), labelled("_KDEC_40"), labelled("a"), labelled("b")});
    auto view = KivoCollectionView::create(source);
    view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("label", false)));
    grid->setCollectionView(view);
    const auto sorted = kindsOf();
    EXPECT_EQ(sorted, shownKinds(*view));
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), "spacer"), 1);

    // The filter drops the one spacer, leaving three rows.
    view->setFilter([](const plat::Value& item) { return item.as<grid_test::Labelled>()->label != "_KDEC_40"; });
    EXPECT_EQ(kindsOf(), (std::vector<std::string>{"row", "row", "row"}));
    view->setFilter(nullptr);

    // Held back: a spacer joins the source behind the view's back and the rows are bound again; the
    // rows show what they showed.
    view->beginUpdate();
    (*source)[0] = labelled("_KDEC_12");
    // Rebinding while the view holds back its refresh must show the items the view still shows,
    // not the edited source. After endUpdate both spacers appear.
    grid->setCollectionView(nullptr);
    grid->setCollectionView(view);
    EXPECT_EQ(kindsOf(), shownKinds(*view));
    view->endUpdate();
    const auto refreshed = kindsOf();
    EXPECT_EQ(refreshed, shownKinds(*view));
    EXPECT_EQ(std::count(refreshed.begin(), refreshed.end(), "spacer"), 2);
}
