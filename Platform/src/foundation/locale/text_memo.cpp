#include "foundation/locale/text_memo.h"

#include <atomic>
#include <bit>

#include "Platform/foundation/process_cache.h"

namespace plat::detail {

namespace {

// Counts the resets of the process's caches; a memo that saw another count forgets its texts.
std::uint64_t generation() {
    static std::atomic<std::uint64_t> count{1};
    static const ProcessCacheEntry entry([] { count.fetch_add(1, std::memory_order_relaxed); });
    return count.load(std::memory_order_relaxed);
}

}  // namespace

TextMemo::Key TextMemo::of(std::int64_t value) { return {Kind::Integer, static_cast<std::uint64_t>(value)}; }
TextMemo::Key TextMemo::of(double value) { return {Kind::Double, std::bit_cast<std::uint64_t>(value)}; }
TextMemo::Key TextMemo::ofDate(double seconds) { return {Kind::Date, std::bit_cast<std::uint64_t>(seconds)}; }

std::size_t TextMemo::setOf(Key key) {
    const std::uint64_t h = (key.bits ^ static_cast<std::uint64_t>(key.kind)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 58) % Sets;
}

void TextMemo::settle() {
    const std::uint64_t now = generation();
    if (now == _generation) return;
    _generation = now;
    for (Slot& slot : _slots) slot.used = 0;
}

TextMemo::Slot* TextMemo::find(Key key) {
    Slot* set = &_slots[setOf(key) * Ways];
    for (std::size_t way = 0; way < Ways; ++way)
        if (set[way].used && set[way].kind == key.kind && set[way].bits == key.bits) return &set[way];
    return nullptr;
}

bool TextMemo::appendTo(std::string& out, Key key) {
    settle();
    Slot* slot = find(key);
    if (!slot) return false;
    slot->used = ++_clock;
    out += slot->text;
    return true;
}

void TextMemo::keep(Key key, std::string_view text) {
    settle();
    Slot* slot = find(key);
    if (!slot) {
        // The empty slot of the set, else the one used least recently.
        Slot* set = &_slots[setOf(key) * Ways];
        slot = set;
        for (std::size_t way = 1; way < Ways; ++way)
            if (set[way].used < slot->used) slot = &set[way];
    }
    slot->used = ++_clock;
    slot->kind = key.kind;
    slot->bits = key.bits;
    slot->text.assign(text);
}

}  // namespace plat::detail
