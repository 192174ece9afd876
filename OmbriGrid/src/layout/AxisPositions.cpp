/*
 * Keeps every item's size along one axis in a list of chunks, with two binary indexed trees over
 * those chunks: one of item counts and one of size sums. Reads and edits start with locate or a
 * tree descent to find a chunk, then work inside that chunk. Afterwards the trees are either
 * patched with add, or renumbered and rebuilt by rebuildIndex when chunks were added, dropped,
 * split or merged. Each anchored GridRowCol holds a chunk pointer and an offset, and every edit
 * updates these together with the chunk's anchors list. A uniform chunk keeps one size and a count
 * until ownSizes expands it into one size per item.
 */
#include "layout/AxisPositions.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "OmbriGrid/GridRowCol.h"

namespace kivo::detail {

namespace {
// Isolates the lowest set bit by two's-complement negation in unsigned arithmetic, e.g. 12 (1100)
// gives 4 (100); 0 gives 0.
std::size_t lowBit(std::size_t i) { return i & (~i + 1); }
}  // namespace

// ---- AxisChunk ----

std::int64_t AxisChunk::sumOf(std::size_t from, std::size_t to) const {
    // A uniform chunk needs no memory read: 3 items of 20 give 60, and the count is widened to 64
    // bits before multiplying.
    if (uniformCount > 0) return static_cast<std::int64_t>(to - from) * uniformSize;
    return std::accumulate(sizes.begin() + static_cast<std::ptrdiff_t>(from), sizes.begin() + static_cast<std::ptrdiff_t>(to),
                           std::int64_t{0});
}

// Writers must go through here before touching sizes. Expanding keeps the same values, so sum
// stays right, and setting uniformCount to 0 makes sizes the source of truth from then on.
std::vector<std::int32_t>& AxisChunk::ownSizes() {
    if (uniformCount > 0) {
        sizes.assign(uniformCount, uniformSize);
        uniformCount = 0;
    }
    return sizes;
}

// ---- RunningSums ----

void RunningSums::add(std::size_t index, std::int64_t delta) {
    // Value `index` lives at tree slot index + 1. Climbing by lowBit visits each node whose range
    // covers that slot, e.g. with 8 values add(2) touches slots 3, 4 and 8.
    for (std::size_t i = index + 1; i < _tree.size(); i += lowBit(i)) _tree[i] += delta;
}

// Slot `index` covers values up to index - 1, so descending by lowBit sums exactly the values
// before `index`. For example, prefix(6) adds slot 6 (values 4 and 5) and slot 4 (values 0 to 3).
// Clamping makes any index past the end yield the full sum.
std::int64_t RunningSums::prefix(std::size_t index) const {
    if (_tree.empty()) return 0;
    if (index > _tree.size() - 1) index = _tree.size() - 1;
    std::int64_t sum = 0;
    for (std::size_t i = index; i > 0; i -= lowBit(i)) sum += _tree[i];
    return sum;
}

// Descends from the highest power of two that fits, taking a whole node whenever the running sum
// stays within `limit`. This works only because values are non-negative, so prefix sums never
// fall. For values 3, 5, 2 and limit 7: slot 2 holds 8, which is too much, and slot 1 holds 3,
// which fits, so the result is {1, 3}.
std::pair<std::size_t, std::int64_t> RunningSums::longestPrefixAtMost(std::int64_t limit) const {
    const std::size_t n = _tree.empty() ? 0 : _tree.size() - 1;
    std::size_t step = 1;
    while (step * 2 <= n) step *= 2;
    std::size_t at = 0;
    std::int64_t sum = 0;
    for (; step > 0 && n > 0; step /= 2) {
        const std::size_t next = at + step;
        if (next <= n && sum + _tree[next] <= limit) {
            at = next;
            sum += _tree[next];
        }
    }
    return {at, sum};
}

// ---- AxisPositions ----

AxisPositions::~AxisPositions() { clear(); }

// Nulls each anchored item's chunk pointer before the chunks are freed. The trees are left stale
// here, so assign and assignUniform follow with rebuildIndex.
void AxisPositions::clear() {
    for (const auto& chunk : _chunks)
        for (GridRowCol* item : chunk->anchors) item->chunkSlot({}) = nullptr;
    _chunks.clear();
    _count = 0;
    _total = 0;
}

// For 1000 items, pieceCount gives 3 chunks of 334, 333 and 333, each uniform, so no per-item
// memory is used. A count of 0 makes no chunks.
void AxisPositions::assignUniform(std::size_t count, std::int32_t size) {
    clear();
    size = clampSize(size);
    const std::size_t pieces = pieceCount(count);
    _chunks.reserve(pieces);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        auto chunk = newChunk();
        const std::size_t n = pieceLength(count, pieces, piece);
        chunk->uniformCount = n;
        chunk->uniformSize = size;
        chunk->sum = static_cast<std::int64_t>(n) * size;
        _total += chunk->sum;
        _chunks.push_back(std::move(chunk));
    }
    _count = count;
    rebuildIndex();
}

