#pragma once
// The writes made through key-value access, numbered and kept for a while: a reader that keeps what it
// read of many items (a lookup table over a list of them) asks which items were written since, and
// reads those again rather than every item. A write is kept as its target's identity (an object or a
// dictionary) and a hash of its key. A change made outside key-value access (a member assigned, a
// dictionary's entry set directly) is not seen here: whoever makes one announces it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/value.h"

namespace plat::write_journal {

struct Write {
    const void* target = nullptr;
    std::uint64_t key = 0;  // keyHash of the key written
};

// How many writes are kept: a reader further behind reads everything again.
inline constexpr std::size_t Kept = 4096;

// The identity a write is kept under: the object or dictionary a value holds, null for any other value.
inline const void* identity(const Value& v) {
    if (v.isObject()) return v.asObject().get();
    if (v.isDictionary()) return v.asDictionary().get();
    return nullptr;
}

PLAT_EXPORT std::uint64_t keyHash(std::string_view key);

// The number of writes noted so far.
PLAT_EXPORT std::uint64_t count();
// A write of `key` to `target`, made through key-value access. A value with no identity notes nothing.
PLAT_EXPORT void note(const Value& target, std::string_view key);
// The writes numbered [from, count()) in order, into `out`; false when some of them are no longer kept.
PLAT_EXPORT bool since(std::uint64_t from, std::vector<Write>& out);

}  // namespace plat::write_journal
