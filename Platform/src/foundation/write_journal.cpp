#include "Platform/foundation/write_journal.h"

#include <array>
#include <atomic>
#include <mutex>

namespace plat::write_journal {

namespace {

struct Journal {
    std::mutex lock;
    std::array<const void*, Kept> ring{};
    // Read without the lock by readers that only ask whether anything was written.
    std::atomic<std::uint64_t> count{0};
};

Journal& journal() {
    static Journal j;
    return j;
}

void keep(const void* id) {
    Journal& j = journal();
    const std::lock_guard<std::mutex> held(j.lock);
    const std::uint64_t n = j.count.load(std::memory_order_relaxed);
    j.ring[n % Kept] = id;
    j.count.store(n + 1, std::memory_order_release);
}

}  // namespace

std::uint64_t count() { return journal().count.load(std::memory_order_acquire); }

void note(const Value& target) {
    if (const void* id = identity(target)) keep(id);
}

void noteListEdit(const Array& list) { keep(&list); }

bool since(std::uint64_t from, std::vector<const void*>& out) {
    Journal& j = journal();
    const std::lock_guard<std::mutex> held(j.lock);
    const std::uint64_t n = j.count.load(std::memory_order_relaxed);
    if (from > n || n - from > Kept) return false;
    for (std::uint64_t i = from; i < n; ++i) out.push_back(j.ring[i % Kept]);
    return true;
}

}  // namespace plat::write_journal
