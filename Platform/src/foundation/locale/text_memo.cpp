#include "foundation/locale/text_memo.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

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

// What a string holds on the heap (nothing while its text fits inside it).
std::size_t heapBytes(const std::string& s) {
    static const std::size_t inside = std::string().capacity();
    return s.capacity() > inside ? s.capacity() + 1 : 0;
}

}  // namespace

TextMemo::TextMemo() : _generation(resets.load(std::memory_order_relaxed)) {
    static const ProcessCacheEntry entry([] { resets.fetch_add(1, std::memory_order_relaxed); });
}

std::size_t TextMemo::setOf(Key key) { return static_cast<std::size_t>(hashOf(key) >> 32) % Sets; }

void TextMemo::forget() {
    _generation = resets.load(std::memory_order_relaxed);
    drop();
}

void TextMemo::renumber() {
    // Each set's ways in the order of their uses, numbered from 1; an empty way stays empty.
    for (Set& set : _sets) {
        std::array<std::uint32_t, Ways> rank{};
        for (std::size_t way = 0; way < Ways; ++way) {
            if (set.used[way] <= _floor) continue;
            rank[way] = 1;
            for (std::size_t other = 0; other < Ways; ++other)
                rank[way] += set.used[other] > _floor && set.used[other] < set.used[way];
        }
        set.used = rank;
    }
    _floor = 0;
    _clock = Ways;
}

std::size_t TextMemo::Set::find(Key key, std::uint32_t floor) const {
    static_assert(sizeof(Set) == 64, "a set is one line of memory");
    for (std::size_t way = 0; way < Ways; ++way)
        if (used[way] > floor && bits[way] == key.bits && kinds[way] == key.kind) return way;
    return Ways;
}

TextMemo::Look TextMemo::look(std::string& out, Key key) {
    settle();
    const std::uint64_t h = hashOf(key);
    const std::size_t index = static_cast<std::size_t>(h >> 32) % Sets;
    Set& set = _sets[index];
    if (const std::size_t way = set.find(key, _floor); way < Ways) {
        set.used[way] = tick();
        out += _texts[index * Ways + way];
        return Look::Found;
    }
    // A note is the low half of the key's hash mixed with the epoch (never 0: the empty note), in the
    // place of the set that its bits pick.
    const auto note = static_cast<std::uint32_t>(h ^ _epoch * 0x9E3779B97F4A7C15ull) | 1;
    std::uint32_t& noted = set.notes[(note >> 1) % NotesPerSet];
    if (noted == note) return Look::Keep;
    noted = note;
    return Look::Note;
}

void TextMemo::keep(Key key, std::string_view text) {
    settle();
    const std::size_t index = setOf(key);
    Set& set = _sets[index];
    const std::uint32_t now = tick();  // before the set is read: the clock's end renumbers it
    std::size_t way = set.find(key, _floor);
    if (way == Ways) {
        // An empty way of the set, else the one used least recently.
        way = 0;
        for (std::size_t w = 1; w < Ways; ++w)
            if (set.used[w] < set.used[way]) way = w;
    }
    std::string& slot = _texts[index * Ways + way];
    if (text.size() > LongestText) return empty(set, way, slot);
    if (text.size() <= slot.capacity() && slot.capacity() <= 2 * std::max(text.size(), std::size_t{32})) {
        slot.assign(text);  // the slot's storage fits: its bytes stay as they were counted
    } else {
        // A storage of the text's own size: no long buffer outlives the text it was made for.
        std::string fresh(text);
        if (_bytes - heapBytes(slot) + heapBytes(fresh) > TextBytes) return empty(set, way, slot);
        _bytes = _bytes - heapBytes(slot) + heapBytes(fresh);
        slot.swap(fresh);
    }
    set.bits[way] = key.bits;
    set.used[way] = now;
    set.kinds[way] = key.kind;
}

void TextMemo::empty(Set& set, std::size_t way, std::string& slot) {
    // Not kept, and the way emptied: the key's earlier text is not its latest, and the bytes the way's
    // text held are free for the next text.
    set.used[way] = 0;
    _bytes -= heapBytes(slot);
    std::string().swap(slot);
}

std::uint64_t TextMemo::newSetup() {
    static std::atomic<std::uint64_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A thread's memos, one for each of the setups it asked for most recently. A new setup takes the memo
// of the setup asked for least recently, emptied at once: a thread that goes round more setups than
// it keeps pays a look-up and a move in a list on each change of setup, never the emptying of every
// memo.
class ThreadMemos {
public:
    ThreadMemos() { _bySetup.reserve(TextMemo::MemosPerThread); }
    ~ThreadMemos() {
        memosGone = true;
        TextMemo::t_last = nullptr;
        TextMemo::t_lastSetup = 0;
    }

    TextMemo* forSetup(std::uint64_t setup) {
        std::size_t at;
        if (const auto it = _bySetup.find(setup); it != _bySetup.end()) {
            at = it->second;
            unlink(at);
        } else if (_held.size() < TextMemo::MemosPerThread) {
            at = _held.size();
            _held.push_back({std::make_unique<TextMemo>(), setup});
            _bySetup.emplace(setup, at);
        } else {
            at = _oldest;
            unlink(at);
            // The node moves to the new setup's number: no allocation on the way.
            auto node = _bySetup.extract(_held[at].setup);
            node.key() = setup;
            _bySetup.insert(std::move(node));
            _held[at].setup = setup;
            _held[at].memo->drop();
        }
        pushNewest(at);
        return _held[at].memo.get();
    }

private:
    static constexpr std::size_t None = TextMemo::MemosPerThread;
    struct Held {
        std::unique_ptr<TextMemo> memo;
        std::uint64_t setup;
        // The neighbours in the order of use: toward the newer and toward the older.
        std::size_t newer = None, older = None;
    };

    void unlink(std::size_t at) {
        Held& h = _held[at];
        (h.newer == None ? _newest : _held[h.newer].older) = h.older;
        (h.older == None ? _oldest : _held[h.older].newer) = h.newer;
        h.newer = h.older = None;
    }
    void pushNewest(std::size_t at) {
        _held[at].older = _newest;
        if (_newest != None) _held[_newest].newer = at;
        _newest = at;
        if (_oldest == None) _oldest = at;
    }

    std::vector<Held> _held;
    std::unordered_map<std::uint64_t, std::size_t> _bySetup;
    std::size_t _newest = None, _oldest = None;
};

TextMemo* TextMemo::forNewSetup(std::uint64_t setup) {
    if (memosGone) return nullptr;
    thread_local ThreadMemos memos;
    t_last = memos.forSetup(setup);
    t_lastSetup = setup;
    return t_last;
}

}  // namespace plat::detail
