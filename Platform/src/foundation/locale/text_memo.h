#pragma once
// Private to the formatters: the texts one setup of a formatter (its style, digits, pattern, locale,
// zone: everything its text depends on) made for its latest values. A grid formats every cell it draws
// and scrolling back shows the same values again; ICU's formatting costs many times finding the text
// here. Each memo belongs to one setup, so a changed setting finds another memo, never a stale text.
// A reset of the process's caches forgets every text, whichever setup kept it.
//
// Bounded: a fixed number of slots in small sets; a value goes to the set its key hashes to, in place
// of the text there that was used least recently. Sets rather than single slots because one memo
// serves every formatter of the same settings (a grid's columns of one format, say), and a few values
// sharing a slot would otherwise push each other out frame after frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace plat::detail {

class TextMemo {
public:
    static constexpr std::size_t Slots = 128;
    static constexpr std::size_t Ways = 4;
    static constexpr std::size_t Sets = Slots / Ways;

    // What a text was made from: the kind of value and its bits (so -0.0 and 0.0, or the integer 5 and
    // the double 5, are kept apart).
    enum class Kind : std::uint8_t { Integer, Double, Date };
    struct Key {
        Kind kind;
        std::uint64_t bits;
    };
    static Key of(std::int64_t value);
    static Key of(double value);
    static Key ofDate(double seconds);

    // Appends the text kept for `key` to `out`; false, and `out` untouched, when none is kept.
    bool appendTo(std::string& out, Key key);
    void keep(Key key, std::string_view text);

    // The set a key's text goes to.
    static std::size_t setOf(Key key);

private:
    struct Slot {
        std::uint64_t used = 0;  // when it was last kept or found; 0: empty
        Kind kind{};
        std::uint64_t bits = 0;
        std::string text;
    };
    // Forgets every text when the process's caches were reset since the last look.
    void settle();
    Slot* find(Key key);

    std::uint64_t _generation = 0;
    std::uint64_t _clock = 0;
    std::array<Slot, Slots> _slots{};
};

// A memo that threads share (the number formatters' setups are shared by the whole process): one
// lock per look, none held while a text is made.
class SharedTextMemo {
public:
    bool appendTo(std::string& out, TextMemo::Key key) {
        std::lock_guard lock(_mutex);
        return _memo.appendTo(out, key);
    }
    void keep(TextMemo::Key key, std::string_view text) {
        std::lock_guard lock(_mutex);
        _memo.keep(key, text);
    }

private:
    std::mutex _mutex;
    TextMemo _memo;
};

}  // namespace plat::detail
