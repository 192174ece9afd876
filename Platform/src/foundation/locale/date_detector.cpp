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

}  // namespace

struct DateDetector::Impl {
    struct Form {
        std::unique_ptr<icu::DateFormat> format;
        // What each reading parses into, cleared first: one per form, rather than a copy per reading.
        std::unique_ptr<icu::Calendar> calendar;
        bool iso = false;
        // For a twin that reads days and months without their leading zero: what its readings must show.
        std::optional<detail::LooseDatePattern> loose;
    };
    std::mutex mutex;  // ICU formats and calendars change as they read
    std::vector<Form> forms;
    // The twins, tried only where no form above finds a date anywhere in the text: a text that has a
    // date written with leading zeros keeps reading as that date.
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
        if (!iso)
            if (auto twin = detail::looseTwin(*f)) looseForms.push_back(made(std::move(twin->format), false, std::move(twin->pattern)));
        forms.push_back(made(std::move(f), iso, std::nullopt));
    }

    static Form made(std::unique_ptr<icu::DateFormat> format, bool iso, std::optional<detail::LooseDatePattern> loose) {
        std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
        return Form{std::move(format), std::move(calendar), iso, std::move(loose)};
    }

    // The earliest date that `forms` find, reading at most `longest` UTF-16 units from each word start.
    std::optional<DetectedDate> find(const icu::UnicodeString& text, std::vector<Form>& forms, std::int32_t longest);
    std::optional<DetectedDate> firstDate(std::string_view text, std::int32_t longest, bool loose = true);
};

std::optional<DetectedDate> DateDetector::Impl::find(const icu::UnicodeString& u, std::vector<Form>& candidates,
                                                     std::int32_t longest) {
    const std::int32_t length = u.length();
    UChar32 previous = 0;
    for (int32_t i = 0; i < length; i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        const bool wordStart = isWordChar(c) && !isWordChar(previous);
        previous = c;
        if (!wordStart) continue;
        // ICU sees only what a date may span from here, so a reading never runs through the rest of a
        // long text (a run of digits, say): its time stays bounded at every start.
        const icu::UnicodeString window(false, u.getBuffer() + i, std::min(longest, length - i));
        std::optional<DetectedDate> best;
        for (auto& form : candidates) {
            form.calendar->clear();
            icu::ParsePosition pos(0);
            form.format->parse(window, *form.calendar, pos);
            const int32_t read = pos.getIndex();
            if (pos.getErrorIndex() >= 0 || read <= 0 || !endsWord(u, i + read)) continue;
            if (form.iso && !hasIsoShape(u, i, read)) continue;
            if (form.loose && !form.loose->acceptsReading(window, 0, read)) continue;
            if (best && read <= best->range.length) continue;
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

std::optional<DetectedDate> DateDetector::Impl::firstDate(std::string_view text, std::int32_t longest, bool loose) {
    const icu::UnicodeString u = plainSpaces(detail::toICU(text));
    std::lock_guard lock(mutex);
    if (auto found = find(u, forms, longest)) return found;
    if (!loose) return std::nullopt;
    return find(u, looseForms, longest);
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
    return _impl->firstDate(text, static_cast<std::int32_t>(DateFormatter::MaxTextLength));
}

std::optional<DetectedDate> detail::LocaleReadingAccess::firstDateUnbounded(const DateDetector& d, std::string_view text) {
    return d._impl->firstDate(text, std::numeric_limits<std::int32_t>::max());
}

std::optional<DetectedDate> detail::LocaleReadingAccess::firstDateStrictly(const DateDetector& d, std::string_view text) {
    return d._impl->firstDate(text, std::numeric_limits<std::int32_t>::max(), false);
}

}  // namespace plat
