// One object is one record however the shared pointer naming it was made: its own, one that owns
// nothing, or one that shares another owner's count. The view's rows, its look-ups and its pending new
// item and item under edit all go by that one rule.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/testing/log_capture.h"
#include "collection/collection_fixture.h"

using namespace kivo::detail;

namespace {

// Another name for the object `item` holds. The caller keeps the object alive.
using OtherName = std::function<plat::Value(const plat::Value& item)>;

plat::Value nameOwningNothing(const plat::Value& item) { return plat::ObjectPtr(item.asObject().get(), [](plat::Object*) {}); }

plat::Value nameSharingAnotherCount(const plat::Value& item) {
    static const auto unrelated = std::make_shared<int>(0);
    return plat::ObjectPtr(unrelated, item.asObject().get());
}

// A name with a control block of its own that keeps the object alive (that of a holder of the object):
// what an application may store.
plat::Value nameKeepingItAlive(const plat::Value& item) {
    return plat::ObjectPtr(std::make_shared<plat::ObjectPtr>(item.asObject()), item.asObject().get());
}

struct NamedBy {
    const char* what;
    OtherName name;
};
const NamedBy otherNames[] = {{"owning nothing", nameOwningNothing}, {"sharing another count", nameSharingAnotherCount}};

struct PendingFixture {
    PendingFixture() {
        view->setNewItemCreator([] { return plat::Value(product("n", 9)); });
    }
    plat::ArrayPtr source = listOf({product("a", 1), product("b", 2), product("c", 3)});
    std::shared_ptr<KivoCollectionView> view = KivoCollectionView::create(source);
};

}  // namespace

// addNew, then remove of the new item by another name: the add is cancelled, as remove of the item
// itself cancels it, and a commitNew afterwards commits nothing.
TEST(KivoCollectionViewRecordNames, RemoveOfTheNewItemByAnotherNameCancelsTheAdd) {
    for (const NamedBy& other : otherNames) {
        SCOPED_TRACE(other.what);
        PendingFixture f;
        const plat::Value item = f.view->addNew();
        ASSERT_TRUE(f.view->isAddingNew());
        f.view->remove(other.name(item));
        EXPECT_FALSE(f.view->isAddingNew());
        EXPECT_EQ(names(f.source), "a b c");
        f.view->commitNew();
        EXPECT_EQ(names(f.source), "a b c");
        EXPECT_EQ(names(f.view->items()), "a b c");
    }
}

// The application names the new item's entry, or the entry of the item under edit, through a pointer
// of its own: removeAt of its row is still a removal of the pending item, which ends its add or edit.
TEST(KivoCollectionViewRecordNames, RemoveAtOfAPendingItemsRowRenamedInTheListEndsItsAddOrEdit) {
    for (bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "new item" : "item under edit");
        PendingFixture f;
        if (adding)
            f.view->addNew();
        else
            f.view->editItem((*f.source)[1]);
        const size_t at = adding ? 3 : 1;
        (*f.source)[at] = nameKeepingItAlive((*f.source)[at]);
        f.view->removeAt(static_cast<std::int32_t>(at));
        EXPECT_FALSE(f.view->isAddingNew());
        EXPECT_FALSE(f.view->isEditingItem());
        EXPECT_EQ(names(f.source), adding ? "a b c" : "a c");
        EXPECT_EQ(names(f.view->items()), names(f.source));
    }
}

// The item under edit by another name: editItem begins nothing new (no commit, no refresh), and remove
// cancels the edit before the item goes.
TEST(KivoCollectionViewRecordNames, TheItemUnderEditByAnotherNameIsThatItem) {
    for (const NamedBy& other : otherNames) {
        SCOPED_TRACE(other.what);
        PendingFixture f;
        const plat::Value b = (*f.source)[1];
        f.view->editItem(b);
        AnnouncementLog announced(*f.view);
        f.view->editItem(other.name(b));
        EXPECT_EQ(announced.take(), std::vector<std::string>{});
        EXPECT_TRUE(f.view->currentEditItem().isIdentical(b));
        f.view->remove(other.name(b));
        EXPECT_FALSE(f.view->isEditingItem());
        EXPECT_EQ(names(f.source), "a c");
    }
}

// contains, with the view free or in a batch, and with the list's entry itself renamed.
TEST(KivoCollectionViewRecordNames, ContainsFindsTheObjectByAnyName) {
    for (const NamedBy& other : otherNames)
        for (bool batch : {false, true})
            for (bool entryRenamed : {false, true}) {
                SCOPED_TRACE(std::string(other.what) + (batch ? ", in a batch" : "") + (entryRenamed ? ", entry renamed" : ""));
                PendingFixture f;
                const plat::Value b = (*f.source)[1];
                if (batch) f.view->beginUpdate();
                if (entryRenamed) (*f.source)[1] = nameKeepingItAlive(b);
                EXPECT_TRUE(f.view->contains(other.name(b)));
                EXPECT_TRUE(f.view->contains(b));
                EXPECT_TRUE(f.view->itemAt(1).isIdentical(b));
                if (batch) f.view->endUpdate();
            }
}

// Arrays and dictionaries too: one named through a second control block is the record its row showed,
// in a batch as well, and removeAt of its row removes it.
TEST(KivoCollectionViewRecordNames, AnArrayOrDictionaryRenamedInTheListIsTheSameRecord) {
    auto array = std::make_shared<plat::Array>(plat::Array{plat::Value("x")});
    auto dictionary = std::make_shared<plat::Dictionary>(plat::Dictionary{{"name", plat::Value("y")}});
    const plat::Value records[] = {plat::Value(array), plat::Value(dictionary)};
    auto rename = [](const plat::Value& v) {
        if (v.isArray()) return plat::Value(plat::ArrayPtr(std::make_shared<plat::ArrayPtr>(v.asArray()), v.asArray().get()));
        return plat::Value(plat::DictionaryPtr(std::make_shared<plat::DictionaryPtr>(v.asDictionary()), v.asDictionary().get()));
    };
    for (const plat::Value& record : records)
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(record.isArray() ? "array" : "dictionary") + (batch ? ", in a batch" : ""));
            auto source = std::make_shared<plat::Array>(plat::Array{plat::Value("first"), record, plat::Value("last")});
            auto view = KivoCollectionView::create(source);
            if (batch) view->beginUpdate();
            (*source)[1] = rename(record);
            EXPECT_TRUE(view->contains(rename(record)));
            EXPECT_TRUE(view->itemAt(1).isIdentical(record));
            plat::testing::LogCapture log;
            view->removeAt(1);
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
            EXPECT_EQ(source->size(), 2u);
            if (batch) view->endUpdate();
            EXPECT_EQ(kivo::testing::describeItems(*view->items()), kivo::testing::describeItems(*source));
        }
}
