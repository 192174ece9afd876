#include "Platform/foundation/write_journal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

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

// One shard's holds: (identity, reader) pairs in an open-addressed table, with no allocation per hold
// (a reader holds every entry of a list it read, a million of them as soon as it reads them). An
// identity held by several readers takes one place per reader.
class HoldTable {
public:
    // Adds the pair unless present; true when added.
    bool add(const void* id, Reader::Inbox* inbox) {
        if (2 * (_used + 1) > _places.size()) grow(_live + 1);
        std::size_t free = SIZE_MAX;
        for (std::size_t i = start(id);; i = next(i)) {
            Place& p = _places[i];
            if (!p.id) {
                if (free == SIZE_MAX) {
                    free = i;
                    ++_used;
                }
                break;
            }
            if (p.id == Gone) {
                if (free == SIZE_MAX) free = i;
            } else if (p.id == id && p.inbox == inbox) {
                return false;
            }
        }
        _places[free] = {id, inbox};
        ++_live;
        return true;
    }
    void remove(const void* id, Reader::Inbox* inbox) {
        if (_places.empty()) return;
        for (std::size_t i = start(id); _places[i].id; i = next(i))
            if (_places[i].id == id && _places[i].inbox == inbox) {
                _places[i] = {Gone, nullptr};
                --_live;
                return;
            }
    }
    template <class F>
    void forEachHolder(const void* id, F&& f) const {
        if (_places.empty()) return;
        for (std::size_t i = start(id); _places[i].id; i = next(i))
            if (_places[i].id == id) f(_places[i].inbox);
    }
    // Room for `more` further holds without growing on the way.
    void reserve(std::size_t more) {
        if (2 * (_used + more) > _places.size()) grow(_live + more);
    }

private:
    struct Place {
        const void* id = nullptr;
        Reader::Inbox* inbox = nullptr;
    };
    // A place whose hold was let go: probes go on past it.
    static inline const void* const Gone = reinterpret_cast<const void*>(std::uintptr_t{1});

    std::size_t start(const void* id) const {
        const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(h >> 20) & (_places.size() - 1);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (_places.size() - 1); }
    void grow(std::size_t live) {
        std::size_t size = 16;
        while (size < 2 * live) size *= 2;
        std::vector<Place> old = std::move(_places);
        _places.assign(size, Place{});
        _used = 0;
        _live = 0;
        for (const Place& p : old)
            if (p.id && p.id != Gone) {
                std::size_t i = start(p.id);
                while (_places[i].id) i = next(i);
                _places[i] = p;
                ++_used;
                ++_live;
            }
    }

    std::vector<Place> _places;
    std::size_t _used = 0;  // places not empty (holds and places let go)
    std::size_t _live = 0;  // holds
};

struct alignas(64) Shard {
    std::mutex lock;
    HoldTable holds;
};

// Before any lock, a write asks a filter whether its target may be held: two counters of one cache
// line per identity, each the number of holds that touch it. A write whose counters are not both above
// zero is held by no one, and goes on having only read memory that no write changes, so writes to
// objects no reader holds do not slow each other down whatever their number. The counters are made
// when the first reader holds something, and live as long as the process.
constexpr std::size_t FilterBits = 19;
constexpr std::size_t FilterSize = std::size_t{1} << FilterBits;
constexpr std::size_t CountersPerLine = 16;

struct Place {
    std::size_t shard;
    std::size_t first;
    std::size_t second;
};

Place placeOf(const void* id) {
    // Objects are aligned, so the low bits say little: a multiplicative hash spreads the high ones.
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id)) * 0x9E3779B97F4A7C15ull;
    const auto first = static_cast<std::size_t>(h >> (64 - FilterBits));
    const auto second = (first & ~(CountersPerLine - 1)) | static_cast<std::size_t>((h >> 40) & (CountersPerLine - 1));
    return {static_cast<std::size_t>((h >> 32) & (ShardCount - 1)), first, second};
}

struct Registry {
    std::array<Shard, ShardCount> shards;
    // Identities held by all readers together: zero lets a write go without looking further.
    alignas(64) std::atomic<std::size_t> held{0};
    // Zeroed pages, so that only the lines holds touch take memory.
    std::uint32_t* filter = static_cast<std::uint32_t*>(std::calloc(FilterSize, sizeof(std::uint32_t)));

    std::atomic_ref<std::uint32_t> counter(std::size_t i) { return std::atomic_ref<std::uint32_t>(filter[i]); }
    bool mayHold(const Place& p) {
        return counter(p.first).load(std::memory_order_relaxed) != 0 && counter(p.second).load(std::memory_order_relaxed) != 0;
    }
    void count(const Place& p, bool up) {
        for (const std::size_t i : {p.first, p.second}) {
            if (up)
                counter(i).fetch_add(1, std::memory_order_relaxed);
            else
                counter(i).fetch_sub(1, std::memory_order_relaxed);
        }
    }
};

Registry& registry() {
    // Never destroyed: a write or a reader going during the process's exit may still look.
    static Registry* r = [] {
        auto* made = new Registry();
        if (!made->filter) throw std::bad_alloc();
        return made;
    }();
    return *r;
}

void tell(const void* id) {
    Registry& r = registry();
    if (r.held.load(std::memory_order_acquire) == 0) return;
    const Place place = placeOf(id);
    if (!r.mayHold(place)) return;
    Shard& shard = r.shards[place.shard];
    const std::lock_guard<std::mutex> held(shard.lock);
    shard.holds.forEachHolder(id, [id](Reader::Inbox* inbox) { inbox->post(id); });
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

}  // namespace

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
    const Grouped g = byShard(ids);
    std::size_t added = 0;
    for (std::size_t s = 0; s < ShardCount; ++s) {
        if (g.starts[s] == g.starts[s + 1]) continue;
        Shard& shard = r.shards[s];
        const std::lock_guard<std::mutex> held(shard.lock);
        shard.holds.reserve(g.starts[s + 1] - g.starts[s]);
        for (std::size_t i = g.starts[s]; i < g.starts[s + 1]; ++i) {
            const void* id = g.ids[i];
            if (!shard.holds.add(id, _inbox.get())) continue;
            // Counted under the shard's lock, before a write can look, so the filter never turns a
            // write away from a reader listed there.
            r.count(placeOf(id), true);
            _held.push_back(id);
            ++added;
        }
    }
    r.held.fetch_add(added, std::memory_order_release);
}

void Reader::releaseAll() {
    if (!_held.empty()) {
        Registry& r = registry();
        const Grouped g = byShard(_held);
        for (std::size_t s = 0; s < ShardCount; ++s) {
            if (g.starts[s] == g.starts[s + 1]) continue;
            Shard& shard = r.shards[s];
            const std::lock_guard<std::mutex> held(shard.lock);
            for (std::size_t i = g.starts[s]; i < g.starts[s + 1]; ++i) {
                const void* id = g.ids[i];
                shard.holds.remove(id, _inbox.get());
                r.count(placeOf(id), false);
            }
        }
        r.held.fetch_sub(_held.size(), std::memory_order_release);
        _held.clear();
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
