// Reading many rows while refreshes are held back and many records are out of the source: each row
// reads its record wherever it stands now, nil only while the record is out, and one read of all the
// rows (forEachItem, a group's items, a list of items, a readRows block) looks for the records that are
// out in one pass over the source, not one pass per row.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "KivoCore/KivoAggregate.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "collection/VisibleList.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

// Apart from the names of the other collection tests, which a test program may compile with these.
namespace {
namespace read_once {

struct Shape {
    const char* name;
    bool sort, group, filter;
};

const Shape Shapes[] = {
    {"flat", false, false, false},
    {"sorted", true, false, false},
    {"filtered", false, false, true},
    {"sorted and grouped", true, true, false},
    {"sorted, grouped and filtered", true, true, true},
};

std::shared_ptr<KivoCollectionView> viewShaped(const plat::ArrayPtr& source, const Shape& shape) {
    auto view = KivoCollectionView::create(source);
    view->setNewItemCreator([] { return plat::Value(product("new", 1)); });
    if (shape.sort) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
    if (shape.group) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("name"));
    if (shape.filter)
        view->setFilter([](const plat::Value& item) {
            const auto p = item.as<Product>();
            return !p || static_cast<int>(p->price) % 5 != 0;
        });
    return view;
}

// `n` records in 40 groups by name, prices spread so that a sort moves them.
plat::ArrayPtr records(size_t n) {
    auto list = std::make_shared<plat::Array>();
    for (size_t i = 0; i < n; ++i) list->push_back(product("g" + std::to_string(i % 40), static_cast<double>((i * 37) % 101)));
    return list;
}

// What row k must read: its record while the source holds it anywhere, else nil.
plat::Array expectedRows(const plat::Array& shown, const plat::Array& source) {
    plat::Array expected;
    for (const auto& record : shown) {
        const bool in = std::any_of(source.begin(), source.end(), [&](const plat::Value& e) { return e.isIdentical(record); });
        expected.push_back(in ? record : plat::Value{});
    }
    return expected;
}

// The rows that read otherwise than expected, the first few: "row: got / expected".
std::vector<std::string> mismatches(const plat::Array& rows, const plat::Array& expected) {
    auto text = [](const plat::Value& v) { return v.isNil() ? std::string("nil") : nameOf(v) + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(v.asObject().get()) % 100000); };
    std::vector<std::string> out;
    if (rows.size() != expected.size()) out.push_back(std::to_string(rows.size()) + " rows read, " + std::to_string(expected.size()) + " expected");
    for (size_t k = 0; k < std::min(rows.size(), expected.size()) && out.size() < 5; ++k)
        if (!rows[k].isIdentical(expected[k])) out.push_back(std::to_string(k) + ": " + text(rows[k]) + " / " + text(expected[k]));
    return out;
}

// The passes over the source that `read` makes.
std::uint64_t passesOf(const std::function<void()>& read) {
    const std::uint64_t before = VisibleList::passesOverBase();
    read();
    return VisibleList::passesOverBase() - before;
}

// Each of the ways to read every row, with the rows it read in row order (groups: in group order,
// matched against the rows by identity).
struct ReadRoad {
    const char* name;
    // The most passes the read may make: one, or one per group for groups read one at a time.
    bool perGroup;
    std::function<plat::Array(const KivoCollectionView&)> read;
};

plat::Array byForEachItem(const KivoCollectionView& view) {
    plat::Array rows;
    view.forEachItem([&](std::int32_t, const plat::Value& item) { rows.push_back(item); });
    return rows;
}

plat::Array byItemAt(const KivoCollectionView& view) {
    plat::Array rows;
    for (std::int32_t k = 0, n = view.itemCount(); k < n; ++k) rows.push_back(view.itemAt(k));
    return rows;
}

// Every group's items, bottom groups in order: the rows of a grouped view in the order they show.
void groupItems(const KivoCollectionViewGroupList& groups, plat::Array& out) {
    for (const auto& group : groups) {
        if (group->isBottomLevel()) {
            const plat::ArrayPtr items = group->items();
            out.insert(out.end(), items->begin(), items->end());
        } else {
            groupItems(group->groups(), out);
        }
    }
}

const ReadRoad Roads[] = {
    {"forEachItem", false, byForEachItem},
    {"itemAt of every row in one read", false,
     [](const KivoCollectionView& view) {
         plat::Array rows;
         view.readRows([&] { rows = byItemAt(view); });
         return rows;
     }},
    {"items", false, [](const KivoCollectionView& view) { return *view.items(); }},
    {"items twice in one read", false,
     [](const KivoCollectionView& view) {
         plat::Array rows;
         view.readRows([&] {
             (void)view.items();
             rows = *view.items();
         });
         return rows;
     }},
    {"each group's items", true,
     [](const KivoCollectionView& view) {
         plat::Array rows;
         groupItems(view.groups(), rows);
         return rows;
     }},
    {"each group's items in one read", false,
     [](const KivoCollectionView& view) {
         plat::Array rows;
         view.readRows([&] { groupItems(view.groups(), rows); });
         return rows;
     }},
    // As a control reads them for a frame or a refresh: every group twice with its aggregates, and the
    // items list asked for again and again, all sharing the block's one look.
    {"each group's items twice with aggregates, and items again, in one read", false,
     [](const KivoCollectionView& view) {
         plat::Array rows;
         view.readRows([&] {
             for (int read = 0; read < 3; ++read) (void)view.items();
             plat::Array first;
             groupItems(view.groups(), first);
             for (const auto& group : view.groups()) (void)group->getAggregate(KivoAggregateSum, std::string("price"));
             groupItems(view.groups(), rows);
             (void)view.items();
         });
         return rows;
     }},
};

