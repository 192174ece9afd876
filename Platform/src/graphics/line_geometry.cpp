#include "graphics/line_geometry.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "graphics/font_lock.h"
#include "graphics/pango_text.h"

namespace plat::detail {

namespace {

// Marks that set a piece's paragraph direction without showing.
constexpr std::string_view LeftToRightMark = "\u200E", RightToLeftMark = "\u200F";
// Characters kept on either side of a drawn piece beyond what shows, so that those that show are
// shaped (joined, kerned) as in the whole line.
constexpr std::size_t SliceMarginChars = 8;

}  // namespace

LineGeometry::LineGeometry(std::string_view text, const Font& font) : _font(font), _before(text.size() + 1, 0.0) {
    if (text.empty() || !font.hasUsableSize()) return;
    FontLock lock;
    PangoLayout* layout = newLayout(threadMeasureContext(), AttributedString(std::string(text), font, Color::black()),
                                    std::numeric_limits<double>::infinity(), {});
    const char* laidOut = pango_layout_get_text(layout);
    // Mended broken UTF-8 moves bytes: then no offset of the laid-out text is one of ours.
    if (std::strlen(laidOut) != text.size()) {
        g_object_unref(layout);
        return;
    }
    // Each glyph's advance goes to the byte where its cluster starts: an offset inside a cluster
    // counts it whole.
    std::vector<std::int64_t> advance(text.size(), 0);
    bool anyRightToLeft = false;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            if (run->item->analysis.level % 2) anyRightToLeft = true;
            const PangoGlyphString* glyphs = run->glyphs;
            for (int i = 0; i < glyphs->num_glyphs; ++i) {
                const auto at = static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[i]);
                if (at < advance.size()) advance[at] += glyphs->glyphs[i].geometry.width;
            }
        }
    }
    std::int64_t sum = 0;
    for (std::size_t b = 0; b < text.size(); ++b) {
        _before[b] = static_cast<double>(sum) / PANGO_SCALE;
        sum += advance[b];
    }
    _before[text.size()] = static_cast<double>(sum) / PANGO_SCALE;
    if (!anyRightToLeft) {
        g_object_unref(layout);
        return;
    }
    if (GSList* first = pango_layout_get_lines_readonly(layout))
        _rightToLeft = static_cast<PangoLayoutLine*>(first->data)->resolved_dir == PANGO_DIRECTION_RTL;

    // Runs come in visual order, left to right; a run's characters share one direction, so they stand
    // in their logical order or its reverse. A cluster's width is shared evenly by its characters.
    _charOfByte.assign(text.size() + 1, 0);
    std::vector<int> widths;
    std::int64_t x = 0;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            const PangoItem* item = run->item;
            const bool rtl = item->analysis.level % 2;
            widths.assign(static_cast<std::size_t>(item->num_chars), 0);
            pango_glyph_item_get_logical_widths(run, laidOut, widths.data());
            std::int64_t runWidth = 0;
            for (const int w : widths) runWidth += w;
            std::int64_t edge = rtl ? x + runWidth : x;  // the leading edge of the next character
            const char* p = laidOut + item->offset;
            for (const int w : widths) {
                const char* next = g_utf8_next_char(p);
                Char c;
                c.byte = static_cast<std::size_t>(p - laidOut);
                c.end = static_cast<std::size_t>(next - laidOut);
                c.rightToLeft = rtl;
                const std::int64_t other = rtl ? edge - w : edge + w;
                c.left = static_cast<double>(std::min(edge, other)) / PANGO_SCALE;
                c.right = static_cast<double>(std::max(edge, other)) / PANGO_SCALE;
                edge = other;
                _chars.push_back(c);
                p = next;
            }
            // Within a right-to-left run the characters were met right to left.
            if (rtl) std::reverse(_chars.end() - static_cast<std::ptrdiff_t>(widths.size()), _chars.end());
            x += runWidth;
        }
    }
    g_object_unref(layout);
    // Bytes no run holds (none on one line) belong to the character before them.
    std::vector<bool> held(text.size() + 1, false);
    for (std::size_t i = 0; i < _chars.size(); ++i)
        for (std::size_t b = _chars[i].byte; b < _chars[i].end && b < text.size(); ++b) {
            _charOfByte[b] = static_cast<std::uint32_t>(i);
            held[b] = true;
        }
    for (std::size_t b = 1; b <= text.size(); ++b)
        if (!held[b]) _charOfByte[b] = _charOfByte[b - 1];
    placeCarets(text.size());
}

double LineGeometry::edgeX(std::size_t edge) const {
    return edge < _chars.size() ? _chars[edge].left : _chars.back().right;
}

std::size_t LineGeometry::strongEdge(std::size_t byte) const {
    const std::size_t size = _charOfByte.size() - 1, last = _chars.size();
    const std::size_t start = _rightToLeft ? last : 0, end = _rightToLeft ? 0 : last;
    // Beside the character before when it runs the paragraph's way, otherwise beside the one after
    // (the paragraph's end past the last one): where a character of the paragraph's direction
    // typed there would stand.
    if (byte == 0) return start;
    const std::uint32_t before = _charOfByte[byte - 1];
    if (_chars[before].rightToLeft == _rightToLeft) return _rightToLeft ? before : before + 1;
    if (byte >= size) return end;
    const std::uint32_t after = _charOfByte[byte];
    return _chars[after].rightToLeft ? after + 1 : after;
}

