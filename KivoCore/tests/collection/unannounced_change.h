#pragma once
// The changes an application makes to its shared source list without telling the collection view, for
// the tests that generate them.

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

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

// Records the application took out of its list, each with the index it stood at, until it puts them
// back or lets them go.
using TakenOut = std::vector<std::pair<plat::Value, size_t>>;

// One change of `list` behind the view's back that takes a record out or brings one back: an erase or a
// replacement by a new record (`make`) keeps the record taken out in `out`; a record kept there goes
// back where it stood, at another index, or in place of an entry, which is then kept in turn; or the
// oldest one kept is let go, so that its memory may be handed out again.
inline void takeOutOrPutBack(plat::Array& list, std::mt19937& rng, TakenOut& out, const std::function<plat::Value()>& make) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : rng() % n; };
    auto at = [&](size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    const size_t roll = pick(out.empty() ? 2 : 6);
    if (roll < 2) {
        if (list.empty()) return;
        const size_t i = pick(list.size());
        out.emplace_back(list[i], i);
        if (roll == 0)
            list.erase(at(i));
        else
            list[i] = make();
        return;
    }
    if (roll == 5) {
        out.erase(out.begin());
        return;
    }
    const size_t k = pick(out.size());
    auto [record, stood] = std::move(out[k]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
    if (roll == 2) {
        list.insert(at(std::min(stood, list.size())), std::move(record));
    } else if (roll == 3 || list.empty()) {
        list.insert(at(pick(list.size() + 1)), std::move(record));
    } else {
        const size_t i = pick(list.size());
        out.emplace_back(std::exchange(list[i], std::move(record)), i);
    }
}

}  // namespace kivo::detail
