/*
 * Checks that a row or column belongs to its collection, and through it to the grid, from the
 * moment it enters by any route until it leaves. A table of routes (Road), some wrapped in a
 * batch, is replayed against a cleared collection in the fixture tests. The tests then read owner,
 * grid, render size, formatting and header. A randomized driver edits one collection in each of
 * two grids, through either the collection's own type or its KivoObservableArray base. It mirrors
 * each edit in a vector model that drops items the other side holds, and compares contents and
 * ownership after every step. Smaller tests cover clearing, logged refusals, and items that leave
 * within a batch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/IKivoValueFormatter.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_model.h"

namespace {

// Wraps each value's description in vf(...) so a test can tell that the grid's value formatter
// produced the text. The three-argument overload ignores its integer and defers to the
// two-argument one.
class MarkingFormatter : public IKivoValueFormatter {
public:
    std::optional<std::string> format(const plat::Value& v, const std::string&) override { return "vf(" + v.description() + ")"; }
    std::optional<std::string> format(const plat::Value& v, const std::string& f, std::int64_t) override { return format(v, f); }
};

using Enter = std::function<void(GridRowColCollection&, const std::shared_ptr<GridRowCol>&)>;

// Every way an item can enter a row or column collection, given the collection and the item.
struct Road {
    // Passed to SCOPED_TRACE, so a failure names the route that produced it.
    const char* name;
    // Receives a collection the test has just cleared. Some routes put a placeholder column in
    // before the item, so the item does not always end up alone or at index 0.
    Enter enter;
};

// A road taken inside a batch: the item is the collection's at once, before the batch closes.
Road inBatch(const char* name, Enter enter) {
    return {name, [enter](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) {
                c.beginUpdate();
                enter(c, item);
                EXPECT_EQ(item->owner().get(), &c) << "it belongs at once, even inside a batch";
                EXPECT_EQ(item->grid(), c.grid());
                c.endUpdate();
            }};
}

// push takes the shared pointer directly; the other routes wrap the item in a plat::Value, as the
// generic list calls take it.
const Enter push = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) { c.push(item); };
const Enter add = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) { c.addObject(plat::Value(item)); };
// A placeholder GridColumn goes in first, even when rows are under test, so the insert at 0 shifts
// an existing entry instead of landing in an empty list.
const Enter insertInFront = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) {
    c.push(std::make_shared<GridColumn>());
    c.insertObject(plat::Value(item), 0);
};
// Replacing index 0 puts the item in and pushes the placeholder out in one call, so one entry must
// gain an owner while another loses it.
const Enter replace = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) {
    c.push(std::make_shared<GridColumn>());
    c.replaceObjectAtIndex(0, plat::Value(item));
};
// setObject writes by subscript over the placeholder at index 0.
const Enter subscriptWrite = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) {
    c.push(std::make_shared<GridColumn>());
    c.setObject(plat::Value(item), 0);
};
// The item is the second of two entries added in a single call, so it ends at index 1.
const Enter severalAtOnce = [](GridRowColCollection& c, const std::shared_ptr<GridRowCol>& item) {
    c.addObjectsFromArray({plat::Value(std::make_shared<GridColumn>()), plat::Value(item)});
};

// The first seven routes run outside any batch; the rest wrap the simple routes in inBatch.
const Road roads[] = {
    {"push into an empty collection", push},
    {"a second push",
     [](GridRowColCollection& c, const auto& item) {
         c.push(std::make_shared<GridColumn>());
         c.push(item);
     }},
    {"insert in front", insertInFront},
    {"replace", replace},
    {"several at once", severalAtOnce},
    {"push after a layout",
     [](GridRowColCollection& c, const auto& item) {
         c.push(std::make_shared<GridColumn>());
         // totalSize makes the collection compute its sizes before the item arrives, so an item
         // entering after that must still be read with the current limits.
         c.totalSize();
         c.push(item);
     }},
    {"push into a grid drawn before",
     [](GridRowColCollection& c, const auto& item) {
         plat::RecordingContext rec;
         // Drawing the whole bounds into a recording context lays the grid out once before the
         // push.
         c.grid()->drawRect(rec, c.grid()->bounds());
         c.push(item);
     }},
    inBatch("push inside a batch", push),
    inBatch("add inside a batch", add),
    inBatch("insert inside a batch", insertInFront),
    inBatch("replace inside a batch", replace),
    inBatch("subscript write inside a batch", subscriptWrite),
    inBatch("several at once inside a batch", severalAtOnce),
};

// Members are built in declaration order, so the virtual clock exists before the grid is created
// and lives as long as it.
class CollectionOwner : public ::testing::Test {
protected:
    plat::testing::VirtualClock clock;
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create({0, 0, 400, 300});
};

// For each road the row collection is cleared and limited to 30..50. A row asking for height 10
// must render 30, so the minimum applies the moment the row joins, and a row with no height must
// also land within the limits.
TEST_F(CollectionOwner, ARowBelongsToItsCollectionAsSoonAsItEntersIt) {
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto& rows = *grid->rows();
        rows.removeAllObjects();
        rows.setMinSize(30);
        rows.setMaxSize(50);
        auto small = std::make_shared<GridRow>();
        small->setHeight(10);
        road.enter(rows, small);
        EXPECT_EQ(small->owner().get(), grid->rows().get());
        EXPECT_EQ(small->grid().get(), grid.get());
        EXPECT_EQ(small->renderHeight(), 30) << "the collection's minimum";
        auto unsized = std::make_shared<GridRow>();
        rows.push(unsized);
        EXPECT_EQ(unsized->renderHeight(), 30) << "the collection's default, within its limits";
    }
}

// The grid's value formatter is set once, before any road. Each column is given a header and a
// sort direction before it has a grid, so the vf(...) text and the sort mark prove it read the
// grid on entry.
TEST_F(CollectionOwner, AColumnReadsItsGridAsSoonAsItEntersItsCollection) {
    grid->setValueFormatter(std::make_shared<MarkingFormatter>());
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto& columns = *grid->columns();
        columns.removeAllObjects();
        auto column = std::make_shared<GridColumn>();
        column->setHeader("Price");
        column->setSortDirection(GridSortDirectionAscending);
        road.enter(columns, column);
        EXPECT_EQ(column->grid().get(), grid.get());
        EXPECT_EQ(column->renderWidth(), columns.defaultSize());
        EXPECT_EQ(column->getFormattedValue(plat::Value(2.5)).description(), "vf(2.5)") << "the grid's value formatter";
        EXPECT_EQ(column->getFormattedHeader(), "Price \u25B2") << "the grid shows the sort";
        // Width 5 under a minimum raised to 20 renders 20. The minimum is then put back to 0
        // before the next road.
        column->setWidth(5);
        columns.setMinSize(20);
        EXPECT_EQ(column->renderWidth(), 20);
        columns.setMinSize(0);
    }
}

// Replacing index 0 hands ownership from first to second. Putting second back over itself must not
// clear its owner, as releasing the outgoing item after adopting the incoming one would.
TEST_F(CollectionOwner, AnItemThatLeavesBelongsToNoOne) {
    auto& rows = *grid->rows();
    auto first = std::make_shared<GridRow>();
    auto second = std::make_shared<GridRow>();
    rows.push(first);
    rows.replaceObjectAtIndex(0, plat::Value(second));
    EXPECT_EQ(first->owner().get(), nullptr);
    EXPECT_EQ(second->owner().get(), grid->rows().get());
    // An item put back over itself stays.
    rows.replaceObjectAtIndex(0, plat::Value(second));
    EXPECT_EQ(second->owner().get(), grid->rows().get());
    rows.removeObjectAtIndex(0);
    EXPECT_EQ(second->owner().get(), nullptr);
    // With no collection, the row's render height reads -1.
    EXPECT_EQ(second->renderHeight(), -1);
}

// ---- ownership through any sequence of edits ----

// Whether the collection's list holds `item` itself.
bool holds(const GridRowColCollection& c, const GridRowCol& item) {
    for (std::size_t i = 0; i < c.count(); ++i)
        if (const plat::Value& v = c.objectAtIndex(i); v.isObject() && v.asObject().get() == &item) return true;
    return false;
}

// Every item's owner is the collection that holds it, exactly while it holds it; no item is held by
// both collections.
std::string ownershipFaults(const GridRowColCollection& a, const GridRowColCollection& b,
                            const std::vector<std::shared_ptr<GridRowCol>>& pool) {
    std::string faults;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const bool inA = holds(a, *pool[i]);
        const bool inB = holds(b, *pool[i]);
        const GridRowColCollection* owner = pool[i]->owner().get();
        // When an item sits in both lists, the first is taken as expected; the double holding is
        // reported on its own line.
        const GridRowColCollection* expected = inA ? &a : inB ? &b : nullptr;
        if (inA && inB) faults += " item " + std::to_string(i) + " held by both";
        if (owner != expected)
            faults += " item " + std::to_string(i) + " owned by " +
                      (owner == &a   ? "the first"
                       : owner == &b ? "the second"
                       : owner       ? "another"
                                     : "no one") +
                      ", held by " +
                      (expected == &a   ? "the first"
                       : expected == &b ? "the second"
                                        : "no one");
    }
    return faults;
}

using MakeItem = std::function<std::shared_ptr<GridRowCol>()>;

// Random edits of one collection in each of two grids (adds, inserts, removals by index and by object,
// replacements, subscript writes, several at once, clearing, nested batches opened and closed), each
// made through the collection's own type or through the plain observable list it is handed around as,
// with the same item entered twice and items moved between the grids. Each list must follow a plain
// model of the edits (an item the other collection holds is refused), and ownership must hold after
// every edit, inside batches as outside.
void checkOwnershipThroughRandomEdits(const std::function<GridRowColCollection&(OmbriGrid&)>& collectionOf,
                                      const MakeItem& make) {
    plat::testing::LogCapture log;  // the refusals are logged
    // Sixteen fixed seeds keep every run reproducible; the trace names the seed that failed.
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto first = OmbriGrid::create({0, 0, 400, 300});
        auto second = OmbriGrid::create({0, 0, 400, 300});
        // One index picks a grid's collection here and its model and batch depth below.
        GridRowColCollection* side[2] = {&collectionOf(*first), &collectionOf(*second)};
        side[0]->removeAllObjects();
        side[1]->removeAllObjects();
        std::vector<std::shared_ptr<GridRowCol>> pool;
        // Eight items are shared by both sides, so picks often repeat an item or take one the
        // other grid holds.
        for (int i = 0; i < 8; ++i) pool.push_back(make());
        // Pointer lists of what each collection should hold, in order, kept by the same acceptance
        // rule the collection must follow.
        std::vector<const GridRowCol*> model[2];
        // Open batches per side, capped at 3, so nesting is exercised and every batch can still be
        // closed at the end.
        int depth[2] = {0, 0};
        std::mt19937 rng(seed);
        // rng() % n gives an index below n. n must be above zero, which the size checks before
        // pick(size) ensure.
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        std::string step;
        for (int n = 0; n < 600; ++n) {
            const std::size_t s = pick(2);
            GridRowColCollection& own = *side[s];
            // The road the caller takes: the collection's own type, or the plain list.
            const bool plain = pick(2) == 0;
            // The same object seen through its KivoObservableArray base, as a caller holding only
            // the plain list would reach it.
            KivoObservableArray& list = own;
            auto& m = model[s];
            const auto& other = model[1 - s];
            const std::size_t size = own.count();
            const auto item = pool[pick(pool.size())];
            // The model's rule: an item held by the other collection's model is not added. An item
            // this side already holds is accepted again, so duplicates within one list are
            // allowed.
            auto refused = [&](const std::shared_ptr<GridRowCol>& entering) {
                return std::find(other.begin(), other.end(), entering.get()) != other.end();
            };
            step = std::string(s == 0 ? "first" : "second") + (plain ? " as a plain list: " : ": ");
            // Twelve slots. Cases 5 and 6 share replace and subscript write, 9 and 10 share
            // opening a batch, and the default (11) closes one, so batches open about twice as
            // often as they close.
            switch (pick(12)) {
                case 0:
                    step += "add";
                    plain ? list.addObject(plat::Value(item)) : own.addObject(plat::Value(item));
                    if (!refused(item)) m.push_back(item.get());
                    break;
                case 1:
                    step += "push";
                    own.push(item);
                    if (!refused(item)) m.push_back(item.get());
                    break;
                case 2: {
                    // pick(size + 1) can return size itself, so an insert may also append at the
                    // end.
                    const std::size_t at = pick(size + 1);
                    step += "insert at " + std::to_string(at);
                    plain ? list.insertObject(plat::Value(item), at) : own.insertObject(plat::Value(item), at);
                    if (!refused(item)) m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), item.get());
                    break;
                }
                case 3: {
                    // An empty list has no index to remove; the step then changes nothing and only
                    // the checks run.
                    if (size == 0) break;
                    const std::size_t at = pick(size);
                    step += "remove at " + std::to_string(at);
                    plain ? list.removeObjectAtIndex(at) : own.removeObjectAtIndex(at);
                    // The model drops the entry at that position, whoever it is.
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                }
                case 4:
                    step += "remove object";
                    plain ? list.removeObject(plat::Value(item)) : own.removeObject(plat::Value(item));
                    // std::erase removes every copy from the model, so removeObject must remove
                    // all entries holding the item, not just the first.
                    std::erase(m, item.get());
                    break;
                case 5:
                case 6: {
                    if (size == 0) break;
                    const std::size_t at = pick(size);
                    const bool subscript = pick(2) == 0;
                    step += std::string(subscript ? "subscript write at " : "replace at ") + std::to_string(at);
                    if (subscript)
                        plain ? list.setObject(plat::Value(item), static_cast<std::int64_t>(at))
                              : own.setObject(plat::Value(item), static_cast<std::int64_t>(at));
                    else
                        plain ? list.replaceObjectAtIndex(at, plat::Value(item))
                              : own.replaceObjectAtIndex(at, plat::Value(item));
                    // A refused write leaves the slot untouched; an accepted one overwrites the
                    // model's slot.
                    if (!refused(item)) m[at] = item.get();
                    break;
                }
                case 7: {
                    const auto next = pool[pick(pool.size())];
                    step += "several at once";
                    const plat::Array both{plat::Value(item), plat::Value(next)};
                    plain ? list.addObjectsFromArray(both) : own.addObjectsFromArray(both);
                    // Each of the two is judged alone, so one may be taken and the other refused;
                    // the same item picked twice is added twice.
                    for (const auto& added : {item, next})
                        if (!refused(added)) m.push_back(added.get());
                    break;
                }
                case 8:
                    // Clears on only one in four of its picks, so the lists have time to grow.
                    if (pick(4) != 0) break;
                    step += "clear";
                    plain ? list.removeAllObjects() : own.removeAllObjects();
                    m.clear();
                    break;
                case 9:
                case 10:
                    if (depth[s] >= 3) break;
                    step += "begin a batch";
                    // Batches always open and close through the plain list. The model ignores
                    // them, since contents and ownership must change at once inside a batch too.
                    list.beginUpdate();
                    ++depth[s];
                    break;
                default:
                    if (depth[s] == 0) break;
                    step += "end a batch";
                    list.endUpdate();
                    --depth[s];
                    break;
            }
            // Added after the edit, so the trace covers the checks that follow.
            SCOPED_TRACE("step " + std::to_string(n) + ": " + step + (depth[s] > 0 ? " (in a batch)" : ""));
            for (std::size_t k = 0; k < 2; ++k) {
                // Both sides are checked after every edit, since a refusal on one side must leave
                // the other untouched. ASSERT ends the seed at the first mismatch.
                ASSERT_EQ(side[k]->count(), model[k].size()) << "collection " << k;
                for (std::size_t i = 0; i < model[k].size(); ++i)
                    ASSERT_EQ(side[k]->objectAtIndex(i).asObject().get(), model[k][i]) << "collection " << k << " entry " << i;
            }
            ASSERT_EQ(ownershipFaults(*side[0], *side[1], pool), "");
        }
        // The post-decrement runs the loop exactly depth times (2 gives two endUpdate calls and
        // leaves -1). Ownership must still hold once every batch is closed.
        for (std::size_t k = 0; k < 2; ++k)
            while (depth[k]-- > 0) side[k]->endUpdate();
        ASSERT_EQ(ownershipFaults(*side[0], *side[1], pool), "") << "after the last batch closed";
    }
}

TEST(CollectionOwnership, HoldsThroughRandomEditsOfColumns) {
    plat::testing::VirtualClock clock;
    // The clock lives for the whole run; each seed builds its own pair of grids.
    checkOwnershipThroughRandomEdits([](OmbriGrid& g) -> GridRowColCollection& { return *g.columns(); },
                                     [] { return std::make_shared<GridColumn>(); });
}

TEST(CollectionOwnership, HoldsThroughRandomEditsOfRows) {
    plat::testing::VirtualClock clock;
    checkOwnershipThroughRandomEdits([](OmbriGrid& g) -> GridRowColCollection& { return *g.rows(); },
                                     [] { return std::make_shared<GridRow>(); });
}

// The three roads found open when the collection is held as the plain observable list every other
// list is handed around as.
TEST(CollectionOwnership, HoldsThroughThePlainList) {
    plat::testing::VirtualClock clock;
    plat::testing::LogCapture log;
    auto a = OmbriGrid::create({0, 0, 400, 300});
    auto b = OmbriGrid::create({0, 0, 400, 300});
    // Both column collections are held only as KivoObservableArray references.
    KivoObservableArray& columnsA = *a->columns();
    KivoObservableArray& columnsB = *b->columns();
    {
        SCOPED_TRACE("removed inside a batch");
        auto column = std::make_shared<GridColumn>();
        columnsA.addObject(plat::Value(column));
        ASSERT_EQ(column->grid(), a);
        columnsA.beginUpdate();
        // Removal inside a batch must clear the owner at once, not when the batch closes.
        columnsA.removeObjectAtIndex(0);
        EXPECT_EQ(column->owner(), nullptr);
        columnsA.endUpdate();
        EXPECT_EQ(column->owner(), nullptr);
    }
    {
        SCOPED_TRACE("cleared");
        auto column = std::make_shared<GridColumn>();
        columnsA.addObject(plat::Value(column));
        columnsA.removeAllObjects();
        EXPECT_EQ(column->owner(), nullptr);
        // Clearing releases the grid as well as the owner.
        EXPECT_EQ(column->grid(), nullptr);
    }
    {
        SCOPED_TRACE("added to a second grid while the first holds it");
        auto column = std::make_shared<GridColumn>();
        columnsA.addObject(plat::Value(column));
        // Refused while the first grid holds the column. The refusal is logged, which LogCapture
        // collects, and the column keeps its first grid.
        columnsB.addObject(plat::Value(column));
        EXPECT_EQ(columnsB.count(), 0u) << "refused: an item has one owner";
        EXPECT_EQ(column->grid(), a);
        const auto lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("another collection holds") != std::string::npos;
        }));
        columnsA.removeAllObjects();
    }
}

// Four edits each put a column in and take it out again, run once inside a batch and once outside;
// the column must end with no owner or grid. The collection is not cleared between cases, so later
// cases run with earlier leftovers in it.
TEST(CollectionOwnership, AnItemThatEntersAndLeavesInsideOneBatchBelongsToNoOne) {
    plat::testing::VirtualClock clock;
    auto grid = OmbriGrid::create({0, 0, 400, 300});
    using Edit = std::function<void(GridRowColCollection&, const std::shared_ptr<GridRowCol>&)>;
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"insert, then remove at its index",
         [](GridRowColCollection& c, const auto& item) {
             c.insertObject(plat::Value(item), 0);
             c.removeObjectAtIndex(0);
         }},
        {"insert, then remove the object",
         [](GridRowColCollection& c, const auto& item) {
             c.insertObject(plat::Value(item), 0);
             c.removeObject(plat::Value(item));
         }},
        {"add, then replace",
         [](GridRowColCollection& c, const auto& item) {
             c.addObject(plat::Value(item));
             // addObject appends, so count() - 1 is the item just added.
             c.replaceObjectAtIndex(c.count() - 1, plat::Value(std::make_shared<GridColumn>()));
         }},
        {"add, then clear",
         [](GridRowColCollection& c, const auto& item) {
             c.addObject(plat::Value(item));
             c.removeAllObjects();
         }},
    };
    // Every case runs batched first, then unbatched.
    for (const auto& batched : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (batched ? " inside a batch" : ""));
            auto& columns = *grid->columns();
            auto column = std::make_shared<GridColumn>();
            if (batched) columns.beginUpdate();
            c.edit(columns, column);
            EXPECT_EQ(column->owner(), nullptr);
            if (batched) columns.endUpdate();
            EXPECT_EQ(column->owner(), nullptr);
            EXPECT_EQ(column->grid(), nullptr);
        }
}

TEST(CollectionOwnership, ARowMadeForAPlaceholderThatLeavesInsideABatchBelongsToNoOne) {
    plat::testing::VirtualClock clock;
    auto grid = OmbriGrid::create({0, 0, 400, 300});
    // Rows are made from the two source items, and the first row is owned by the collection at
    // once.
    grid->setItemsSource(std::make_shared<plat::Array>(plat::Array{grid_test::labelled("a"), grid_test::labelled("b")}));
    auto& rows = *grid->rows();
    const auto first = rows.item(0);
    ASSERT_EQ(first->owner().get(), &rows);
    rows.beginUpdate();
    // Removing the row inside a batch releases it immediately. The row that moves to index 0 stays
    // owned through the batch.
    rows.removeObjectAtIndex(0);
    EXPECT_EQ(first->owner(), nullptr);
    rows.endUpdate();
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(rows.item(0)->owner().get(), &rows);
}

}  // namespace