void LineGeometry::placeCarets(std::size_t size) {
    // Positions are the characters' first bytes and the end, in the text's order.
    std::vector<std::size_t> starts;
    starts.reserve(_chars.size() + 1);
    for (std::size_t b = 0; b < size; ++b)
        if (_chars[_charOfByte[b]].byte == b) starts.push_back(b);
    starts.push_back(size);
    std::vector<std::size_t> edge(starts.size());
    for (std::size_t p = 0; p < starts.size(); ++p) edge[p] = strongEdge(starts[p]);

    // Edge k is the left side of the k-th character on the screen (the last one the line's right
    // end). A position stands at one of two edges: the trailing side of the character before it and
    // the leading side of the one after (the paragraph's start and end for the first and the last
    // position). Where a run is nested in another (digits in right-to-left words in a left-to-right
    // line), the rule above puts two positions at one edge and none at another, which no tap could
    // then reach. Each position and each edge have two such links, so they close into cycles, and
    // each cycle pairs its positions with its edges in exactly two ways, taking every other link:
    // the way that keeps more positions where the rule puts them is taken.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> positionAt(_chars.size() + 1, None);
    auto placed = [&] {
        std::fill(positionAt.begin(), positionAt.end(), None);
        for (std::size_t p = 0; p < starts.size(); ++p) {
            if (positionAt[edge[p]] != None) return false;
            positionAt[edge[p]] = p;
        }
        return starts.size() == positionAt.size();
    };
    bool oneToOne = placed();
    if (!oneToOne)
        if (auto pairing = pairPositionsWithEdges(starts, edge)) {
            edge = std::move(*pairing);
            oneToOne = placed();
        }

    _caret.assign(size + 1, 0.0);
    for (std::size_t p = 0; p < starts.size(); ++p) _caret[starts[p]] = edgeX(edge[p]);
    // A byte inside a character stands where the character's first byte does.
    for (std::size_t b = 1; b < size; ++b)
        if (_chars[_charOfByte[b]].byte != b) _caret[b] = _caret[_chars[_charOfByte[b]].byte];
    // The edges stand left to right: with one position at each, they give the taps' order.
    _taps.clear();
    _taps.reserve(starts.size());
    if (oneToOne) {
        for (std::size_t k = 0; k < positionAt.size(); ++k) _taps.push_back({edgeX(k), starts[positionAt[k]]});
        return;
    }
    for (std::size_t p = 0; p < starts.size(); ++p) _taps.push_back({_caret[starts[p]], starts[p]});
    std::stable_sort(_taps.begin(), _taps.end(), [](const Tap& a, const Tap& b) { return a.x < b.x; });
}

std::optional<std::vector<std::size_t>> LineGeometry::pairPositionsWithEdges(const std::vector<std::size_t>& starts,
                                                                              const std::vector<std::size_t>& strong) const {
    const std::size_t positions = starts.size(), edges = _chars.size() + 1;
    if (positions != edges || starts.front() != 0) return std::nullopt;
    // The characters follow one another in the text (no byte left to no character).
    for (std::size_t p = 0; p + 1 < positions; ++p)
        if (_chars[_charOfByte[starts[p]]].end != starts[p + 1]) return std::nullopt;
    std::vector<std::uint32_t> positionOfByte(starts.back() + 1, 0);
    for (std::size_t p = 0; p < positions; ++p) positionOfByte[starts[p]] = static_cast<std::uint32_t>(p);
    auto positionOf = [&](std::size_t byte) { return static_cast<std::size_t>(positionOfByte[byte]); };
    struct Link {
        std::size_t position, edge;
    };
    std::vector<Link> links;
    links.reserve(2 * edges);
    for (std::size_t k = 0; k < _chars.size(); ++k) {
        const Char& c = _chars[k];
        links.push_back({positionOf(c.rightToLeft ? c.end : c.byte), k});
        links.push_back({positionOf(c.rightToLeft ? c.byte : c.end), k + 1});
    }
    links.push_back({0, _rightToLeft ? edges - 1 : 0});
    links.push_back({positions - 1, _rightToLeft ? 0 : edges - 1});
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::vector<std::array<std::size_t, 2>> ofPosition(positions, {None, None}), ofEdge(edges, {None, None});
    auto attach = [&](std::array<std::size_t, 2>& slots, std::size_t link) {
        if (slots[0] == None) {
            slots[0] = link;
            return true;
        }
        if (slots[1] == None) {
            slots[1] = link;
            return true;
        }
        return false;
    };
    for (std::size_t l = 0; l < links.size(); ++l)
        if (!attach(ofPosition[links[l].position], l) || !attach(ofEdge[links[l].edge], l)) return std::nullopt;
    auto other = [](const std::array<std::size_t, 2>& slots, std::size_t link) { return slots[0] == link ? slots[1] : slots[0]; };

    std::vector<std::size_t> out = strong;
    std::vector<bool> seen(links.size(), false);
    std::vector<std::size_t> cycle;
    for (std::size_t p = 0; p < positions; ++p) {
        if (seen[ofPosition[p][0]]) continue;
        // Around the cycle from p: links at even steps leave a position, at odd steps enter one.
        cycle.clear();
        std::size_t link = ofPosition[p][0];
        for (bool leaving = true; !seen[link]; leaving = !leaving) {
            seen[link] = true;
            cycle.push_back(link);
            link = leaving ? other(ofEdge[links[link].edge], link) : other(ofPosition[links[link].position], link);
        }
        std::size_t kept[2] = {0, 0};
        for (std::size_t i = 0; i < cycle.size(); ++i) kept[i % 2] += strong[links[cycle[i]].position] == links[cycle[i]].edge;
        const std::size_t way = kept[1] > kept[0] ? 1 : 0;
        for (std::size_t i = way; i < cycle.size(); i += 2) out[links[cycle[i]].position] = links[cycle[i]].edge;
    }
    return out;
}

