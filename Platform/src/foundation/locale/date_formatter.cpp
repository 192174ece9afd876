#include "Platform/foundation/locale/date_formatter.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/utf16.h"
#include "foundation/locale/icu_bridge.h"
#include "foundation/per_thread.h"
#include "foundation/locale/loose_date_pattern.h"
#include "foundation/locale/reading_access.h"
#include "foundation/locale/text_memo.h"

namespace plat {
namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style s) {
    switch (s) {
        case DateFormatter::Style::None:
            return icu::DateFormat::kNone;
        case DateFormatter::Style::Short:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::Full:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

struct Key {
    DateFormatter::Style dateStyle, timeStyle;
    std::string pattern;
    const void* locale;
    const void* zone;
};

// A key as a formatter has it, looked up without copying its pattern.
struct KeyView {
    DateFormatter::Style dateStyle, timeStyle;
    std::string_view pattern;
    const void* locale;
    const void* zone;
    KeyView(const Key& k) : dateStyle(k.dateStyle), timeStyle(k.timeStyle), pattern(k.pattern), locale(k.locale), zone(k.zone) {}
    KeyView(DateFormatter::Style ds, DateFormatter::Style ts, std::string_view p, const void* l, const void* z)
        : dateStyle(ds), timeStyle(ts), pattern(p), locale(l), zone(z) {}
    friend bool operator==(const KeyView&, const KeyView&) = default;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const {
        size_t h = std::hash<std::string_view>()(k.pattern);
        h = h * 1000003u ^ std::hash<const void*>()(k.locale);
        h = h * 1000003u ^ std::hash<const void*>()(k.zone);
        return h * 31u + static_cast<size_t>(k.dateStyle) * 7u + static_cast<size_t>(k.timeStyle);
    }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
};

// Null when the settings format nothing (both styles None, no pattern).
std::unique_ptr<icu::DateFormat> buildFormat(const Key& k, const Locale& locale, const TimeZone& zone) {
    std::unique_ptr<icu::DateFormat> f;
    if (!k.pattern.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        auto simple = std::make_unique<icu::SimpleDateFormat>(detail::toICU(k.pattern), locale.impl().icu, status);
        if (U_SUCCESS(status)) f = std::move(simple);
    }
    if (!f) {
        auto ds = k.dateStyle, ts = k.timeStyle;
        if (ds == DateFormatter::Style::None && ts == DateFormatter::Style::None) {
            if (k.pattern.empty()) return nullptr;
            ds = DateFormatter::Style::Short;  // a broken pattern still shows the date
        }
        f.reset(icu::DateFormat::createDateTimeInstance(icuStyle(ds), icuStyle(ts), locale.impl().icu));
        if (!f) return nullptr;
    }
    f->setTimeZone(*zone.impl().icu);
    f->setLenient(false);
    return f;
}

// Keys name the locale and zone by the address of their data: the entry holds both, so that address
// is not reused by another locale or zone while the entry can be found by it.
struct Entry {
    std::unique_ptr<icu::DateFormat> format;
    Locale locale;
    TimeZone zone;
    // The texts these settings made on this thread for dates formatted more than once lately.
    detail::TextMemo memo;
    // Longer texts are no date these settings wrote.
    std::int64_t longestText = DateFormatter::MaxTextLength;
    // The ways these settings read what people type (the form without its direction marks, and its
    // leniencies): made for the first text read.
    std::vector<detail::DateReading> readings;
    bool readingsMade = false;

    const std::vector<detail::DateReading>& readingForms() {
        if (!readingsMade && format) readings = detail::readingsOf(*format);
        readingsMade = true;
        return readings;
    }
    // When the thread last asked for these settings, on the cache's count of asks.
    std::uint64_t lastUse = 0;
    // The form that writes its two-digit years whole, for the dates whose years two digits would not
    // read back as: made for the first date formatted.
    std::optional<detail::WholeYears> wholeYears;
    bool wholeYearsMade = false;

    // The form a date is shown in: what a cell shows must read back as the date it holds.
    const icu::DateFormat& shownForm(UDate millis) {
        if (!wholeYearsMade)
            if (const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get()))
                wholeYears = detail::wholeYearsOf(*simple);
        wholeYearsMade = true;
        if (wholeYears && (millis < wholeYears->low || millis >= wholeYears->high)) return *wholeYears->twin;
        return *format;
    }
};

// ICU date formatters keep a mutable calendar, so each thread has its own set (and its own texts).
struct DateFormatCache {
    static constexpr size_t Capacity = 64;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> map;
    std::uint64_t asks = 0;
};

Entry& entryFor(DateFormatter::Style ds, DateFormatter::Style ts, const std::string& pattern, const Locale& locale,
                const TimeZone& zone) {
    DateFormatCache& cache = detail::PerThread<DateFormatCache>::get();
    const KeyView view(ds, ts, pattern, &locale.impl(), &zone.impl());
    if (auto it = cache.map.find(view); it != cache.map.end()) {
        it->second.lastUse = ++cache.asks;
        return it->second;
    }
    // Full: the settings asked for least recently give way (a look at each, beside the building of an
    // ICU formatter), not every settings' formatter and texts.
    if (cache.map.size() >= DateFormatCache::Capacity)
        cache.map.erase(std::min_element(cache.map.begin(), cache.map.end(),
                                         [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
    Key key{ds, ts, pattern, view.locale, view.zone};
    auto built = buildFormat(key, locale, zone);
    Entry& entry = cache.map.try_emplace(std::move(key)).first->second;
    entry.format = std::move(built);
    entry.locale = locale;
    entry.zone = zone;
    entry.longestText = DateFormatter::MaxTextLength + DateFormatter::PatternUnitAllowance * utf16Length(pattern);
    entry.lastUse = ++cache.asks;
    return entry;
}

// Which parts of reading apply: parse() uses both; tests compare with what each leaves out.
struct Road {
    bool bounded = true, loose = true;
};

// The whole text read by the form itself, else by its leniencies in turn, each reading held to its
// checks; the fields it does not show are those of `baseMillis`, or of the epoch without one.
std::optional<Date> readDate(Entry& entry, std::string_view text, std::optional<UDate> baseMillis, Road road = {}) {
    if (!entry.format || (road.bounded && detail::exceedsUtf16Units(text, entry.longestText))) return std::nullopt;
    const icu::UnicodeString u = detail::withoutDirectionMarks(detail::toICU(text));
    const std::vector<detail::DateReading>& readings = entry.readingForms();
    if (readings.empty()) return std::nullopt;
    // ICU fills the fields the text lacks from the calendar it parses into.
    std::unique_ptr<icu::Calendar> calendar(readings.front().format->getCalendar()->clone());
    if (!calendar) return std::nullopt;
    for (const detail::DateReading& reading : readings) {
        if (reading.twin && !road.loose) break;
        UErrorCode status = U_ZERO_ERROR;
        if (baseMillis)
            calendar->setTime(*baseMillis, status);
        else
            calendar->clear();
        if (U_FAILURE(status)) return std::nullopt;
        icu::ParsePosition pos(0);
        reading.format->parse(u, *calendar, pos);
        // ICU reports failure through the position; a success may still carry a warning status.
        if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length() || !reading.accepts(u, 0, u.length())) continue;
        const UDate when = calendar->getTime(status);
        if (U_FAILURE(status)) continue;
        return Date(when / 1000.0);
    }
    return std::nullopt;
}

}  // namespace

DateFormatter::DateFormatter(Locale locale, TimeZone zone) : _locale(std::move(locale)), _zone(std::move(zone)) {}

void DateFormatter::setDateStyle(Style style) {
    _dateStyle = style;
    _pattern.clear();
}

void DateFormatter::setTimeStyle(Style style) {
    _timeStyle = style;
    _pattern.clear();
}

std::string DateFormatter::format(Date date) const {
    if (!std::isfinite(date.seconds)) return {};
    Entry& entry = entryFor(_dateStyle, _timeStyle, _pattern, _locale, _zone);
    if (!entry.format) return {};
    std::string out;
    const detail::TextMemo::Key key = detail::TextMemo::ofDate(date.seconds);
    const detail::TextMemo::Look look = entry.memo.look(out, key);
    if (look == detail::TextMemo::Look::Found) return out;
    icu::UnicodeString text;
    const UDate millis = date.seconds * 1000.0;
    entry.shownForm(millis).format(millis, text);
    text.toUTF8String(out);
    if (look == detail::TextMemo::Look::Keep) entry.memo.keep(key, out);
    return out;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    return readDate(entryFor(_dateStyle, _timeStyle, _pattern, _locale, _zone), text, std::nullopt);
}

std::optional<Date> DateFormatter::parse(std::string_view text, Date base) const {
    if (!std::isfinite(base.seconds)) return parse(text);
    return readDate(entryFor(_dateStyle, _timeStyle, _pattern, _locale, _zone), text, base.seconds * 1000.0);
}

std::optional<Date> detail::LocaleReadingAccess::parseUnbounded(const DateFormatter& f, std::string_view text) {
    return readDate(entryFor(f._dateStyle, f._timeStyle, f._pattern, f._locale, f._zone), text, std::nullopt, Road{false, true});
}

std::optional<Date> detail::LocaleReadingAccess::parseStrictly(const DateFormatter& f, std::string_view text) {
    return readDate(entryFor(f._dateStyle, f._timeStyle, f._pattern, f._locale, f._zone), text, std::nullopt, Road{false, false});
}

}  // namespace plat

namespace plat {

std::optional<std::string> DateFormatter::stringForObjectValue(const Value& value) const {
    if (!value.isDate()) return std::nullopt;
    return format(value.asDate());
}

}  // namespace plat
