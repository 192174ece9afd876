// A record the application takes out of its shared list and later puts back, without telling the view:
// while its record is out, a row may read nil; once the record stands in the list again, wherever, the
// row that showed it reads it and acts on it, however the view is held back and whatever was announced
// in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "KivoCore/KivoPropertyGroupDescription.h"
#include "Platform/testing/log_capture.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

enum class BackShape { Plain, Sorted, Filtered, Grouped };

// What a refresh shows of `source` in each shape: all of it; by price, highest first; without the
// price 3; grouped by price (in source order).
plat::Array shownOf(const plat::Array& source, BackShape shape) {
    plat::Array rows;
    for (const auto& item : source)
        if (shape != BackShape::Filtered || item.as<Product>()->price != 3) rows.push_back(item);
    if (shape == BackShape::Sorted)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const plat::Value& a, const plat::Value& b) { return a.as<Product>()->price > b.as<Product>()->price; });
    return rows;
}

std::shared_ptr<KivoCollectionView> viewShaped(const plat::ArrayPtr& source, BackShape shape) {
    auto view = KivoCollectionView::create(source);
    view->setNewItemCreator([] { return plat::Value(product("n", 0)); });
    if (shape == BackShape::Sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
    if (shape == BackShape::Filtered) view->setFilter([](const plat::Value& item) { return item.as<Product>()->price != 3; });
    if (shape == BackShape::Grouped) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("price"));
    return view;
}

size_t entryOf(const plat::Array& list, const plat::Value& item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const plat::Value& v) { return v.isIdentical(item); });
    return it == list.end() ? plat::NotFound : static_cast<size_t>(it - list.begin());
}

// How many times the groups' lists hold `item`.
size_t timesGrouped(const KivoCollectionViewGroupList& groups, const plat::Value& item) {
    size_t n = 0;
    for (const auto& g : groups) {
        for (const auto& entry : *g->items()) n += entry.isIdentical(item) ? 1 : 0;
        n += timesGrouped(g->groups(), item);
    }
    return n;
}

}  // namespace

// Source a b c d; refreshes held back; b taken out; an edit announced; b put back: the row that showed
// b reads b, and removeAt of that row removes b.
TEST(KivoCollectionViewRecordComesBack, TheRowThatShowedItReadsItAndActsOnItAgain) {
    PinnedLocale pinned;
    struct Hold {
        const char* what;
        std::function<void(KivoCollectionView&)> hold, release;
    };
    const Hold holds[] = {
        {"in a batch", [](KivoCollectionView& v) { v.beginUpdate(); }, [](KivoCollectionView& v) { v.endUpdate(); }},
        {"with an item under edit", [](KivoCollectionView& v) { v.editItem(v.itemAt(0)); },
         [](KivoCollectionView& v) { v.commitEdit(); }},
        {"with a new item pending", [](KivoCollectionView& v) { v.addNew(); }, [](KivoCollectionView& v) { v.commitNew(); }},
    };
    // Takes b out of the list, and puts it back.
    struct Road {
        const char* what;
        std::function<void(plat::Array&, const plat::Value& b)> out, back;
    };
    const Road roads[] = {
        {"erased, put back where it stood", [](plat::Array& s, const plat::Value&) { s.erase(s.begin() + 1); },
         [](plat::Array& s, const plat::Value& b) { s.insert(s.begin() + 1, b); }},
        {"erased, put back at the end", [](plat::Array& s, const plat::Value&) { s.erase(s.begin() + 1); },
         [](plat::Array& s, const plat::Value& b) { s.push_back(b); }},
        {"replaced, put back in place of its replacement", [](plat::Array& s, const plat::Value&) { s[1] = product("x", 9); },
         [](plat::Array& s, const plat::Value& b) {
             for (auto& entry : s)
                 if (nameOf(entry) == "x") entry = b;
         }},
    };
    // Edits that leave b's row where it is; `row` is b's.
    struct Announced {
        const char* what;
        std::function<void(KivoCollectionView&, std::int32_t row)> edit;
    };
    const Announced edits[] = {
        {"nothing announced", [](KivoCollectionView&, std::int32_t) {}},
        {"addObject", [](KivoCollectionView& v, std::int32_t) { v.addObject(product("e", 5)); }},
        {"insertObject at the end",
         [](KivoCollectionView& v, std::int32_t) { v.insertObject(product("e", 5), v.sourceCollection()->size()); }},
        {"removeAt of the row after b's", [](KivoCollectionView& v, std::int32_t row) { v.removeAt(row + 1); }},
    };
    for (BackShape shape : {BackShape::Plain, BackShape::Sorted, BackShape::Filtered, BackShape::Grouped})
        for (const Hold& hold : holds)
            for (const Road& road : roads)
                for (const Announced& announced : edits)
                    for (bool readWhileOut : {false, true}) {
                        SCOPED_TRACE(std::string("shape ") + std::to_string(static_cast<int>(shape)) + ", " + hold.what + ", b " + road.what +
                                     ", " + announced.what + (readWhileOut ? ", rows read while b was out" : ""));
                        auto source = listOf({product("a", 1), product("b", 2), product("c", 3), product("d", 4)});
                        const plat::Value b = (*source)[1];
                        auto view = viewShaped(source, shape);
                        const auto row = static_cast<std::int32_t>(entryOf(*view->items(), b));
                        hold.hold(*view);
                        road.out(*source, b);
                        announced.edit(*view, row);
                        if (readWhileOut) {
                            (void)view->itemAt(row);
                            (void)view->items();
                            (void)timesGrouped(view->groups(), b);
                        }
                        road.back(*source, b);
                        EXPECT_TRUE(view->itemAt(row).isIdentical(b)) << "got " << nameOf(view->itemAt(row));
                        EXPECT_TRUE((*view->items())[static_cast<size_t>(row)].isIdentical(b)) << names(view->items());
                        EXPECT_TRUE(view->contains(b));
                        if (shape == BackShape::Grouped) {
                            EXPECT_EQ(timesGrouped(view->groups(), b), 1u) << tree(view->groups());
                        }
                        plat::Array expected = *source;
                        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(entryOf(expected, b)));
                        plat::testing::LogCapture log;
                        view->removeAt(row);
                        EXPECT_EQ(log.lines(), std::vector<std::string>{});
                        EXPECT_EQ(names(source), names(expected));
                        hold.release(*view);
                        EXPECT_EQ(names(view->items()), names(shownOf(*source, shape)));
                    }
}
