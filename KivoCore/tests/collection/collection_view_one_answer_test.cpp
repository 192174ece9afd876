// A row gives one answer, whatever was read of the view before: while refreshes are held back, a row
// whose record left the source reads nil by itemAt, by forEachItem and inside readRows, even on a view
// whose items list was made while the record was in. That list stays as it was handed out; the items
// list asked for again is made again and reads nil there too.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "KivoCore/KivoCollectionViewGroup.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {
namespace one_answer {

plat::Array rowsByForEachItem(const KivoCollectionView& view) {
    plat::Array rows;
    view.forEachItem([&](std::int32_t, const plat::Value& item) { rows.push_back(item); });
    return rows;
}

plat::Array rowsByItemAt(const KivoCollectionView& view) {
    plat::Array rows;
    for (std::int32_t k = 0, n = view.itemCount(); k < n; ++k) rows.push_back(view.itemAt(k));
    return rows;
}

struct Road {
    const char* name;
    std::function<plat::Array(const KivoCollectionView&)> read;
};

const Road Roads[] = {
    {"itemAt", rowsByItemAt},
    {"itemAt inside readRows",
     [](const KivoCollectionView& view) {
         plat::Array rows;
         view.readRows([&] { rows = rowsByItemAt(view); });
         return rows;
     }},
    {"forEachItem", rowsByForEachItem},
};

// What each row must read: the record it showed while the source holds it, else nil.
plat::Array expectedRows(const plat::Array& shown, const plat::Array& source) {
    std::unordered_set<const void*> in;
    for (const auto& entry : source) in.insert(entry.asObject().get());
    plat::Array expected;
    for (const auto& record : shown) expected.push_back(in.count(record.asObject().get()) ? record : plat::Value{});
    return expected;
}

// The rows that differ, the first few, as "row: got / expected".
std::vector<std::string> differences(const plat::Array& rows, const plat::Array& expected) {
    auto text = [](const plat::Value& v) { return v.isNil() ? std::string("nil") : nameOf(v); };
    std::vector<std::string> out;
    if (rows.size() != expected.size()) out.push_back(std::to_string(rows.size()) + " rows, " + std::to_string(expected.size()) + " expected");
    for (size_t k = 0; k < std::min(rows.size(), expected.size()) && out.size() < 5; ++k)
        if (!rows[k].isIdentical(expected[k])) out.push_back(std::to_string(k) + ": " + text(rows[k]) + " / " + text(expected[k]));
    return out;
}

}  // namespace one_answer
}  // namespace

// The reproduction: two views over one source of 10 records, items read on the first only; both held
// back; entry 3 set to nil and entry 5 replaced, unannounced. Both views read nil at rows 3 and 5.
TEST(KivoCollectionViewOneAnswer, AListMadeBeforeDoesNotAnswerForTheRows) {
    using namespace one_answer;
    auto source = std::make_shared<plat::Array>();
    for (int i = 0; i < 10; ++i) source->push_back(product("r" + std::to_string(i)));
    auto first = KivoCollectionView::create(source);
    auto second = KivoCollectionView::create(source);
    const plat::ArrayPtr madeBefore = first->items();
    const plat::Array handedOut = *madeBefore;
    first->beginUpdate();
    second->beginUpdate();
    (*source)[3] = {};
    (*source)[5] = product("new");
    for (const auto* view : {first.get(), second.get()}) {
        SCOPED_TRACE(view == first.get() ? "the view whose items were read" : "the other view");
        for (const Road& road : Roads) {
            SCOPED_TRACE(road.name);
            const plat::Array rows = road.read(*view);
            ASSERT_EQ(rows.size(), 10u);
            EXPECT_TRUE(rows[3].isNil());
            EXPECT_TRUE(rows[5].isNil());
            EXPECT_EQ(nameOf(rows[4]), "r4");
        }
    }
    // The list handed out is the application's, unchanged; asked for again, it is made again.
    EXPECT_EQ(differences(*madeBefore, handedOut), std::vector<std::string>{});
    const plat::ArrayPtr again = first->items();
    EXPECT_NE(again, madeBefore);
    EXPECT_TRUE((*again)[3].isNil());
    EXPECT_TRUE((*again)[5].isNil());
    first->endUpdate();
    second->endUpdate();
}

// Generated: 10,000 rows of every shape, a tenth of the records replaced unannounced in a batch, the
// items list (and the groups' lists) made first or not; each road reads every row by the rule, and the
// lists asked for again afterwards read the same, the ones made before staying as they were.
TEST(KivoCollectionViewOneAnswer, GeneratedRowsReadByTheRuleWhateverWasReadBefore) {
    using namespace one_answer;
    PinnedLocale pinned;
    struct Shape {
        const char* name;
        bool sort, group, filter;
    };
    const Shape shapes[] = {{"flat", false, false, false},
                            {"sorted", true, false, false},
                            {"filtered", false, false, true},
                            {"sorted and grouped", true, true, false},
                            {"sorted, grouped and filtered", true, true, true}};
    for (const Shape& shape : shapes)
        for (bool listFirst : {true, false})
            for (const Road& road : Roads) {
                SCOPED_TRACE(std::string(shape.name) + (listFirst ? ", items read first, " : ", ") + road.name);
                auto source = std::make_shared<plat::Array>();
                for (int i = 0; i < 10'000; ++i)
                    source->push_back(product("g" + std::to_string(i % 50), static_cast<double>((i * 7919) % 1009)));
                auto view = KivoCollectionView::create(source);
                if (shape.sort) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", true));
                if (shape.group) view->groupDescriptions()->addObject(std::make_shared<KivoPropertyGroupDescription>("name"));
                if (shape.filter) view->setFilter([](const plat::Value& item) { return static_cast<int>(item.as<Product>()->price) % 3 != 0; });
                const plat::Array shown = rowsByForEachItem(*view);
                plat::ArrayPtr madeBefore;
                std::vector<plat::ArrayPtr> groupListsBefore;
                if (listFirst) {
                    madeBefore = view->items();
                    for (const auto& top : view->groups())
                        for (const auto& group : top->isBottomLevel() ? KivoCollectionViewGroupList{top} : top->groups())
                            groupListsBefore.push_back(group->items());
                }
                view->beginUpdate();
                for (size_t i = 3; i < source->size(); i += 10) (*source)[i] = product("replacing");
                const plat::Array expected = expectedRows(shown, *source);
                EXPECT_EQ(differences(road.read(*view), expected), std::vector<std::string>{});
                EXPECT_EQ(differences(*view->items(), expected), std::vector<std::string>{});
                if (madeBefore) {
                    EXPECT_EQ(differences(*madeBefore, shown), std::vector<std::string>{});
                }
                // Every group's list made again reads nil for the records out, and only for them.
                size_t nils = 0, expectedNils = 0;
                for (const auto& top : view->groups())
                    for (const auto& group : top->isBottomLevel() ? KivoCollectionViewGroupList{top} : top->groups())
                        for (const auto& item : *group->items()) nils += item.isNil();
                for (const auto& item : expected) expectedNils += shape.group && item.isNil();
                EXPECT_EQ(nils, expectedNils);
                view->endUpdate();
            }
}