// The back pointer lets indexOf tell items anchored in this object from items anchored elsewhere.
std::unique_ptr<AxisChunk> AxisPositions::newChunk() const {
    auto chunk = std::make_unique<AxisChunk>();
    chunk->positions = this;
    return chunk;
}

// The slot must already exist as a per-item 0 (openAt inserts zeros after ownSizes, fill resizes),
// so adding the size to both sums is exact. An anchor is released first so that it sits in one
// chunk's list only.
void AxisPositions::put(AxisChunk& chunk, std::size_t offset, const Entry& entry) {
    const std::int32_t size = clampSize(entry.size);
    chunk.sizes[offset] = size;
    chunk.sum += size;
    _total += size;
    if (entry.anchor) {
        release(*entry.anchor);
        entry.anchor->chunkSlot({}) = &chunk;
        entry.anchor->offsetSlot({}) = offset;
        chunk.anchors.push_back(entry.anchor);
    }
}

// Ordinals must match list positions because indexOf feeds them to _counts.prefix. Both builds are
// linear in the chunk count.
void AxisPositions::rebuildIndex() {
    for (std::size_t i = 0; i < _chunks.size(); ++i) _chunks[i]->ordinal = i;
    _counts.build(_chunks.size(), [&](std::size_t i) { return static_cast<std::int64_t>(_chunks[i]->length()); });
    _sums.build(_chunks.size(), [&](std::size_t i) { return _chunks[i]->sum; });
}

std::pair<std::size_t, std::size_t> AxisPositions::locate(std::size_t index) const {
    // Chunks are never empty, so the longest run of chunks ending at or before `index` stops right
    // before the chunk that holds it.
    const auto [chunk, before] = _counts.longestPrefixAtMost(static_cast<std::int64_t>(index));
    // With chunks of 300 and 300, index 450 gives {1, 300}, so offset 150. Index 300 lands on
    // chunk 1, offset 0.
    return {chunk, index - static_cast<std::size_t>(before)};
}

// Appending (index == count()) goes to the end of the last chunk. Otherwise the new items go
// before the item now at `index`. The chunk sum and both trees are left for settleInsert, so
// locate must not run before settleInsert; _count is raised now.
std::pair<std::size_t, std::size_t> AxisPositions::openAt(std::size_t index, std::size_t count) {
    if (_chunks.empty()) {
        _chunks.push_back(newChunk());
        rebuildIndex();
    }
    std::size_t chunk = _chunks.size() - 1;
    std::size_t offset = _chunks.back()->length();
    if (index < _count) std::tie(chunk, offset) = locate(index);
    AxisChunk& c = *_chunks[chunk];
    auto& sizes = c.ownSizes();
    sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(offset), count, 0);
    for (GridRowCol* item : c.anchors)
        if (item->offsetSlot({}) >= offset) item->offsetSlot({}) += count;
    _count += count;
    return {chunk, offset};
}

