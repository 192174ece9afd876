#pragma once
// The writes made through key-value access, numbered and kept for a while: a reader that keeps what it
// read of many items (a lookup table over a list of them) asks which items were written since, and
// reads those again rather than every item. A write is kept as its target's identity (an object or a
// dictionary), whatever the key: a property worked out from others changes with them. A list edited by
// an owner that others read through (a collection view editing its source) is noted too, as the
// list's identity, whether or not the edit is announced. A change made outside both (a member
// assigned, a dictionary's entry set directly, a list edited by the application itself) is not seen
// here: whoever makes one announces it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/value.h"

namespace plat::write_journal {

// How many writes are kept: a reader further behind reads everything again.
inline constexpr std::size_t Kept = 4096;

// The identity a write is kept under: the object or dictionary a value holds, null for any other value.
inline const void* identity(const Value& v) {
    if (v.isObject()) return v.asObject().get();
    if (v.isDictionary()) return v.asDictionary().get();
    return nullptr;
}

// The number of writes noted so far.
PLAT_EXPORT std::uint64_t count();
// A write to `target` made through key-value access. A value with no identity notes nothing.
PLAT_EXPORT void note(const Value& target);
// An edit of `list`'s entries (one replaced, inserted or removed) by an owner that others read through.
PLAT_EXPORT void noteListEdit(const Array& list);
// The identities written to in the writes numbered [from, count()), in order, into `out`; false when
// some of them are no longer kept.
PLAT_EXPORT bool since(std::uint64_t from, std::vector<const void*>& out);

}  // namespace plat::write_journal
