#include "Platform/foundation/locale/date_detector.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/log.h"
#include "foundation/locale/icu_bridge.h"
#include "foundation/locale/loose_date_pattern.h"
#include "foundation/locale/reading_access.h"

namespace plat {
namespace {

constexpr const char* IsoForms[] = {"yyyy-MM-dd", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd HH:mm",
                                    "yyyy-MM-dd HH:mm:ss"};

// Narrow and no-break spaces read as plain ones, on both sides; each is one UTF-16 unit, so offsets
// in the changed text are offsets in the original.
icu::UnicodeString plainSpaces(icu::UnicodeString s) {
    s.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(u' '));
    s.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(u' '));
    return s;
}

std::optional<icu::UnicodeString> stylePattern(icu::DateFormat::EStyle date, icu::DateFormat::EStyle time,
                                               const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> f(time == icu::DateFormat::kNone ? icu::DateFormat::createDateInstance(date, locale)
                                                                       : icu::DateFormat::createTimeInstance(time, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(f.get());
    if (!simple) return std::nullopt;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return plainSpaces(pattern);
}

bool isAsciiDigit(UChar c) { return c >= u'0' && c <= u'9'; }

// ICU reads a numeric field of any width ("24-03-01" as the year 24): the ISO forms are held to their
// exact shape, yyyy-MM-dd, then "T" or a space and HH:mm with an optional :ss.
bool hasIsoShape(const icu::UnicodeString& text, int32_t start, int32_t length) {
    static constexpr char16_t Shape[] = u"dddd-dd-dd?dd:dd:dd";  // d: a digit, ?: "T" or a space
    if (length != 10 && length != 16 && length != 19) return false;
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = text.charAt(start + i);
        const char16_t want = Shape[i];
        const bool ok = want == u'd' ? isAsciiDigit(c) : want == u'?' ? (c == u'T' || c == u' ') : c == want;
        if (!ok) return false;
    }
    return true;
}

// Letters and digits make words.
bool isWordChar(UChar32 c) { return u_isalnum(c) != 0; }

bool endsWord(const icu::UnicodeString& text, int32_t at) { return at >= text.length() || !isWordChar(text.char32At(at)); }

// Whether a reading of a form with this lead can start the text: a form that starts with a number
// needs a digit, and the literal after its digits; one that starts with a name needs no digit. ICU
// would refuse the others too, after building a reading: most starts in a long text are such.
bool mayStartWith(const detail::PatternLead& lead, const icu::UnicodeString& text) {
    using Kind = detail::PatternLead::Kind;
    if (lead.kind == Kind::Any || text.isEmpty()) return lead.kind == Kind::Any;
    const bool digit = u_isdigit(text.char32At(0)) != 0;
    if (lead.kind == Kind::Name) return !digit;
    if (!digit) return false;
    if (lead.afterNumber == 0) return true;
    std::int32_t i = 0;
    while (i < text.length() && u_isdigit(text.char32At(i))) i = text.moveIndex32(i, 1);
    while (i < text.length() && u_isUWhiteSpace(text.char32At(i))) i = text.moveIndex32(i, 1);
    return i < text.length() && text.char32At(i) == lead.afterNumber;
}

}  // namespace

struct DateDetector::Impl {
    struct Form {
        std::unique_ptr<icu::DateFormat> format;
        // What each reading parses into, cleared first: one per form, rather than a copy per reading.
        std::unique_ptr<icu::Calendar> calendar;
        bool iso = false;
        // What its readings must show (a twin's runs of digits, the years' digits).
        detail::DateReading checks;
    };
    std::mutex mutex;  // ICU formats and calendars change as they read
    std::vector<Form> forms;
    // The leniencies (days and months without leading zeros, no era), tried only where no form above
    // finds a date anywhere in the text: a text that has a date written as the form writes it keeps
    // reading as that date.
    std::vector<Form> looseForms;

    void add(const icu::UnicodeString& pattern, const icu::Locale& locale, const TimeZone& zone, bool iso = false) {
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status)) {
            log("DateDetector: left out the form \"" + detail::fromICU(pattern) + "\": " + u_errorName(status));
            return;
        }
        f->setLenient(false);
        f->setTimeZone(*zone.impl().icu);
        for (detail::DateReading& reading : detail::readingsOf(*f)) {
            if (iso && reading.twin) continue;
            const bool twin = reading.twin;
            (twin ? looseForms : forms).push_back(made(std::move(reading), iso));
        }
    }

    static Form made(detail::DateReading reading, bool iso) {
        std::unique_ptr<icu::Calendar> calendar(reading.format->getCalendar()->clone());
        std::unique_ptr<icu::DateFormat> format = std::move(reading.format);
        return Form{std::move(format), std::move(calendar), iso, std::move(reading)};
    }

    // How a search goes: the detector's own reads a bounded stretch from each start and asks ICU only
    // where a form's first field can start; the slow one, for tests, asks ICU everywhere, to the end.
    struct Search {
        std::int32_t longest = static_cast<std::int32_t>(DateFormatter::MaxTextLength);
        bool quick = true, loose = true;
    };
    // The earliest date that `forms` find.
    std::optional<DetectedDate> find(const icu::UnicodeString& text, std::vector<Form>& forms, Search search);
    std::optional<DetectedDate> firstDate(std::string_view text, Search search);
};

