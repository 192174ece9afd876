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

std::uint64_t hashOf(TextMemo::Key key) {
    std::uint64_t h = key.bits ^ (static_cast<std::uint64_t>(key.kind) + 1) * 0x9E3779B97F4A7C15ull;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

}  // namespace

TextMemo::TextMemo() : _generation(resets.load(std::memory_order_relaxed)) {
    static const ProcessCacheEntry entry([] { resets.fetch_add(1, std::memory_order_relaxed); });
}

std::size_t TextMemo::setOf(Key key) { return static_cast<std::size_t>(hashOf(key) >> 59) % Sets; }

void TextMemo::forget() {
    _generation = resets.load(std::memory_order_relaxed);
    _tags.fill({});
    _noted.fill(0);
    _clock = 0;
}

std::uint32_t TextMemo::tick() {
    // The clock orders uses within the memo; rather than let it wrap, the memo starts afresh.
    if (_clock == std::numeric_limits<std::uint32_t>::max()) forget();
    return ++_clock;
}

std::size_t TextMemo::find(Key key) const {
    const std::size_t first = setOf(key) * Ways;
    for (std::size_t i = first; i < first + Ways; ++i)
        if (_tags[i].used && _tags[i].bits == key.bits && _tags[i].kind == key.kind) return i;
    return Slots;
}

TextMemo::Look TextMemo::look(std::string& out, Key key) {
    settle();
    if (const std::size_t i = find(key); i < Slots) {
        _tags[i].used = tick();
        out += _texts[i];
        return Look::Found;
    }
    // A note is the key's whole hash (never 0: the empty note), in the slot its low bits pick.
    const std::uint64_t note = hashOf(key) | 1;
    std::uint64_t& noted = _noted[note / 2 % Notes];
    if (noted == note) return Look::Keep;
    noted = note;
    return Look::Note;
}

void TextMemo::keep(Key key, std::string_view text) {
    settle();
    std::size_t i = find(key);
    if (i == Slots) {
        // The empty slot of the set, else the one used least recently.
        const std::size_t first = setOf(key) * Ways;
        i = first;
        for (std::size_t way = first + 1; way < first + Ways; ++way)
            if (_tags[way].used < _tags[i].used) i = way;
    }
    const std::uint32_t now = tick();  // before the slot is written: a fresh start empties it
    _tags[i] = {key.bits, now, key.kind};
    _texts[i].assign(text);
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
