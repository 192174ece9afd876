#pragma once
// Writes made through key-value access, told to the readers that keep what they read of the written
// things. A reader that keeps what it read of many items (a lookup table over a list of them) holds the
// identities of those items, and of the lists it read them from; a write to one of them is told to it,
// so it reads that item again rather than every item, and a write to anything else never reaches it.
// A write is told as its target's identity (an object or a dictionary), whatever the key: a property
// worked out from others changes with them. A list edited by an owner that others read through (a
// collection view editing its source) is noted too, as the list's identity, whether or not the edit is
// announced; so is an owner that announces a change of itself (a collection view, whichever event
// carries the announcement). A change made outside all of these (a member assigned, a dictionary's
// entry set directly, a list edited by the application itself) is not seen here: whoever makes one
// announces it.
//
// Writes may come from any thread. With no reader holding anything, a write costs one load of a shared
// counter; otherwise the write looks its target up in one of many independently locked shards, so
// writes to different objects from different threads seldom meet.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/value.h"

namespace plat::write_journal {

// The identity a write is kept under: the object or dictionary a value holds, null for any other value.
inline const void* identity(const Value& v) {
    if (v.isObject()) return v.asObject().get();
    if (v.isDictionary()) return v.asDictionary().get();
    return nullptr;
}

// A write to `target` made through key-value access. A value with no identity notes nothing.
PLAT_EXPORT void note(const Value& target);
// An edit of `list`'s entries (one replaced, inserted or removed) by an owner that others read through.
PLAT_EXPORT void noteListEdit(const Array& list);
// `owner` announced a change of what it shows (whatever event carried the announcement).
PLAT_EXPORT void noteChange(const void* owner);

// One reader: the identities it holds, and those of them written since it last asked. Holding and
// asking are for one thread at a time (the reader's); the writes it is told of may come from any.
class PLAT_EXPORT Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Writes to each of `ids` are told from now on; null identities are skipped, and one held already
    // stays held once. All or nothing: when it throws (memory ran out), none of `ids` is held that was
    // not held before.
    void hold(const std::vector<const void*>& ids);
    void hold(const void* id) { hold(std::vector<const void*>{id}); }
    // Lets go of every identity held; writes told and not yet taken are dropped.
    void releaseAll();
    std::size_t heldCount() const { return _held.size(); }

    // True when something held was written since the last `takeWritten` (a load, no lock).
    bool anyWritten() const;
    // The held identities written since the last call, each once, in no particular order.
    std::vector<const void*> takeWritten();

    struct Inbox;

private:
    // Lets go of the holds from `_held[first]` on, one lock each: allocates nothing, so never fails.
    PLAT_NO_EXPORT void letGoFrom(std::size_t first);

    std::shared_ptr<Inbox> _inbox;
    std::vector<const void*> _held;
};

}  // namespace plat::write_journal
