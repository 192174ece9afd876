#include "graphics/line_fit.h"

#include <algorithm>
#include <string>

namespace plat::detail {

void keepLinesThatFit(PangoLayout* layout, double maxHeight) {
    const int limit = std::max(1, static_cast<int>(maxHeight * PANGO_SCALE));
    // The lines that fit from the top, the paragraph of the last of them and its place in it, and the
    // most lines any paragraph before that one has.
    int kept = 0, lines = 0, paragraph = -1, lineInParagraph = 0;
    int keptParagraph = 0, keptLineInParagraph = 0, longestBefore = 0, longestSoFar = 0;
    int keptEnd = 0;  // byte offset where the last kept line's paragraph ends, when known
    bool fits = true;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        if (line->is_paragraph_start || paragraph < 0) {
            ++paragraph;
            lineInParagraph = 0;
        } else {
            ++lineInParagraph;
        }
        ++lines;
        if (fits) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            fits = kept == 0 || logical.y + logical.height <= limit;
            if (fits) {
                ++kept;
                if (paragraph != keptParagraph) longestBefore = longestSoFar;
                keptParagraph = paragraph;
                keptLineInParagraph = lineInParagraph;
            }
        }
        if (paragraph == keptParagraph) keptEnd = line->start_index + line->length;
        longestSoFar = std::max(longestSoFar, lineInParagraph + 1);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (kept == lines) return;
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (longestBefore > keptLineInParagraph + 1) {
        // A paragraph above is longer than the count would let it be: Pango's own limit, lowered by
        // the lines it keeps past those that fit until it keeps no more.
        int height = limit;
        for (int tries = 0; tries < 4; ++tries) {
            pango_layout_set_height(layout, height);
            const int shown = pango_layout_get_line_count(layout);
            if (shown <= kept) break;
            int excess = 0;
            for (int i = kept; i < shown; ++i) {
                PangoRectangle r;
                pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, i), nullptr, &r);
                excess += r.height;
            }
            height = std::max(1, height - std::max(1, excess));
        }
        return;
    }
    // The paragraphs below the last kept line's are left out, and its own is shortened to the lines kept.
    const std::string text = pango_layout_get_text(layout);
    if (keptEnd < static_cast<int>(text.size())) pango_layout_set_text(layout, text.data(), keptEnd);
    pango_layout_set_height(layout, -(keptLineInParagraph + 1));
}

}  // namespace plat::detail
