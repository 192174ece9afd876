#pragma once
// The items forEachItem hands its visits by reference: entries of a list (the source, or a visible
// list's own copy) that an edit through a view made inside the visit would move or free. Each pass
// keeps a frame on its thread saying which entry its visit holds; an edit of a list, or a view letting
// go of one, first keeps whatever a frame holds where the visit reads it (the list's old storage, or
// the list itself) until that visit returns. The pass itself only notes an address per row.

#include <cstddef>
#include <vector>

#include "Platform/foundation/value.h"

namespace kivo::detail {

class HandedItem {
public:
    HandedItem();
    ~HandedItem();
    HandedItem(const HandedItem&) = delete;
    HandedItem& operator=(const HandedItem&) = delete;

    // The visit about to run reads `entry` (an entry of some list, or an item of the pass's own).
    void hand(const plat::Value* entry) { _entry = entry; }
    // The visit returned: what was kept for it goes.
    void visitReturned() {
        if (_keeps) letGo();
    }

private:
    friend struct HandedItems;
    void letGo();

    const plat::Value* _entry = nullptr;
    HandedItem* _outer;
    bool _keeps = false;
    std::vector<plat::Array> _storage;     // lists' old storage, with their entries
    std::vector<plat::ArrayPtr> _lists;    // lists a view let go of
};

struct HandedItems {
    // Before an edit that changes or moves the entries [from, to) of `list`, or grows it by `grow`
    // entries: an entry a visit holds there moves to storage kept for the visit, the list getting new
    // storage with the same entries first.
    static void beforeEdit(plat::Array& list, std::size_t from, std::size_t to, std::size_t grow = 0) {
        if (innermost()) keepEntries(list, from, to, grow);
    }
    // Before a view lets go of `list`: kept while a visit holds one of its entries.
    static void beforeLettingGo(const plat::ArrayPtr& list) {
        if (list && innermost()) keepList(list);
    }

private:
    static HandedItem* innermost();
    static void keepEntries(plat::Array& list, std::size_t from, std::size_t to, std::size_t grow);
    static void keepList(const plat::ArrayPtr& list);
};

}  // namespace kivo::detail