// sumBefore was read before put, so c.sum - sumBefore is the sum of the new sizes. A chunk of 500
// that takes 20 more reaches 520 > ChunkMax and is recut into two chunks of 260, with a full index
// rebuild instead of the two adds.
void AxisPositions::settleInsert(std::size_t chunk, std::size_t count, std::int64_t sumBefore) {
    const AxisChunk& c = *_chunks[chunk];
    if (c.length() > ChunkMax) {
        recut(chunk, 1);
        return;
    }
    _counts.add(chunk, static_cast<std::int64_t>(count));
    _sums.add(chunk, c.sum - sumBefore);
}

// The joined run always comes out as per-item sizes, even from uniform chunks. Between the erase
// and the anchor loop, gathered anchors still point at freed chunks, so they must all be
// reassigned before anything reads them.
void AxisPositions::recut(std::size_t first, std::size_t n) {
    std::vector<std::int32_t> sizes;
    std::vector<GridRowCol*> anchors;
    for (std::size_t i = first; i < first + n; ++i) {
        AxisChunk& c = *_chunks[i];
        // Offsets become offsets into the joined run for now.
        for (GridRowCol* item : c.anchors) {
            item->offsetSlot({}) += sizes.size();
            anchors.push_back(item);
        }
        if (c.uniformCount > 0)
            sizes.insert(sizes.end(), c.uniformCount, c.uniformSize);
        else
            sizes.insert(sizes.end(), c.sizes.begin(), c.sizes.end());
    }
    _chunks.erase(_chunks.begin() + static_cast<std::ptrdiff_t>(first), _chunks.begin() + static_cast<std::ptrdiff_t>(first + n));
    const std::size_t total = sizes.size();
    const std::size_t pieces = (total + ChunkFill - 1) / ChunkFill;
    // Piece p starts at starts[p]; the pieces differ by one item at most.
    std::vector<std::size_t> starts(pieces + 1, 0);
    // For 769 items: 3 pieces of 257, 256 and 256, so starts are 0, 257, 513, 769.
    for (std::size_t p = 0; p < pieces; ++p) starts[p + 1] = starts[p] + total / pieces + (p < total % pieces ? 1 : 0);
    std::vector<std::unique_ptr<AxisChunk>> made;
    for (std::size_t p = 0; p < pieces; ++p) {
        auto chunk = newChunk();
        chunk->sizes.assign(sizes.begin() + static_cast<std::ptrdiff_t>(starts[p]),
                            sizes.begin() + static_cast<std::ptrdiff_t>(starts[p + 1]));
        chunk->sum = chunk->sumOf(0, chunk->sizes.size());
        made.push_back(std::move(chunk));
    }
    for (GridRowCol* item : anchors) {
        // upper_bound finds the first start beyond the offset, and one step back is the piece that
        // holds it. Offset 257 with starts 0, 257, 513 lands in piece 1 at offset 0.
        const auto p =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), item->offsetSlot({})) - starts.begin()) - 1;
        item->chunkSlot({}) = made[p].get();
        item->offsetSlot({}) -= starts[p];
        made[p]->anchors.push_back(item);
    }
    _chunks.insert(_chunks.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    rebuildIndex();
}

// Does nothing if the index is out of range, if there is a single chunk, or if the chunk is large
// enough. Otherwise it joins with the next chunk, or the previous one when it is last. 100 + 200
// items give one chunk of 300; 100 + 384 give two of 242.
void AxisPositions::mendSmall(std::size_t chunk) {
    if (chunk >= _chunks.size() || _chunks.size() < 2 || _chunks[chunk]->length() >= ChunkMin) return;
    recut(chunk + 1 < _chunks.size() ? chunk : chunk - 1, 2);
}

