#pragma once
// Private to the formatters: the texts one setup of a formatter (its style, digits, pattern, locale,
// zone: everything its text depends on) made for its latest values, on one thread. A grid formats every
// cell it draws and scrolling back shows the same values again; ICU's formatting costs many times
// finding the text here. Each memo belongs to one setup, so a changed setting finds another memo, never
// a stale text. A reset of the process's caches forgets every text, whichever setup kept it.
//
// A value is first only noted, by the hash of its key; its text is kept from its second sight on, so a
// stream of values that never repeat (a report formatting a million numbers) pays a look at a few
// slots each, not a copy of every text.
//
// Bounded: a fixed number of slots in small sets; a value goes to the set its key hashes to, in place
// of the text there that was used least recently. Sets rather than single slots because one memo
// serves every formatter of the same settings (a grid's columns of one format, say), and a few values
// sharing a slot would otherwise push each other out frame after frame.
//
// Bounded in bytes too: a text longer than LongestText is never kept (a pattern may hold any literal),
// and one memo's texts hold at most TextBytes on the heap. A thread keeps the memos of its
// MemosPerThread setups used most recently, so the number formatters' memos of one thread hold at most
// MemosPerThread * (sizeof(TextMemo) + TextBytes), about 5.5 MiB; the date formatters' as much again
// (each of the 64 settings a thread's date cache holds has a memo of its own).

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::detail {

class TextMemo {
public:
    // Room for the values of a few screens of a grid whose columns share a format.
    static constexpr std::size_t Slots = 512;
    static constexpr std::size_t Ways = 4;
    static constexpr std::size_t Sets = Slots / Ways;
    // Values noted once, a few in each set by hash: one seen again while its note is still there is
    // kept.
    static constexpr std::size_t NotesPerSet = 3;
    // Numbers and dates make texts of a few dozen bytes; a longer one is made afresh each time.
    static constexpr std::size_t LongestText = 1024;
    // The heap bytes one memo's texts may hold (texts short enough to sit inside a string cost none).
    static constexpr std::size_t TextBytes = 64 * 1024;
    // The setups whose memos a thread keeps; the one used least recently gives way to a new one.
    static constexpr std::size_t MemosPerThread = 64;

    // What a text was made from: the kind of value and its bits (so -0.0 and 0.0, or the integer 5 and
    // the double 5, are kept apart).
    enum class Kind : std::uint8_t { Integer, Double, Date };
    struct Key {
        Kind kind;
        std::uint64_t bits;
    };
    static Key of(std::int64_t value) { return {Kind::Integer, static_cast<std::uint64_t>(value)}; }
    static Key of(double value) { return {Kind::Double, std::bit_cast<std::uint64_t>(value)}; }
    static Key ofDate(double seconds) { return {Kind::Date, std::bit_cast<std::uint64_t>(seconds)}; }

    enum class Look : std::uint8_t {
        Found,  // the kept text is appended
        Keep,   // none kept, but the value was seen lately: keep() the text made for it
        Note,   // none kept, and the value is only noted now
    };
    // `out` is untouched unless Found.
    Look look(std::string& out, Key key);
    // Does nothing for a text longer than LongestText, or one the memo has no bytes left for.
    void keep(Key key, std::string_view text);

    // The set a key's text goes to.
    static std::size_t setOf(Key key);

    TextMemo();
    TextMemo(const TextMemo&) = delete;
    TextMemo& operator=(const TextMemo&) = delete;

    // A number for a new setup of a formatter, never given to another one in this process: a setup
    // that goes away cannot leave its texts to a later one made at the same address.
    static std::uint64_t newSetup();
    // This thread's memo for the setup numbered `setup`, good until this thread asks for another
    // setup's memo (the memo of the setup asked for least recently gives way to a new setup's); null
    // once the thread's memos are gone (a text made while the thread ends is made afresh).
    static TextMemo* forSetup(std::uint64_t setup) {
        if (setup == t_lastSetup) return t_last;
        return forNewSetup(setup);
    }

private:
    friend struct TextMemoAccess;
    friend class ThreadMemos;

    static TextMemo* forNewSetup(std::uint64_t setup);
    // The memo this thread asked for last, and its setup's number.
    static constinit thread_local std::uint64_t t_lastSetup;
    static constinit thread_local TextMemo* t_last;

    // Forgets every text when the process's caches were reset since the last look.
    void settle() {
        if (_generation != resets.load(std::memory_order_relaxed)) forget();
    }
    void forget();
    // Forgets every text and note at once, whatever the memo holds: the memo then serves another
    // setup. The notes of an earlier epoch no longer match (a stale one would only cost a copy).
    void drop() {
        _floor = _clock;
        ++_epoch;
    }
    // The next time of use. Times only order the uses within a set; at the clock's end they are
    // renumbered, never cleared, so a kept key stays beside its own text.
    std::uint32_t tick() {
        if (_clock == UINT32_MAX) [[unlikely]]
            renumber();
        return ++_clock;
    }
    void renumber();

    static std::atomic<std::uint64_t> resets;

    std::uint64_t _generation = 0;
    std::uint32_t _clock = 0;
    // A way whose time of use is at most this is empty: dropping every text moves it up to the clock.
    std::uint32_t _floor = 0;
    // Mixed into the notes: dropping every note moves it on.
    std::uint32_t _epoch = 0;
    // The heap bytes the texts hold.
    std::size_t _bytes = 0;
    // A set's texts' keys, when each was last kept or found, and the notes that fall to the set, in
    // one line of memory: a look that misses reads that line alone.
    struct alignas(64) Set {
        std::array<std::uint64_t, Ways> bits{};
        std::array<std::uint32_t, Ways> used{};
        std::array<Kind, Ways> kinds{};
        std::array<std::uint32_t, NotesPerSet> notes{};
        // The way holding `key`'s text, else Ways.
        std::size_t find(Key key, std::uint32_t floor) const;
    };
    std::array<Set, Sets> _sets{};
    std::array<std::string, Slots> _texts;

    // Empties the way `way` of `set`, whose text is `slot`, and frees the text's bytes.
    void empty(Set& set, std::size_t way, std::string& slot);
};

}  // namespace plat::detail
