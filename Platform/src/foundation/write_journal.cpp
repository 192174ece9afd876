#include "Platform/foundation/write_journal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>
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

struct alignas(64) Shard {
    std::mutex lock;
    // Identity → the inboxes of the readers holding it (seldom more than one).
    std::unordered_multimap<const void*, Reader::Inbox*> readers;
};

struct Registry {
    std::array<Shard, ShardCount> shards;
    // Identities held by all readers together: zero lets a write go without looking.
    alignas(64) std::atomic<std::size_t> held{0};
};

Registry& registry() {
    // Never destroyed: a write or a reader going during the process's exit may still look.
    static Registry* r = new Registry();
    return *r;
}

std::size_t shardOf(const void* id) {
    // Objects are aligned, so the low bits say little: a multiplicative hash spreads the high ones.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - ShardBits));
}

void tell(const void* id) {
    Registry& r = registry();
    if (r.held.load(std::memory_order_acquire) == 0) return;
    Shard& shard = r.shards[shardOf(id)];
    const std::lock_guard<std::mutex> held(shard.lock);
    const auto [first, last] = shard.readers.equal_range(id);
    for (auto it = first; it != last; ++it) it->second->post(id);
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
    // Grouped by shard, so that each shard is locked once however many identities it takes.
    std::vector<std::pair<std::size_t, const void*>> byShard;
    byShard.reserve(ids.size());
    for (const void* id : ids)
        if (id) byShard.emplace_back(shardOf(id), id);
    std::sort(byShard.begin(), byShard.end());
    std::size_t added = 0;
    for (std::size_t i = 0; i < byShard.size();) {
        Shard& shard = r.shards[byShard[i].first];
        const std::lock_guard<std::mutex> held(shard.lock);
        for (const std::size_t s = byShard[i].first; i < byShard.size() && byShard[i].first == s; ++i) {
            const void* id = byShard[i].second;
            const auto [first, last] = shard.readers.equal_range(id);
            if (std::any_of(first, last, [&](const auto& entry) { return entry.second == _inbox.get(); })) continue;
            shard.readers.emplace(id, _inbox.get());
            _held.push_back(id);
            ++added;
        }
    }
    r.held.fetch_add(added, std::memory_order_release);
}

void Reader::releaseAll() {
    if (!_held.empty()) {
        Registry& r = registry();
        std::vector<std::pair<std::size_t, const void*>> byShard;
        byShard.reserve(_held.size());
        for (const void* id : _held) byShard.emplace_back(shardOf(id), id);
        std::sort(byShard.begin(), byShard.end());
        for (std::size_t i = 0; i < byShard.size();) {
            Shard& shard = r.shards[byShard[i].first];
            const std::lock_guard<std::mutex> held(shard.lock);
            for (const std::size_t s = byShard[i].first; i < byShard.size() && byShard[i].first == s; ++i) {
                const auto [first, last] = shard.readers.equal_range(byShard[i].second);
                for (auto it = first; it != last; ++it)
                    if (it->second == _inbox.get()) {
                        shard.readers.erase(it);
                        break;
                    }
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
