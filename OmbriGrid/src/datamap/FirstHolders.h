#pragma once
// For each value of a data map's path, the first source index holding it, kept so that an index
// leaving its value costs that index and not the indices in between, however far the next holder is.
//
// The holders read in order are chained index to index (each index's next holder of the same value,
// made once as the path is read); holders a write gives the value later wait in a small heap of their
// value's. When the first holder leaves, the next is the earlier of the chain's head and the heap's top,
// each passed over while it no longer holds the value (it left unseen, as only the first holder's
// leaving is acted on). Every index is passed over at most once for each time it was chained or put in a
// heap, so a write costs its own index, amortised, and a heap only grows with writes: once the heaps
// together hold more than the source, the caller reads its values into fresh tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace kivo::detail {

template <class Key, class Hash = std::hash<Key>>
class FirstHolders {
public:
    // `index` holds `key`, read in order: each call's index is past every earlier one.
    void addRead(const Key& key, std::int32_t index) {
        Slot& slot = _slots[key];
        if (slot.first < 0) {
            slot.first = index;
            return;
        }
        if (_next.size() <= static_cast<std::size_t>(index)) _next.resize(static_cast<std::size_t>(index) + 1, -1);
        if (slot.chain < 0)
            slot.chain = index;
        else
            _next[static_cast<std::size_t>(slot.last)] = index;
        slot.last = index;
    }
    // `index` holds `key` since a write, in any order.
    void add(const Key& key, std::int32_t index) {
        Slot& slot = _slots[key];
        if (slot.first < 0) {
            slot.first = index;
        } else if (index < slot.first) {
            wait(slot, slot.first);
            slot.first = index;
        } else {
            wait(slot, index);
        }
    }
    // `index` no longer holds `key`; `holds(j)` tells whether another index j holds it now.
    template <class Holds>
    void remove(const Key& key, std::int32_t index, Holds&& holds) {
        const auto found = _slots.find(key);
        if (found == _slots.end() || found->second.first != index) return;
        Slot& slot = found->second;
        slot.first = nextHolder(slot, index, holds);
        if (slot.first >= 0) return;
        if (slot.heap >= 0) {
            _heaps[static_cast<std::size_t>(slot.heap)] = {};
            _freeHeaps.push_back(slot.heap);
        }
        _slots.erase(found);
    }
    std::int32_t first(const Key& key) const {
        const auto found = _slots.find(key);
        return found == _slots.end() ? -1 : found->second.first;
    }
    // Indices waiting in heaps, passed over or not.
    std::size_t waiting() const { return _waiting; }
    // Holders looked at to name a next first holder, and indices put in a heap, since the tables were made.
    std::uint64_t steps() const { return _steps; }

private:
    struct Slot {
        std::int32_t first = -1;
        // The next holder read in order after those taken from the chain, and the last one chained.
        std::int32_t chain = -1;
        std::int32_t last = -1;
        // Where the value's heap is in `_heaps`.
        std::int32_t heap = -1;
    };

    void wait(Slot& slot, std::int32_t index) {
        if (slot.heap < 0) {
            if (_freeHeaps.empty()) {
                _heaps.emplace_back();
                slot.heap = static_cast<std::int32_t>(_heaps.size() - 1);
            } else {
                slot.heap = _freeHeaps.back();
                _freeHeaps.pop_back();
            }
        }
        auto& heap = _heaps[static_cast<std::size_t>(slot.heap)];
        heap.push_back(index);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
        ++_waiting;
        ++_steps;
    }

    template <class Holds>
    std::int32_t nextHolder(Slot& slot, std::int32_t leaving, Holds& holds) {
        auto stale = [&](std::int32_t j) {
            ++_steps;
            return j == leaving || !holds(j);
        };
        while (slot.chain >= 0 && stale(slot.chain)) slot.chain = _next[static_cast<std::size_t>(slot.chain)];
        std::vector<std::int32_t>* heap = slot.heap >= 0 ? &_heaps[static_cast<std::size_t>(slot.heap)] : nullptr;
        auto pop = [&] {
            std::pop_heap(heap->begin(), heap->end(), std::greater<>());
            heap->pop_back();
            --_waiting;
        };
        while (heap && !heap->empty() && stale(heap->front())) pop();
        const std::int32_t fromHeap = heap && !heap->empty() ? heap->front() : -1;
        if (slot.chain >= 0 && (fromHeap < 0 || slot.chain <= fromHeap)) {
            const std::int32_t taken = slot.chain;
            slot.chain = _next[static_cast<std::size_t>(taken)];
            return taken;
        }
        if (fromHeap >= 0) pop();
        return fromHeap;
    }

    std::unordered_map<Key, Slot, Hash> _slots;
    // The next holder read in order of the same value, by index; -1 for none.
    std::vector<std::int32_t> _next;
    std::vector<std::vector<std::int32_t>> _heaps;
    std::vector<std::int32_t> _freeHeaps;
    std::size_t _waiting = 0;
    std::uint64_t _steps = 0;
};

}  // namespace kivo::detail
