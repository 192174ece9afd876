#include "Platform/foundation/write_journal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_set>

#include "Platform/internal/address_table.h"
#include "foundation/write_journal_filter.h"

namespace plat::write_journal {

// What one reader was told: the held identities written since it last asked.
struct Reader::Inbox {
    std::mutex lock;
    std::unordered_set<const void*> written;
    // Read without the lock by a reader that only asks whether anything came.
    std::atomic<bool> any{false};

    void post(const void* id) {
        const std::lock_guard<std::mutex> held(lock);
        written.insert(id);
        any.store(true, std::memory_order_release);
    }
};

namespace {

// The held identities, spread over shards that lock apart: writes to different objects from different
// threads seldom take the same lock, and each shard sits on cache lines of its own.
constexpr std::size_t ShardBits = 6;
constexpr std::size_t ShardCount = std::size_t{1} << ShardBits;

// One shard's holds: (identity, reader) pairs, with no allocation per hold (a reader holds every entry
// of a list it read, a million of them as soon as it reads them). An identity held by several readers
// is listed once per reader.
using HoldTable = plat::detail::AddressTable<Reader::Inbox*>;

struct alignas(64) Shard {
    std::mutex lock;
    HoldTable holds;
};

// Before any lock, a write asks a filter whether its target may be held: two counters of one cache
// line per identity, each the number of holds that touch it. A write whose counters are not both above
// zero is held by no one, and goes on having only read memory that no write changes, so writes to
// objects no reader holds do not slow each other down whatever their number.
//
// The filter is sized by what is held: made with at least sixteen counters for each hold, and made anew
// once holds pass one for every eight counters, so that a write to an object nobody holds seldom gets
// past it (one in twenty at most) however many identities are held. A new filter is counted from the shards'
// tables with every shard locked, and only then put in place; holds count in the filter in place,
// under their shard's lock, so it always counts every hold listed. A write may still be reading a
// filter that was replaced: those stay, never freed (together no larger than the one in place).
constexpr std::size_t SmallestFilterBits = 16;
constexpr std::size_t CountersPerLine = 64;
constexpr std::size_t CountersPerHold = 16;
// A counter that reaches its top (an identity held by that many readers) stays there: it lets writes
// through from then on, and never turns one away.
constexpr std::uint8_t Saturated = UINT8_MAX;

struct Filter {
    std::size_t bits = 0;
    // Zeroed pages, so that only the lines holds touch take memory.
    std::uint8_t* counters = nullptr;
    const Filter* replaced = nullptr;

    ~Filter() { std::free(counters); }
    std::size_t size() const { return std::size_t{1} << bits; }
    // Room for `holds` without being made anew.
    bool fits(std::size_t holds) const { return holds <= size() / (CountersPerHold / 2); }
};

// Made for `holds` holds, or null when the memory is not there.
Filter* makeFilter(std::size_t holds) {
    std::size_t bits = SmallestFilterBits;
    while ((std::size_t{1} << bits) < CountersPerHold * holds) ++bits;
    auto* filter = new (std::nothrow) Filter{bits, nullptr, nullptr};
    if (!filter) return nullptr;
    filter->counters = static_cast<std::uint8_t*>(std::calloc(filter->size(), sizeof(std::uint8_t)));
    if (!filter->counters) {
        delete filter;
        return nullptr;
    }
    return filter;
}

// Where an identity is kept: its shard, and its two counters in a filter of `bits`.
struct Place {
    std::size_t shard;
    std::uint64_t hash;

    std::size_t first(std::size_t bits) const { return static_cast<std::size_t>(hash >> (64 - bits)); }
    std::size_t second(std::size_t bits) const {
        return (first(bits) & ~(CountersPerLine - 1)) | static_cast<std::size_t>((hash >> 32) & (CountersPerLine - 1));
    }
};

Place placeOf(const void* id) {
    // Another multiplier than the shards' tables use, so that an identity's shard says nothing of where
    // it stands in the shard's table.
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id)) * 0xC2B2AE3D27D4EB4Full;
    return {static_cast<std::size_t>((h >> 24) & (ShardCount - 1)), h};
}

std::atomic_ref<std::uint8_t> counter(const Filter& f, std::size_t i) { return std::atomic_ref<std::uint8_t>(f.counters[i]); }

