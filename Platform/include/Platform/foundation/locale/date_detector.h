#pragma once
// Finds a date written in free text, as a person of a locale writes one: in the locale's full, long,
// medium or short date style, alone or followed by a space and the locale's short time, or as
// yyyy-MM-dd, alone or followed by "T" or a space and HH:mm or HH:mm:ss. Dates and times are read in
// the detector's time zone. The spaces written as U+202F or U+00A0 in the locale's forms (ICU puts
// them before AM/PM) and plain spaces read as each other; direction marks (U+200E, U+200F, U+061C and
// the other bidi controls) are read as if absent. Years are held to DateFormatter::parse's rule: four
// digits, or two where the form reads two. A text with no date in those forms is read once more with
// the leniencies of DateFormatter::parse: a numeric day or month without its leading zero ("1.3.2024"
// in de_DE), and a date without the era its form writes.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/date.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/timezone.h"
#include "Platform/foundation/utf16.h"

namespace plat {

namespace detail {
struct LocaleReadingAccess;
}

struct PLAT_EXPORT DetectedDate {
    Date date;
    // Where the date was written, in UTF-16 units.
    TextRange range;
};

class PLAT_EXPORT DateDetector {
public:
    DateDetector(const Locale& locale, const TimeZone& zone);
    ~DateDetector();
    DateDetector(const DateDetector&) = delete;
    DateDetector& operator=(const DateDetector&) = delete;

    // The earliest date in the text: at the first word start where a form reads strictly and ends at
    // a word end, the longest such reading. A reading spans at most DateFormatter::MaxTextLength
    // UTF-16 units, so the time taken grows with the text's length alone. Safe to call from several
    // threads.
    std::optional<DetectedDate> firstDate(std::string_view text) const;

private:
    friend struct detail::LocaleReadingAccess;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