std::optional<DetectedDate> DateDetector::Impl::find(const icu::UnicodeString& u, std::vector<Form>& candidates, Search search) {
    const std::int32_t length = u.length();
    UChar32 previous = 0;
    for (int32_t i = 0; i < length; i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        const bool wordStart = isWordChar(c) && !isWordChar(previous);
        previous = c;
        if (!wordStart) continue;
        // ICU sees only what a date may span from here, so a reading never runs through the rest of a
        // long text (a run of digits, say): its time stays bounded at every start.
        const icu::UnicodeString window(false, u.getBuffer() + i, std::min(search.longest, length - i));
        std::optional<DetectedDate> best;
        for (auto& form : candidates) {
            if (search.quick && !mayStartWith(form.checks.lead, window)) continue;
            form.calendar->clear();
            icu::ParsePosition pos(0);
            form.format->parse(window, *form.calendar, pos);
            const int32_t read = pos.getIndex();
            if (pos.getErrorIndex() >= 0 || read <= 0 || !endsWord(u, i + read)) continue;
            if (form.iso && !hasIsoShape(u, i, read)) continue;
            if (best && read <= best->range.length) continue;
            if (!form.checks.accepts(window, 0, read)) continue;
            UErrorCode status = U_ZERO_ERROR;
            // A strict calendar refuses fields out of range (the 30th of February) only here.
            const UDate when = form.calendar->getTime(status);
            if (U_FAILURE(status)) continue;
            best = DetectedDate{Date(when / 1000.0), TextRange{i, read}};
        }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<DetectedDate> DateDetector::Impl::firstDate(std::string_view text, Search search) {
    // Read without its direction marks; a date found is placed in the text as given.
    std::vector<std::int32_t> origin;
    const icu::UnicodeString u = plainSpaces(detail::withoutDirectionMarks(detail::toICU(text), &origin));
    const auto placed = [&](std::optional<DetectedDate> found) {
        if (found) {
            const auto start = static_cast<std::size_t>(found->range.location);
            const auto last = static_cast<std::size_t>(found->range.location + found->range.length - 1);
            found->range = TextRange{origin[start], origin[last] + 1 - origin[start]};
        }
        return found;
    };
    std::lock_guard lock(mutex);
    if (auto found = find(u, forms, search)) return placed(found);
    if (!search.loose) return std::nullopt;
    return placed(find(u, looseForms, search));
}

DateDetector::DateDetector(const Locale& locale, const TimeZone& zone) : _impl(std::make_unique<Impl>()) {
    const icu::Locale& icuLocale = locale.impl().icu;
    const auto time = stylePattern(icu::DateFormat::kNone, icu::DateFormat::kShort, icuLocale);
    for (auto style : {icu::DateFormat::kFull, icu::DateFormat::kLong, icu::DateFormat::kMedium, icu::DateFormat::kShort}) {
        const auto date = stylePattern(style, icu::DateFormat::kNone, icuLocale);
        if (!date) continue;
        _impl->add(*date, icuLocale, zone);
        if (time) _impl->add(*date + u" " + *time, icuLocale, zone);
    }
    // ISO forms keep ASCII digits and the Gregorian calendar whatever the locale.
    const icu::Locale posix("en_US_POSIX");
    for (const char* form : IsoForms) _impl->add(icu::UnicodeString(form, -1, US_INV), posix, zone, true);
}

DateDetector::~DateDetector() = default;

std::optional<DetectedDate> DateDetector::firstDate(std::string_view text) const {
    return _impl->firstDate(text, Impl::Search{});
}

std::optional<DetectedDate> detail::LocaleReadingAccess::firstDateUnbounded(const DateDetector& d, std::string_view text) {
    return d._impl->firstDate(text, DateDetector::Impl::Search{std::numeric_limits<std::int32_t>::max(), false, true});
}

std::optional<DetectedDate> detail::LocaleReadingAccess::firstDateStrictly(const DateDetector& d, std::string_view text) {
    return d._impl->firstDate(text, DateDetector::Impl::Search{std::numeric_limits<std::int32_t>::max(), false, false});
}

}  // namespace plat
