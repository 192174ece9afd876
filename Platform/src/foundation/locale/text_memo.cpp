#include "foundation/locale/text_memo.h"

#include <limits>
#include <memory>
#include <unordered_map>

#include "Platform/foundation/process_cache.h"

namespace plat::detail {

// Counts the resets of the process's caches; a memo that saw another count forgets its texts.
std::atomic<std::uint64_t> TextMemo::resets{1};

constinit thread_local std::uint64_t TextMemo::t_lastSetup = 0;
constinit thread_local TextMemo* TextMemo::t_last = nullptr;

namespace {

// Set once this thread's memos are destroyed (the thread is ending).
constinit thread_local bool memosGone = false;

// Every bit of the value reaches every bit of the hash: the numbers a table shows (whole numbers,
// quarters, cents) differ in a few high bits of their doubles and have none in the low ones.
std::uint64_t hashOf(TextMemo::Key key) {
    std::uint64_t h = key.bits ^ (static_cast<std::uint64_t>(key.kind) + 1) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

}  // namespace

TextMemo::TextMemo() : _generation(resets.load(std::memory_order_relaxed)) {
    static const ProcessCacheEntry entry([] { resets.fetch_add(1, std::memory_order_relaxed); });
}

std::size_t TextMemo::setOf(Key key) { return static_cast<std::size_t>(hashOf(key) >> 32) % Sets; }

void TextMemo::forget() {
    _generation = resets.load(std::memory_order_relaxed);
    _sets.fill({});
    _clock = 0;
}

std::uint32_t TextMemo::tick() {
    // The clock orders uses within the memo; rather than let it wrap, the memo starts afresh.
    if (_clock == std::numeric_limits<std::uint32_t>::max()) forget();
    return ++_clock;
}

std::size_t TextMemo::Set::find(Key key) const {
    static_assert(sizeof(Set) == 64, "a set is one line of memory");
    for (std::size_t way = 0; way < Ways; ++way)
        if (used[way] && bits[way] == key.bits && kinds[way] == key.kind) return way;
    return Ways;
}

TextMemo::Look TextMemo::look(std::string& out, Key key) {
    settle();
    const std::uint64_t h = hashOf(key);
    const std::size_t index = static_cast<std::size_t>(h >> 32) % Sets;
    Set& set = _sets[index];
    if (const std::size_t way = set.find(key); way < Ways) {
        set.used[way] = tick();
        out += _texts[index * Ways + way];
        return Look::Found;
    }
    // A note is the low half of the key's hash (never 0: the empty note), in the place of the set
    // that its bits pick.
    const auto note = static_cast<std::uint32_t>(h) | 1;
    std::uint32_t& noted = set.notes[(note >> 1) % NotesPerSet];
    if (noted == note) return Look::Keep;
    noted = note;
    return Look::Note;
}

void TextMemo::keep(Key key, std::string_view text) {
    settle();
    const std::size_t index = setOf(key);
    std::size_t way = _sets[index].find(key);
    const std::uint32_t now = tick();  // before the set is read: a fresh start empties it
    Set& set = _sets[index];
    if (way == Ways) {
        // The empty way of the set, else the one used least recently.
        way = 0;
        for (std::size_t w = 1; w < Ways; ++w)
            if (set.used[w] < set.used[way]) way = w;
    }
    set.bits[way] = key.bits;
    set.used[way] = now;
    set.kinds[way] = key.kind;
    _texts[index * Ways + way].assign(text);
}

std::uint64_t TextMemo::newSetup() {
    static std::atomic<std::uint64_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

TextMemo* TextMemo::forNewSetup(std::uint64_t setup) {
    // Past this many setups on a thread, every memo is let go of.
    constexpr std::size_t Capacity = 64;
    struct Memos {
        std::unordered_map<std::uint64_t, std::unique_ptr<TextMemo>> bySetup;
        ~Memos() {
            memosGone = true;
            t_last = nullptr;
            t_lastSetup = 0;
        }
    };
    if (memosGone) return nullptr;
    thread_local Memos memos;
    auto it = memos.bySetup.find(setup);
    if (it == memos.bySetup.end()) {
        if (memos.bySetup.size() >= Capacity) memos.bySetup.clear();
        it = memos.bySetup.emplace(setup, std::make_unique<TextMemo>()).first;
    }
    t_lastSetup = setup;
    t_last = it->second.get();
    return t_last;
}

}  // namespace plat::detail
