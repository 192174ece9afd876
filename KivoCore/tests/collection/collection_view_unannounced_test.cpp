// The application edits its shared source list without telling the view: an edit through the view
// afterwards must reach the item the caller saw, never another record, and a read must not hand out
// items by positions that no longer fit the list.

#include <gtest/gtest.h>

#include <array>

#include "Platform/testing/log_capture.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

enum Shape { Plain, Sorted, Filtered };

struct Unannounced {
    // Watched: a collection-change tester follows the view (and reads its items at once).
    explicit Unannounced(Shape shape, bool watched = true) {
        for (int i = 1; i <= 5; ++i) source->push_back(product(std::to_string(i), i));
        view = KivoCollectionView::create(source);
        view->setNewItemCreator([] { return plat::Value(product("n")); });
        if (shape == Sorted) view->sortDescriptions()->addObject(std::make_shared<KivoSortDescription>("price", false));
        if (shape == Filtered) view->setFilter([](const plat::Value& item) { return item.as<Product>()->price != 2; });
        if (watched) tester = std::make_unique<kivo::testing::CollectionChangeTester>(view);
    }
    // The visible row where the item named `name` was shown, or -1.
    std::int32_t rowOf(const std::string& name) const {
        for (size_t k = 0; k < shown->size(); ++k)
            if (nameOf((*shown)[k]) == name) return static_cast<std::int32_t>(k);
        return -1;
    }
    plat::Value item(const std::string& name) const { return (*shown)[static_cast<size_t>(rowOf(name))]; }
    // Erases item 3 from the source, as the application may, with no word to the view.
    void eraseBehindTheView() { source->erase(source->begin() + 2); }

    plat::ArrayPtr source = std::make_shared<plat::Array>();
    std::shared_ptr<KivoCollectionView> view;
    std::unique_ptr<kivo::testing::CollectionChangeTester> tester;
    plat::ArrayPtr shown;  // the rows a control read before the change
};

std::string pendingOf(const KivoCollectionView& v) {
    if (v.isAddingNew()) return "new " + nameOf(v.currentAddItem());
    if (!v.isEditingItem()) return "";
    return "edit " + nameOf(v.currentEditItem()) + (v.currentItem().isIdentical(v.currentEditItem()) ? "" : " (not current)");
}

}  // namespace

TEST(KivoCollectionViewUnannounced, EditsAfterAnUnannouncedChangeReachTheItemsTheCallerSaw) {
    PinnedLocale pinned;
    struct Case {
        const char* what;
        std::function<void(Unannounced&)> before;  // ahead of the rows being read
        std::function<void(Unannounced&)> road;
        const char* source;
        std::array<const char*, 3> items;  // plain, sorted by price descending, without item 2
        const char* pending = "";
    };
    const Case cases[] = {
        {"removeAt the row that showed 4",
         nullptr,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); },
         "1 2 5",
         {"1 2 5", "5 2 1", "1 5"}},
        {"remove 4", nullptr, [](Unannounced& u) { u.view->remove(u.item("4")); }, "1 2 5", {"1 2 5", "5 2 1", "1 5"}},
        {"replaceObjectAtIndex where 4 now stands",
         nullptr,
         [](Unannounced& u) { u.view->replaceObjectAtIndex(2, product("x", 9)); },
         "1 2 x 5",
         {"1 2 x 5", "5 x 2 1", "1 x 5"}},
        {"insertObject at a source index",
         nullptr,
         [](Unannounced& u) { u.view->insertObject(product("x", 9), 2); },
         "1 2 x 4 5",
         {"1 2 x 4 5", "5 4 x 2 1", "1 4 x 5"}},
        {"addObject",
         nullptr,
         [](Unannounced& u) { u.view->addObject(product("x", 9)); },
         "1 2 4 5 x",
         {"1 2 4 5 x", "5 4 2 1 x", "1 4 5 x"}},
        {"editItem 4",
         nullptr,
         [](Unannounced& u) { u.view->editItem(u.item("4")); },
         "1 2 4 5",
         {"1 2 4 5", "5 4 2 1", "1 4 5"},
         "edit 4"},
        {"cancelNew of an item added before the change",
         [](Unannounced& u) { u.view->addNew(); },
         [](Unannounced& u) { u.view->cancelNew(); },
         "1 2 4 5",
         {"1 2 4 5", "5 4 2 1", "1 4 5"}},
        {"only reading the items", nullptr, [](Unannounced&) {}, "1 2 4 5", {"1 2 4 5", "5 4 2 1", "1 4 5"}},
    };
    for (const auto& c : cases)
        for (Shape shape : {Plain, Sorted, Filtered}) {
            SCOPED_TRACE(std::string(c.what) + (shape == Plain ? "" : shape == Sorted ? ", sorted" : ", filtered"));
            Unannounced u(shape);
            if (c.before) c.before(u);
            u.shown = u.view->items();
            u.eraseBehindTheView();
            c.road(u);
            EXPECT_EQ(names(u.source), c.source);
            EXPECT_EQ(names(u.view->items()), c.items[shape]);
            EXPECT_EQ(pendingOf(*u.view), c.pending);
            EXPECT_TRUE(u.tester->checkSettled()) << "the announcements describe the list the view shows";
        }
}

// When the view cannot refresh first, or cannot tell which item a row showed, it changes no record.
TEST(KivoCollectionViewUnannounced, EditsThatCannotCatchUpAreRefusedAndLogged) {
    const std::string cannot =
        ": the source list changed without an announcement and the view cannot refresh now; nothing changed";
    struct Case {
        const char* what;
        std::function<void(Unannounced&)> before;  // ahead of the rows being read
        bool readRows;
        std::function<void(Unannounced&)> road;
        std::string logged;
    };
    const Case cases[] = {
        {"removeAt in a batch", [](Unannounced& u) { u.view->beginUpdate(); }, true,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); }, "KivoCollectionView removeAt" + cannot},
        {"remove in a batch", [](Unannounced& u) { u.view->beginUpdate(); }, true,
         [](Unannounced& u) { u.view->remove(u.item("4")); }, "KivoCollectionView remove" + cannot},
        {"replaceObjectAtIndex in a batch", [](Unannounced& u) { u.view->beginUpdate(); }, true,
         [](Unannounced& u) { u.view->replaceObjectAtIndex(2, product("x", 9)); },
         "KivoCollectionView replaceObjectAtIndex" + cannot},
        {"removeAt while another item is under edit", [](Unannounced& u) { u.view->editItem((*u.view->items())[0]); }, true,
         [](Unannounced& u) { u.view->removeAt(u.rowOf("4")); }, "KivoCollectionView removeAt" + cannot},
        {"removeAt of the row that showed the erased item", nullptr, true, [](Unannounced& u) { u.view->removeAt(u.rowOf("3")); },
         "KivoCollectionView removeAt: 3 is no longer in the source list, nothing removed"},
        {"removeAt with no rows read since the last change", nullptr, false, [](Unannounced& u) { u.view->removeAt(2); },
         "KivoCollectionView removeAt: the source list changed without an announcement before the row was read; the "
         "view refreshed and removed nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Unannounced u(Plain, false);
        if (c.before) c.before(u);
        if (c.readRows) u.shown = u.view->items();
        u.eraseBehindTheView();
        plat::testing::LogCapture log;
        c.road(u);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
        EXPECT_EQ(names(u.source), "1 2 4 5") << "no record changed";
        u.view->commitEdit();
        if (u.view->isUpdating()) u.view->endUpdate();
        EXPECT_EQ(names(u.view->items()), "1 2 4 5");
    }
}
