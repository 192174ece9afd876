/*
 * Keeps each item's display text and its folded form, with every folded text stored end to end in
 * one buffer that the spans index into. rebuild reads all items afresh. splice reads only the
 * added items, overwrites the slots both lists share, and appends the new folded text at the
 * buffer's end, so the buffer can hold dead text and lose item order. pack restores item order and
 * drops dead text. matching packs before it searches, and splice packs once dead text outweighs
 * live text plus an allowance.
 */
#include "autocomplete/ItemTexts.h"

#include <algorithm>

#include "KivoCore/KivoReflector.h"

namespace kivo::detail {

ItemTexts::Read ItemTexts::read(const plat::Value& item, const std::optional<std::string>& path,
                                const plat::TextFolder& folder) const {
    // An absent or empty path gives a nil value, so every item then reads as having no display
    // value.
    const plat::Value value = path && !path->empty() ? KivoReflector::getValue(item, *path) : plat::Value();
    // Such an item gets the shared empty text object, hasValue false and no folded text, so it
    // takes no room in the buffer.
    if (value.isNil()) return {_empty, false, {}};
    std::string text = value.description();
    std::u16string folded = folder.fold(text);
    return {plat::StringObject(std::move(text)), true, std::move(folded)};
}

void ItemTexts::rebuild(const plat::Array& items, const std::optional<std::string>& path, const plat::TextFolder& folder) {
    _texts.clear();
    _hasValue.clear();
    _folded.clear();
    _spans.clear();
    _texts.reserve(items.size());
    _hasValue.reserve(items.size());
    _spans.reserve(items.size());
    _liveLength = 0;
    for (const plat::Value& item : items) {
        Read one = read(item, path, folder);
        // The span is taken before appending, so its start is the buffer's length so far; folded
        // texts of length 5 and 6 give spans {0,5} and {5,6}.
        _spans.push_back({_folded.size(), one.folded.size()});
        _folded += one.folded;
        _liveLength += one.folded.size();
        _texts.push_back(std::move(one.text));
        _hasValue.push_back(one.hasValue);
    }
    // Appending in item order leaves the buffer packed with no dead text, so `_liveLength` equals
    // its length.
    _packed = true;
    _valid = true;
}

void ItemTexts::splice(std::size_t at, std::size_t removed, const plat::Array& added, const std::optional<std::string>& path,
                       const plat::TextFolder& folder) {
    // The second test is written as a subtraction so that at + removed cannot overflow; a range
    // beyond the items changes nothing.
    if (at > _texts.size() || removed > _texts.size() - at) return;
    std::vector<Read> reads;
    reads.reserve(added.size());
    for (const plat::Value& item : added) reads.push_back(read(item, path, folder));
    // The items both lists share are overwritten in place; only the difference moves the later ones.
    const auto offset = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
    const std::size_t common = std::min(removed, reads.size());
    // The outgoing items' lengths leave the live total here, while their text stays in the buffer
    // as dead text.
    for (std::size_t k = at; k < at + removed; ++k) _liveLength -= _spans[k].length;
    // Removing 3 and adding 1 at index 2 keeps slot 2 and erases slots 3 and 4; removing 1 and
    // adding 3 keeps slot 2 and inserts two empty slots at 3, which the loop below fills.
    if (removed > common) {
        const std::size_t from = at + common, to = at + removed;
        _texts.erase(_texts.begin() + offset(from), _texts.begin() + offset(to));
        _hasValue.erase(_hasValue.begin() + offset(from), _hasValue.begin() + offset(to));
        _spans.erase(_spans.begin() + offset(from), _spans.begin() + offset(to));
    } else if (reads.size() > common) {
        const std::size_t more = reads.size() - common, from = at + common;
        _texts.insert(_texts.begin() + offset(from), more, plat::StringObject());
        _hasValue.insert(_hasValue.begin() + offset(from), more, false);
        _spans.insert(_spans.begin() + offset(from), more, Span{});
    }
    // Removed texts stay in `_folded` until the next search packs it.
    if (removed > 0 || at < _texts.size() - reads.size()) _packed = false;
    for (std::size_t k = 0; k < reads.size(); ++k) {
        _spans[at + k] = {_folded.size(), reads[k].folded.size()};
        _folded += reads[k].folded;
        _liveLength += reads[k].folded.size();
        _texts[at + k] = std::move(reads[k].text);
        _hasValue[at + k] = reads[k].hasValue;
    }
    // Texts of items that went are dropped once they outweigh the rest.
    if (_folded.size() > 2 * _liveLength + GarbageAllowance) pack();
}

// pack is const but rewrites the mutable buffer and spans; a buffer that is already packed returns
// at once.
void ItemTexts::pack() const {
    if (_packed) return;
    std::u16string packed;
    std::size_t total = 0;
    for (const Span& span : _spans) total += span.length;
    packed.reserve(total);
    // Copying in span order lays the texts out in item order and leaves out any dead text that no
    // span covers.
    for (Span& span : _spans) {
        const std::size_t start = packed.size();
        packed.append(_folded, span.start, span.length);
        span.start = start;
    }
    _folded = std::move(packed);
    _packed = true;
}

const plat::StringObject& ItemTexts::text(std::size_t index) const { return index < _texts.size() ? _texts[index] : _empty; }

// A span locates the item's text whether or not the buffer is packed.
std::u16string_view ItemTexts::folded(std::size_t index) const {
    if (index >= _texts.size()) return {};
    return std::u16string_view(_folded).substr(_spans[index].start, _spans[index].length);
}

std::vector<std::uint64_t> ItemTexts::matching(std::u16string_view foldedPattern) const {
    std::vector<std::uint64_t> found;
    // An empty pattern matches every item that has a display value, with no packing or searching.
    if (foldedPattern.empty()) {
        for (std::size_t i = 0; i < _texts.size(); ++i)
            if (_hasValue[i]) found.push_back(i);
        return found;
    }
    // Packing first makes the scan read the buffer front to back in item order.
    pack();
    // The pattern is made ready once; each item's text is then read once, whatever the pattern's
    // length, and a hit counts on whole characters as the folder's own search counts it.
    const plat::FoldedSearch search(foldedPattern);
    for (std::size_t i = 0; i < _texts.size(); ++i)
        if (_hasValue[i] && search.isIn(folded(i))) found.push_back(i);
    return found;
}

}  // namespace kivo::detail