double LineGeometry::caretX(std::size_t byte) const {
    if (!mixed()) return widthBefore(byte);
    return _caret[std::min(byte, _caret.size() - 1)];
}

std::vector<std::pair<double, double>> LineGeometry::ranges(std::size_t from, std::size_t to) const {
    std::vector<std::pair<double, double>> out;
    if (from >= to) return out;
    if (!mixed()) {
        out.emplace_back(widthBefore(from), widthBefore(to));
        return out;
    }
    const std::size_t size = _charOfByte.size() - 1;
    to = std::min(to, size);
    // Characters next in the text and next on the screen grow one stretch; the stretches are then
    // put in order and joined where they meet.
    constexpr double Touch = 1e-6;
    for (std::size_t b = from; b < to;) {
        const Char& c = charAt(b);
        if (!out.empty() && std::fabs(c.left - out.back().second) < Touch)
            out.back().second = c.right;
        else if (!out.empty() && std::fabs(c.right - out.back().first) < Touch)
            out.back().first = c.left;
        else
            out.emplace_back(c.left, c.right);
        b = std::max(c.end, b + 1);
    }
    std::sort(out.begin(), out.end());
    std::size_t kept = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i].first <= out[kept].second + Touch)
            out[kept].second = std::max(out[kept].second, out[i].second);
        else
            out[++kept] = out[i];
    }
    out.resize(kept + 1);
    return out;
}

std::size_t LineGeometry::byteAtX(double x, const std::function<bool(std::size_t)>& allowed) const {
    // Out from x on both sides, the nearer caret first, to the first one allowed.
    const auto at = std::lower_bound(_taps.begin(), _taps.end(), x, [](const Tap& t, double v) { return t.x < v; });
    auto left = std::make_reverse_iterator(at);
    auto right = at;
    while (left != _taps.rend() || right != _taps.end()) {
        const bool takeLeft = right == _taps.end() || (left != _taps.rend() && x - left->x <= right->x - x);
        const std::size_t byte = takeLeft ? left->byte : right->byte;
        if (!allowed || allowed(byte)) return byte;
        if (takeLeft)
            ++left;
        else
            ++right;
    }
    return 0;
}

LineGeometry::Slice LineGeometry::slice(std::string_view text, double x0, double x1) const {
    if (!mixed() || _chars.empty()) return {std::string(text), 0};
    // The characters over [x0, x1] stand next to one another on the screen, and keep their order in
    // any piece of the text that holds them all, laid out in the same paragraph direction.
    auto first = std::upper_bound(_chars.begin(), _chars.end(), x0, [](double v, const Char& c) { return v < c.right; });
    if (first == _chars.end()) first = _chars.end() - 1;
    std::size_t from = first->byte, to = first->end;
    for (auto it = first; it != _chars.end() && it->left <= x1; ++it) {
        from = std::min(from, it->byte);
        to = std::max(to, it->end);
    }
    for (std::size_t n = 0; n < SliceMarginChars && from > 0; ++n) from = _chars[_charOfByte[from - 1]].byte;
    for (std::size_t n = 0; n < SliceMarginChars && to < text.size(); ++n) to = _chars[_charOfByte[to]].end;
    const std::string_view mark = _rightToLeft ? RightToLeftMark : LeftToRightMark;
    Slice out;
    out.text.reserve(mark.size() + to - from);
    out.text += mark;
    out.text += text.substr(from, to - from);
    // The piece stands where its first character over the stretch stands in the whole line.
    FontLock lock;
    PangoLayout* layout = newLayout(threadMeasureContext(), AttributedString(out.text, _font, Color::black()),
                                    std::numeric_limits<double>::infinity(), {});
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, static_cast<int>(mark.size() + first->byte - from), &pos);
    g_object_unref(layout);
    out.offset = first->leading() - static_cast<double>(pos.x) / PANGO_SCALE;
    return out;
}

}  // namespace plat::detail
