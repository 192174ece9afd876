#pragma once
// Turns dates into text and back by date and time styles or by a pattern (Unicode date field symbols:
// "yyyy-MM-dd HH:mm"), for an explicit locale and time zone. A pattern, when set, wins over the styles;
// setting a style clears the pattern. Formatters for one combination of settings are built once per
// thread and reused, and with them the texts they made for dates formatted more than once lately (a
// fixed number of them): such a date formatted again under the same settings, by this formatter or
// another, is found rather than made. Settings change on one thread at a time; formatting through
// unchanging settings is safe from several threads, each with its own formatters and texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/date.h"
#include "Platform/foundation/locale/formatter.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/timezone.h"

namespace plat {

namespace detail {
struct LocaleReadingAccess;
}

class PLAT_EXPORT DateFormatter : public Formatter {
public:
    enum class Style : std::uint8_t { None, Short, Medium, Long, Full };

    DateFormatter(Locale locale, TimeZone zone);

    // Longer than any date and time this formatter writes by its styles, in UTF-16 units: the longest
    // full date with the full time, over every locale and zone ICU knows, measures 158 (Chakma). A
    // text longer than this, or by a pattern longer than this plus PatternUnitAllowance for each
    // UTF-16 unit of the pattern (one letter writes at most a zone's or a day period's name), is no
    // date that was written so and is refused unread: ICU's reading time grows with the square of a
    // long run of digits.
    static constexpr std::int64_t MaxTextLength = 512;
    static constexpr std::int64_t PatternUnitAllowance = 64;

    Style dateStyle() const { return _dateStyle; }
    void setDateStyle(Style style);
    Style timeStyle() const { return _timeStyle; }
    void setTimeStyle(Style style);
    // Empty: the styles apply.
    const std::string& dateFormat() const { return _pattern; }
    void setDateFormat(std::string pattern) { _pattern = std::move(pattern); }
    const Locale& locale() const { return _locale; }
    void setLocale(const Locale& locale) { _locale = locale; }
    const TimeZone& timeZone() const { return _zone; }
    void setTimeZone(const TimeZone& zone) { _zone = zone; }

    // The empty string when both styles are None and there is no pattern, or when the date is not
    // finite. What is written reads back as the date shown: a form that writes the year in two digits
    // ("M/d/yy", or "y" for years of two digits) writes it whole, in four digits or more ("3/1/0024",
    // "3/1/1924"), for a date whose year its two digits would not read back as, that is outside the
    // hundred years after the year the form's two-digit century starts (80 years before the present). Patterns are read leniently
    // (an unterminated quote runs to the end of the pattern, letters without a field print nothing); one that still fails falls
    // back to the styles.
    std::string format(Date date) const;
    // Dates; no text for any other kind of value.
    std::optional<std::string> stringForObjectValue(const Value& value) const override;
    // Strict: the whole text must match the pattern or styles, with the leniencies of what people type:
    // a numeric day or month may leave out its leading zero ("1.3.2024" as well as "01.03.2024" by
    // "dd.MM.yy"); the invisible direction marks a form writes (U+200E, U+200F, U+061C in Arabic
    // forms) may be left out or put anywhere; an era written before or after the date may be left out
    // (the date is then of the present era). Every reading holds each year to four digits, or two where
    // the pattern reads two-digit years in a century ("y", "yy"): "1.3.24" is 2024, while "1.3.5",
    // "3/1/124" and "1.2.3" are refused. A calendar that counts years by era (Japanese, Minguo) keeps
    // ICU's reading of them. A text the strict pattern reads within that rule is always read so.
    std::optional<Date> parse(std::string_view text) const;
    // As parse(text), but the fields the form does not show (the time of a date-only form, the year of
    // "dd MMM") are those of `base` in the formatter's time zone rather than the epoch's.
    std::optional<Date> parse(std::string_view text, Date base) const;

private:
    friend struct detail::LocaleReadingAccess;
    Style _dateStyle = Style::None, _timeStyle = Style::None;
    std::string _pattern;
    Locale _locale;
    TimeZone _zone;
};

}  // namespace plat