size_t groupCount(const KivoCollectionViewGroupList& groups) {
    size_t n = 0;
    for (const auto& group : groups) n += group->isBottomLevel() ? 1 : groupCount(group->groups());
    return n;
}

// Reads every row by `road`; checks what it read against the source and the passes it made.
void readAndCheck(const KivoCollectionView& view, const plat::Array& shown, const plat::Array& source, const ReadRoad& road) {
    SCOPED_TRACE(road.name);
    const bool grouped = !view.groups().empty();
    const bool groupRoad = std::string(road.name).find("group") != std::string::npos;
    if (groupRoad && !grouped) return;
    plat::Array rows;
    const std::uint64_t passes = passesOf([&] { rows = road.read(view); });
    plat::Array expected = expectedRows(shown, source);
    if (groupRoad) {  // the groups hand out the rows in the order of the groups: compared as a whole
        auto byAddress = [](const plat::Value& a, const plat::Value& b) { return a.asObject().get() < b.asObject().get(); };
        std::sort(rows.begin(), rows.end(), byAddress);
        std::sort(expected.begin(), expected.end(), byAddress);
    }
    EXPECT_EQ(mismatches(rows, expected), std::vector<std::string>{});
    EXPECT_LE(passes, road.perGroup ? std::max<size_t>(groupCount(view.groups()), 1) : 1u);
}

}  // namespace read_once
}  // namespace

// A batch is open and every tenth record of the source is set to nil behind the view's back; every row
// is read in each way, each on a view of its own.
TEST(KivoCollectionViewRowsReadOnce, RecordsSetToNilInABatch) {
    using namespace read_once;
    PinnedLocale pinned;
    for (const Shape& shape : {Shapes[0], Shapes[3], Shapes[4]})
        for (const ReadRoad& road : Roads) {
            SCOPED_TRACE(shape.name);
            auto source = records(600);
            auto view = viewShaped(source, shape);
            const plat::Array shown = byForEachItem(*view);  // no list made: reads go by the rows
            view->beginUpdate();
            for (size_t i = 0; i < source->size(); i += 10) (*source)[i] = {};
            readAndCheck(*view, shown, *source, road);
            // Read again: the rows still read the same, in one pass again at most.
            readAndCheck(*view, shown, *source, road);
            view->endUpdate();
        }
}

// Generated: a view of each shape, held back in each way; records leave the source behind its back
// (set to nil, replaced by new ones, erased, swapped) and some come back (in place of an entry, at
// another index); then each way of reading every row reads each record where it stands, nil only for
// those out, in one pass (one per group for groups read one at a time), and again the same.
TEST(KivoCollectionViewRowsReadOnce, GeneratedHeldBackReads) {
    using namespace read_once;
    PinnedLocale pinned;
    for (unsigned seed = 1; seed <= 45; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return n == 0 ? size_t{0} : rng() % n; };
        const Shape& shape = Shapes[seed % std::size(Shapes)];
        const int hold = static_cast<int>(seed / std::size(Shapes) % 3);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + shape.name + ", hold " + std::to_string(hold));
        auto source = records(20 + pick(300));
        auto view = viewShaped(source, shape);
        if (hold == 0) view->beginUpdate();
        if (hold == 1) view->addNew();
        if (hold == 2 && view->itemCount() > 0) view->editItem(view->itemAt(0));
        const plat::Array shown = byForEachItem(*view);  // no list made: reads go by the rows
        plat::Array out;  // records taken out, which may come back
        for (size_t c = 0, n = 1 + pick(source->size() / 2 + 1); c < n && !source->empty(); ++c) {
            const size_t i = pick(source->size());
            switch (pick(5)) {
                case 0:
                    out.push_back(std::exchange((*source)[i], {}));
                    break;
                case 1:
                    out.push_back(std::exchange((*source)[i], plat::Value(product("x", 3))));
                    break;
                case 2:
                    out.push_back((*source)[i]);
                    source->erase(source->begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                case 3:
                    std::swap((*source)[i], (*source)[pick(source->size())]);
                    break;
                default:
                    if (!out.empty()) {
                        const size_t o = pick(out.size());
                        if (pick(2) == 0)
                            std::swap((*source)[i], out[o]);
                        else
                            source->insert(source->begin() + static_cast<std::ptrdiff_t>(i), out[o]);
                    }
            }
        }
        for (int again = 0; again < 2; ++again)
            for (const ReadRoad& road : Roads) readAndCheck(*view, shown, *source, road);
        view->commitEdit();
        view->commitNew();
        if (view->isUpdating()) view->endUpdate();
    }
}