bool mayHold(const Filter& f, const Place& p) {
    return counter(f, p.first(f.bits)).load(std::memory_order_relaxed) != 0 &&
           counter(f, p.second(f.bits)).load(std::memory_order_relaxed) != 0;
}

// Holds and releases come by the thousand, each to a line of the filter of its own: asked for some
// identities ahead, the lines arrive together rather than one miss after another.
constexpr std::size_t PrefetchAhead = 16;
void prefetch(const Filter& f, const void* id) { __builtin_prefetch(&f.counters[placeOf(id).first(f.bits)], 1); }

void count(const Filter& f, const Place& p, bool up) {
    for (const std::size_t i : {p.first(f.bits), p.second(f.bits)}) {
        auto c = counter(f, i);
        std::uint8_t now = c.load(std::memory_order_relaxed);
        while (now != Saturated &&
               !c.compare_exchange_weak(now, static_cast<std::uint8_t>(up ? now + 1 : now - 1), std::memory_order_relaxed)) {
        }
    }
}

struct Registry {
    std::array<Shard, ShardCount> shards;
    // Identities held by all readers together: zero lets a write go without looking further.
    alignas(64) std::atomic<std::size_t> held{0};
    std::atomic<const Filter*> filter{nullptr};

    // The filter in place, for a hold or a release under its shard's lock.
    const Filter& current() const { return *filter.load(std::memory_order_acquire); }

    // A filter with room for `more` holds beside those listed, in place before they are listed.
    void makeRoomFor(std::size_t more) {
        if (current().fits(held.load(std::memory_order_relaxed) + more)) return;
        std::unique_ptr<Filter> made;
        for (std::size_t wanted = held.load(std::memory_order_relaxed) + more;;) {
            // Made before taking the locks; the listed holds counted into it with every shard locked.
            made.reset(makeFilter(wanted));
            if (!made) throw std::bad_alloc();
            std::array<std::unique_lock<std::mutex>, ShardCount> locks;
            for (std::size_t s = 0; s < ShardCount; ++s) locks[s] = std::unique_lock<std::mutex>(shards[s].lock);
            const Filter& old = current();
            std::size_t listed = 0;
            for (const Shard& shard : shards) listed += shard.holds.size();
            if (old.fits(listed + more)) return;
            if (!made->fits(listed + more)) {
                wanted = listed + more;  // others held more meanwhile
                continue;
            }
            for (const Shard& shard : shards)
                shard.holds.forEachEntry([&](const void* id, Reader::Inbox*) { count(*made, placeOf(id), true); });
            made->replaced = &old;
            filter.store(made.release(), std::memory_order_release);
            return;
        }
    }
};

Registry& registry() {
    // Never destroyed: a write or a reader going during the process's exit may still look.
    static Registry* r = [] {
        auto* made = new Registry();
        Filter* first = makeFilter(0);
        if (!first) throw std::bad_alloc();
        made->filter.store(first, std::memory_order_release);
        return made;
    }();
    return *r;
}

void tell(const void* id) {
    Registry& r = registry();
    if (r.held.load(std::memory_order_acquire) == 0) return;
    const Place place = placeOf(id);
    if (!mayHold(r.current(), place)) return;
    Shard& shard = r.shards[place.shard];
    const std::lock_guard<std::mutex> held(shard.lock);
    shard.holds.forEach(id, [id](Reader::Inbox* inbox) { inbox->post(id); });
}

// `ids` grouped by shard (a counting pass, no sort), so that each shard is locked once however many
// identities it takes; `starts[s]` is where shard s's group begins, `starts[ShardCount]` the end.
struct Grouped {
    std::vector<const void*> ids;
    std::array<std::size_t, ShardCount + 1> starts{};
};

Grouped byShard(const std::vector<const void*>& ids) {
    Grouped g;
    for (const void* id : ids)
        if (id) ++g.starts[placeOf(id).shard + 1];
    for (std::size_t s = 0; s < ShardCount; ++s) g.starts[s + 1] += g.starts[s];
    g.ids.resize(g.starts[ShardCount]);
    auto next = g.starts;
    for (const void* id : ids)
        if (id) g.ids[next[placeOf(id).shard]++] = id;
    return g;
}

// One hold let go, under its shard's lock.
void letGoLocked(Registry& r, const void* id, Reader::Inbox* inbox) {
    if (r.shards[placeOf(id).shard].holds.erase(id, [inbox](Reader::Inbox* held) { return held == inbox; }))
        count(r.current(), placeOf(id), false);
}

}  // namespace

