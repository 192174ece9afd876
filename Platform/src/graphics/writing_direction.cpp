// The direction of a paragraph as the text layout resolves it: the first strong character's.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Platform/graphics/text.h"

namespace plat {

WritingDirection writingDirection(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ICU walks UTF-8 with 32-bit offsets: past those no paragraph has found its first letter yet.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) continue;  // broken bytes are passed over
        // A paragraph ends at a line or paragraph separator: only the first one counts.
        if (c == '\n' || c == '\r' || c == 0x2029) break;
        switch (u_charDirection(c)) {
            case U_LEFT_TO_RIGHT:
                return WritingDirection::LeftToRight;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
                return WritingDirection::RightToLeft;
            default:
                break;
        }
    }
    return WritingDirection::LeftToRight;
}

}  // namespace plat