// Walks forward from the located chunk, taking at most the rest of each chunk. A uniform chunk
// loses items by lowering its count, since all its sizes are equal.
void AxisPositions::erase(std::size_t index, std::size_t count) {
    if (index >= _count || count == 0) return;
    count = std::min(count, _count - index);
    const std::size_t erased = count;
    auto [chunk, offset] = locate(index);
    const std::size_t first = chunk;
    std::size_t touched = 0;
    bool dropped = false;
    std::int64_t gone = 0;
    while (count > 0) {
        AxisChunk& c = *_chunks[chunk];
        const std::size_t m = std::min(count, c.length() - offset);
        const std::int64_t removed = c.sumOf(offset, offset + m);
        c.sum -= removed;
        gone += removed;
        if (c.uniformCount > 0)
            c.uniformCount -= m;
        else
            c.sizes.erase(c.sizes.begin() + static_cast<std::ptrdiff_t>(offset),
                          c.sizes.begin() + static_cast<std::ptrdiff_t>(offset + m));
        // unlink moves the last anchor into slot i, so i is not advanced after unlinking: the
        // moved-in anchor still needs checking.
        for (std::size_t i = 0; i < c.anchors.size();) {
            GridRowCol* item = c.anchors[i];
            if (item->offsetSlot({}) >= offset + m) {
                item->offsetSlot({}) -= m;
                ++i;
            } else if (item->offsetSlot({}) >= offset) {
                unlink(c, i);
            } else {
                ++i;
            }
        }
        _count -= m;
        count -= m;
        ++touched;
        // Erasing an emptied chunk leaves `chunk` naming the next one, so the index is advanced
        // only when the chunk stays.
        if (c.length() == 0) {
            _chunks.erase(_chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
            dropped = true;
        } else {
            ++chunk;
        }
        offset = 0;
    }
    _total -= gone;
    if (touched == 1 && !dropped) {
        // Within one chunk: both trees take the change in a logarithm.
        _counts.add(first, -static_cast<std::int64_t>(erased));
        _sums.add(first, -gone);
    } else {
        rebuildIndex();
    }
    // At most the first and the last chunk touched are left partly erased, and now stand side by side.
    if (touched > 1) mendSmall(first + 1);
    mendSmall(first);
}

bool AxisPositions::allUnanchoredOfSize(std::int32_t size) const {
    // A quick reject on the total: 3 items of 20 must sum to 60. An empty axis passes.
    if (_total != static_cast<std::int64_t>(_count) * size) return false;
    for (const auto& chunk : _chunks) {
        if (!chunk->anchors.empty()) return false;
        if (chunk->uniformCount > 0 && chunk->uniformSize != size) return false;
        for (const std::int32_t s : chunk->sizes)
            if (s != size) return false;
    }
    return true;
}

std::int32_t AxisPositions::sizeAt(std::size_t index) const {
    // Out-of-range indexes read as 0.
    if (index >= _count) return 0;
    const auto [chunk, offset] = locate(index);
    return _chunks[chunk]->at(offset);
}

void AxisPositions::set(std::size_t index, std::int32_t size) {
    if (index >= _count) return;
    size = clampSize(size);
    const auto [chunk, offset] = locate(index);
    AxisChunk& c = *_chunks[chunk];
    const std::int64_t delta = static_cast<std::int64_t>(size) - c.at(offset);
    // Equal sizes return before ownSizes, so a uniform chunk is expanded only on a real change.
    // Counts do not change, so only _sums is patched.
    if (delta == 0) return;
    c.ownSizes()[offset] = size;
    c.sum += delta;
    _total += delta;
    _sums.add(chunk, delta);
}

std::int64_t AxisPositions::prefix(std::size_t index) const {
    if (index >= _count) return _total;
    const auto [chunk, offset] = locate(index);
    // Whole chunks before the item, plus the items before it in its chunk. With a first chunk of
    // sum 1000 and items of 20, index 10 of chunk 1 gives 1000 + 200 = 1200.
    return _sums.prefix(chunk) + _chunks[chunk]->sumOf(0, offset);
}

std::size_t AxisPositions::find(std::int64_t p) const {
    // An empty axis gives 0, and a negative p on a non-empty axis maps to the first item.
    if (_count == 0 || p < 0) return p < 0 && _count > 0 ? 0 : _count;
    // The longest run of whole chunks whose sum stays at or below p, then the longest run of items in
    // the next chunk: the item after them is the first one that reaches past p (a size-0 item never does).
    const auto [chunk, before] = _sums.longestPrefixAtMost(p);
    // All chunk sums together stay at or below p, so p is at or past the total.
    if (chunk >= _chunks.size()) return _count;
    const AxisChunk& c = *_chunks[chunk];
    std::size_t at = 0;
    // Whole items that fit in p - before: size 20 with 45 left gives 2, and item 2 spans [40, 60),
    // which holds p.
    if (c.uniformCount > 0) {
        // Items of size 0 hold nothing: p lies past all of them.
        at = c.uniformSize == 0 ? c.uniformCount
                                : std::min(c.uniformCount, static_cast<std::size_t>((p - before) / c.uniformSize));
    } else {
        std::int64_t sum = before;
        while (at < c.sizes.size() && sum + c.sizes[at] <= p) sum += c.sizes[at++];
    }
    // Turns the chunk-local position into a global index by adding the items of all earlier
    // chunks.
    return static_cast<std::size_t>(_counts.prefix(chunk)) + at;
}

void AxisPositions::anchor(GridRowCol& item, std::size_t index) {
    if (index >= _count) return;
    const auto [chunk, offset] = locate(index);
    release(item);
    // One item to a place: any other anchored there was replaced.
    AxisChunk& c = *_chunks[chunk];
    // Unlinking swaps the last anchor into slot i, so i stays put after an unlink.
    for (std::size_t i = 0; i < c.anchors.size();)
        if (c.anchors[i]->offsetSlot({}) == offset)
            unlink(c, i);
        else
            ++i;
    item.chunkSlot({}) = &c;
    item.offsetSlot({}) = offset;
    c.anchors.push_back(&item);
}

// Removal in constant time by swap, which is why anchors keep no order. The item's offset is left
// as is and ignored while its chunk pointer is null.
void AxisPositions::unlink(AxisChunk& chunk, std::size_t i) {
    chunk.anchors[i]->chunkSlot({}) = nullptr;
    chunk.anchors[i] = chunk.anchors.back();
    chunk.anchors.pop_back();
}

// Static because it needs only the item's own chunk pointer. The search is linear in that one
// chunk's anchors.
void AxisPositions::release(GridRowCol& item) {
    if (!item.chunkSlot({})) return;
    auto& anchors = item.chunkSlot({})->anchors;
    if (auto it = std::find(anchors.begin(), anchors.end(), &item); it != anchors.end())
        unlink(*item.chunkSlot({}), static_cast<std::size_t>(it - anchors.begin()));
    item.chunkSlot({}) = nullptr;
}

std::int64_t AxisPositions::indexOf(const GridRowCol& item) const {
    if (!item.chunkSlot({}) || item.chunkSlot({})->positions != this) return -1;
    // Relies on ordinal being current, which rebuildIndex keeps after every change to the chunk
    // list.
    return _counts.prefix(item.chunkSlot({})->ordinal) + static_cast<std::int64_t>(item.offsetSlot({}));
}

std::size_t AxisPositions::bytes() const {
    // Counts capacities rather than sizes; a uniform chunk usually adds only its struct.
    std::size_t bytes = _chunks.capacity() * sizeof(_chunks[0]) + _counts.bytes() + _sums.bytes();
    for (const auto& c : _chunks)
        bytes += sizeof(AxisChunk) + c->sizes.capacity() * sizeof(std::int32_t) + c->anchors.capacity() * sizeof(GridRowCol*);
    return bytes;
}

}  // namespace kivo::detail
