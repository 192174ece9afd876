#include "collection/HandedItems.h"

#include <algorithm>

namespace kivo::detail {

namespace {

// The passes under way on this thread, innermost first. Default thread-local model: the libraries load
// with dlopen too.
thread_local HandedItem* passes = nullptr;

bool holdsEntryOf(const plat::Value* entry, const plat::Array& list) {
    return entry && !list.empty() && entry >= list.data() && entry < list.data() + list.size();
}

}  // namespace

HandedItem::HandedItem() : _outer(passes) { passes = this; }

HandedItem::~HandedItem() { passes = _outer; }

void HandedItem::letGo() {
    _keeps = false;
    // Moved out first: letting go of a record may run code that edits lists again.
    auto storage = std::move(_storage);
    auto lists = std::move(_lists);
    _storage.clear();
    _lists.clear();
}

HandedItem* HandedItems::innermost() { return passes; }

void HandedItems::keepEntries(plat::Array& list, std::size_t from, std::size_t to, std::size_t grow) {
    const size_t size = list.size();
    const bool moves = size + grow > list.capacity();
    // The outermost pass whose visit holds an entry the edit touches keeps the old storage: the inner
    // passes' visits return before its own does.
    HandedItem* keeper = nullptr;
    for (HandedItem* frame = passes; frame; frame = frame->_outer) {
        if (!holdsEntryOf(frame->_entry, list)) continue;
        const auto i = static_cast<size_t>(frame->_entry - list.data());
        if (moves || (i >= from && i < to)) keeper = frame;
    }
    if (!keeper) return;
    plat::Array fresh;
    fresh.reserve(moves ? std::max(2 * list.capacity(), size + grow) : list.capacity());
    fresh.assign(list.begin(), list.end());
    list.swap(fresh);  // `fresh` now owns the old storage, entries in place
    keeper->_storage.push_back(std::move(fresh));
    keeper->_keeps = true;
}

void HandedItems::keepList(const plat::ArrayPtr& list) {
    HandedItem* keeper = nullptr;
    for (HandedItem* frame = passes; frame; frame = frame->_outer)
        if (holdsEntryOf(frame->_entry, *list)) keeper = frame;
    if (!keeper) return;
    keeper->_lists.push_back(list);
    keeper->_keeps = true;
}

}  // namespace kivo::detail