namespace detail {

bool passesFilter(const void* id) {
    Registry& r = registry();
    return r.held.load(std::memory_order_acquire) != 0 && mayHold(r.current(), placeOf(id));
}

}  // namespace detail

void note(const Value& target) {
    if (const void* id = identity(target)) tell(id);
}

void noteListEdit(const Array& list) { tell(&list); }

void noteChange(const void* owner) {
    if (owner) tell(owner);
}

// ---- readers ----

Reader::Reader() : _inbox(std::make_shared<Inbox>()) {}

Reader::~Reader() { releaseAll(); }

void Reader::hold(const std::vector<const void*>& ids) {
    if (ids.empty()) return;
    Registry& r = registry();
    // Everything that may fail to allocate before a shard lists anything, but for a shard's own table.
    const Grouped g = byShard(ids);
    if (g.ids.empty()) return;
    _held.reserve(_held.size() + g.ids.size());
    r.makeRoomFor(g.ids.size());
    const std::size_t before = _held.size();
    try {
        for (std::size_t s = 0; s < ShardCount; ++s) {
            if (g.starts[s] == g.starts[s + 1]) continue;
            Shard& shard = r.shards[s];
            const std::lock_guard<std::mutex> held(shard.lock);
            shard.holds.reserve(g.starts[s + 1] - g.starts[s]);
            const Filter& filter = r.current();
            for (std::size_t i = g.starts[s]; i < g.starts[s + 1]; ++i) {
                if (i + PrefetchAhead < g.starts[s + 1]) prefetch(filter, g.ids[i + PrefetchAhead]);
                const void* id = g.ids[i];
                if (shard.holds.find(id, [this](Reader::Inbox* inbox) { return inbox == _inbox.get(); })) continue;
                shard.holds.insert(id, _inbox.get());
                // Counted under the shard's lock, before a write can look, so the filter never turns a
                // write away from a reader listed there.
                count(filter, placeOf(id), true);
                _held.push_back(id);
            }
        }
    } catch (...) {
        // A shard's table could not grow: the shards done already let go of this call's holds, so
        // that it holds all of them or none.
        letGoFrom(before);
        throw;
    }
    r.held.fetch_add(_held.size() - before, std::memory_order_release);
}

void Reader::letGoFrom(std::size_t first) {
    Registry& r = registry();
    for (std::size_t i = first; i < _held.size(); ++i) {
        Shard& shard = r.shards[placeOf(_held[i]).shard];
        const std::lock_guard<std::mutex> held(shard.lock);
        letGoLocked(r, _held[i], _inbox.get());
    }
    _held.resize(first);
}

void Reader::releaseAll() {
    if (!_held.empty()) {
        Registry& r = registry();
        const std::size_t count = _held.size();
        std::optional<Grouped> g;
        try {
            g = byShard(_held);
        } catch (const std::bad_alloc&) {
            // One lock a hold, then: letting go never fails.
        }
        if (g) {
            for (std::size_t s = 0; s < ShardCount; ++s) {
                if (g->starts[s] == g->starts[s + 1]) continue;
                const std::lock_guard<std::mutex> held(r.shards[s].lock);
                for (std::size_t i = g->starts[s]; i < g->starts[s + 1]; ++i) {
                    if (i + PrefetchAhead < g->starts[s + 1]) prefetch(r.current(), g->ids[i + PrefetchAhead]);
                    letGoLocked(r, g->ids[i], _inbox.get());
                }
            }
            _held.clear();
        } else {
            letGoFrom(0);
        }
        r.held.fetch_sub(count, std::memory_order_release);
        _held.shrink_to_fit();
    }
    // Once no shard names the inbox, no write posts to it any more.
    const std::lock_guard<std::mutex> held(_inbox->lock);
    _inbox->written.clear();
    _inbox->any.store(false, std::memory_order_relaxed);
}

bool Reader::anyWritten() const { return _inbox->any.load(std::memory_order_acquire); }

std::vector<const void*> Reader::takeWritten() {
    if (!anyWritten()) return {};
    const std::lock_guard<std::mutex> held(_inbox->lock);
    std::vector<const void*> out(_inbox->written.begin(), _inbox->written.end());
    _inbox->written.clear();
    _inbox->any.store(false, std::memory_order_relaxed);
    return out;
}

}  // namespace plat::write_journal
