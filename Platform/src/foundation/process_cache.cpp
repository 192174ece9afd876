/*
 * Holds two process-wide lists of callbacks. One holds drop functions whose registration lasts as
 * long as a ProcessCacheEntry; the other holds state resets that stay for the life of the process.
 * resetProcessCaches runs every drop, and runProcessStateResets runs every reset.
 */
#include "Platform/foundation/process_cache.h"

#include <map>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct CacheRegistry {
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::function<void()>> drops;
    std::vector<std::function<void()>> stateResets;
};

CacheRegistry& cacheRegistry() {
    static CacheRegistry* r = new CacheRegistry;  // never destroyed: caches unregister during static teardown
    return *r;
}

}  // namespace

ProcessCacheEntry::ProcessCacheEntry(std::function<void()> drop) {
    auto& r = cacheRegistry();
    std::lock_guard lock(r.mutex);
    // Ids start at 1 and only grow, so each entry's erase removes exactly its own drop.
    _id = r.next++;
    r.drops.emplace(_id, std::move(drop));
}

ProcessCacheEntry::~ProcessCacheEntry() {
    auto& r = cacheRegistry();
    std::lock_guard lock(r.mutex);
    r.drops.erase(_id);
}

void addProcessStateReset(std::function<void()> reset) {
    auto& r = cacheRegistry();
    std::lock_guard lock(r.mutex);
    r.stateResets.push_back(std::move(reset));
}

void runProcessStateResets() {
    std::vector<std::function<void()>> resets;
    {
        auto& r = cacheRegistry();
        std::lock_guard lock(r.mutex);
        resets = r.stateResets;
    }
    // Outside the lock: a reset may make something that registers a reset of its own.
    for (auto& reset : resets) reset();
}

void resetProcessCaches() {
    auto& r = cacheRegistry();
    std::lock_guard lock(r.mutex);
    // Drops run under the registry mutex in id order, that is, in order of registration. A drop
    // that makes or destroys a ProcessCacheEntry would lock the same non-recursive mutex again and
    // deadlock.
    for (auto& [id, drop] : r.drops) drop();
}

}  // namespace plat
