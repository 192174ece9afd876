// The item forEachItem hands a visit lives, and stays the record of the visited row, until the visit
// returns, whatever the visit does through the view meanwhile: adds that make the source grow, inserts,
// replacements, removals (of the visited row's own record too), a new source list the application
// lets go of the old one for, a refresh, a new sort or filter, a pass inside the visit; sorted or not,
// held back or not.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {
namespace visit_edits {

// What a visit checks of the item it was handed, after its edits: the very object it was handed, alive,
// whose name still reads (a freed one is an AddressSanitizer report).
struct HandedRecord {
    const plat::Object* object = nullptr;
    std::string name;
    explicit HandedRecord(const plat::Value& item) : object(item.asObject().get()), name(nameOf(item)) {}
    void expectStill(const plat::Value& item) const {
        EXPECT_EQ(item.asObject().get(), object);
        EXPECT_EQ(nameOf(item), name);
    }
};

// `n` records "r0".. at full capacity: the next add moves the storage.
plat::ArrayPtr fullSource(size_t n) {
    auto source = std::make_shared<plat::Array>();
    for (size_t i = 0; i < n; ++i) source->push_back(product("r" + std::to_string(i), static_cast<double>((i * 29) % 64)));
    source->shrink_to_fit();
    return source;
}

// forEachItem whose visit of row `row` runs `edit` and then checks the item.
void editInsideVisit(KivoCollectionView& view, std::int32_t row, const std::function<void()>& edit) {
    bool visited = false;
    view.forEachItem([&](std::int32_t index, const plat::Value& item) {
        if (index != row || visited) return;
        visited = true;
        const HandedRecord handed(item);
        edit();
        handed.expectStill(item);
    });
    EXPECT_TRUE(visited);
}

}  // namespace visit_edits
}  // namespace

// The reproductions: 64 records at full capacity, the visit of row 10 edits the view, sorted or not.
TEST(KivoCollectionViewVisitEdits, TheVisitedItemOutlivesEachEditThroughTheView) {
    using namespace visit_edits;
    struct Case {
        const char* name;
        std::function<void(KivoCollectionView&, plat::ArrayPtr&)> edit;
    };
    const Case cases[] = {
        {"addObject grows the source", [](KivoCollectionView& v, plat::ArrayPtr&) { v.addObject(product("new")); }},
        {"insertObject", [](KivoCollectionView& v, plat::ArrayPtr&) { v.insertObject(product("new"), 0); }},
        {"setSourceCollection, the old list let go",
         [](KivoCollectionView& v, plat::ArrayPtr& source) {
             v.setSourceCollection(fullSource(3));
             source.reset();
         }},
        {"removeAt of the visited row", [](KivoCollectionView& v, plat::ArrayPtr&) { v.removeAt(10); }},
    };
    for (bool sorted : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sorted ? ", sorted" : ""));
            plat::ArrayPtr source = fullSource(64);
            auto view = KivoCollectionView::create(source);
            if (sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", true));
            editInsideVisit(*view, 10, [&] { c.edit(*view, source); });
        }
}

// Generated: views of each shape over sources at full capacity or not, held back or not, the visit of a
// random row making one to three edits of random kinds through the view (or through a pass inside it).
TEST(KivoCollectionViewVisitEdits, GeneratedEditsInsideVisits) {
    using namespace visit_edits;
    PinnedLocale pinned;
    for (unsigned seed = 1; seed <= 240; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return n == 0 ? size_t{0} : rng() % n; };
        const bool sort = seed % 2, group = seed / 2 % 2, filter = seed / 4 % 2, held = seed / 8 % 2;
        SCOPED_TRACE("seed " + std::to_string(seed));
        plat::ArrayPtr source = fullSource(8 + pick(60));
        if (pick(2)) source->reserve(source->size() + 4);
        auto view = KivoCollectionView::create(source);
        view->setNewItemCreator([] { return plat::Value(product("added", 1)); });
        if (sort) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
        if (group) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("price"));
        if (filter) view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 4 != 1; });
        if (held) view->beginUpdate();
        const auto rows = view->itemCount();
        if (rows == 0) continue;
        std::function<void(int)> edit = [&](int depth) {
            const auto n = static_cast<size_t>(view->itemCount());
            switch (pick(depth > 0 ? 12 : 13)) {
                case 0: view->addObject(product("added")); break;
                case 1: view->addObjects({product("a1"), product("a2"), product("a3")}); break;
                case 2: view->insertObject(product("inserted"), pick(source ? source->size() + 1 : 1)); break;
                case 3: if (source && !source->empty()) view->replaceObjectAtIndex(pick(source->size()), product("replacing")); break;
                case 4: view->removeAt(static_cast<std::int32_t>(pick(n))); break;
                case 5: if (n > 0) view->remove(view->itemAt(static_cast<std::int32_t>(pick(n)))); break;
                case 6: view->removeAllObjects(); break;
                case 7:
                    view->setSourceCollection(fullSource(1 + pick(10)));
                    source = view->sourceCollection();  // the old list let go of
                    break;
                case 8: view->refresh(); break;
                case 9: view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("name", pick(2) == 0)); break;
                case 10: view->setFilter([](const plat::Value& item) { return !item.as<Product>() || item.as<Product>()->price < 40; }); break;
                case 11:
                    view->addNew();
                    if (pick(2)) view->cancelNew(); else view->commitNew();
                    break;
                default:  // a pass inside the visit, whose own visit edits too
                    if (n > 0) editInsideVisit(*view, static_cast<std::int32_t>(pick(n)), [&] { edit(depth + 1); });
            }
        };
        editInsideVisit(*view, static_cast<std::int32_t>(pick(static_cast<size_t>(rows))), [&] {
            for (size_t e = 0, m = 1 + pick(3); e < m; ++e) edit(0);
        });
        if (view->isUpdating()) view->endUpdate();
    }
}
