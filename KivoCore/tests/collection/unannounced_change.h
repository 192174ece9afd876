#pragma once
// The changes an application makes to its shared source list without telling the collection view, for
// the tests that generate them.

#include <algorithm>
#include <functional>
#include <random>

#include "collection/collection_fixture.h"

namespace kivo::detail {

// One change of `list` behind the view's back: an erase, an insert, a swap, a replacement, an append,
// a reversal or a sort by price (highest first, stable); `make` gives each new record. A replaced
// record is let go before its replacement is made, so that the new one may take its memory.
inline void changeBehindTheView(plat::Array& list, std::mt19937& rng, const std::function<plat::Value()>& make) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : rng() % n; };
    auto at = [&](size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    switch (pick(7)) {
        case 0:
            if (!list.empty()) list.erase(at(pick(list.size())));
            break;
        case 1:
            list.insert(at(pick(list.size() + 1)), make());
            break;
        case 2:
            if (!list.empty()) std::swap(list[pick(list.size())], list[pick(list.size())]);
            break;
        case 3:
            if (!list.empty()) {
                const size_t i = pick(list.size());
                list[i] = {};
                list[i] = make();
            }
            break;
        case 4:
            list.push_back(make());
            break;
        case 5:
            std::reverse(list.begin(), list.end());
            break;
        default:
            std::stable_sort(list.begin(), list.end(), [](const plat::Value& a, const plat::Value& b) {
                return a.as<Product>()->price > b.as<Product>()->price;
            });
    }
}

}  // namespace kivo::detail
