#include "graphics/line_geometry.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
}

double LineGeometry::caretX(std::size_t byte) const {
    if (!mixed()) return widthBefore(byte);
    const std::size_t size = _charOfByte.size() - 1;
    byte = std::min(byte, size);
    // The trailing edge of the character before, and whether it runs the paragraph's way.
    if (byte == 0) return _rightToLeft ? width() : 0;
    const Char& before = charAt(byte - 1);
    if (before.rightToLeft == _rightToLeft) return before.trailing();
    // Otherwise the leading edge of the character after (the paragraph's end past the last one).
    if (byte >= size) return _rightToLeft ? 0 : width();
    return charAt(byte).leading();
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

std::size_t LineGeometry::byteAtX(double x) const {
    // Past either end, the nearest character's outer side.
    auto it = std::upper_bound(_chars.begin(), _chars.end(), x, [](double v, const Char& c) { return v < c.left; });
    if (it != _chars.begin()) --it;
    const Char& c = *it;
    const bool leadingHalf = (x < (c.left + c.right) / 2) != c.rightToLeft;
    return leadingHalf ? c.byte : c.end;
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
