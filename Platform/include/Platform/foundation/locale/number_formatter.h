#pragma once
// Locale-aware number formatting (decimal, currency, percent, scientific) with digit limits and
// grouping. Rounding is half to even on the number's shortest decimal form (2.345 -> "2.34").
// Settings are plain fields; the ICU formatter behind a combination of settings is built once per
// process and shared, so reconfiguring a formatter back and forth costs a hash lookup, not a rebuild.
// Each thread keeps the texts a combination made for values it formatted more than once lately (a
// fixed number of them): such a value formatted again on that thread, by this formatter or any other
// with the same settings, is found rather than made. Settings change on one thread at a time; a
// formatter whose settings no longer change may format from several threads at once, and formatters
// on several threads may have the same settings, and so share the ICU formatter behind them, safely.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/locale/formatter.h"
#include "Platform/foundation/locale/locale.h"

namespace plat {

namespace detail {
struct LocaleReadingAccess;
}

class PLAT_EXPORT NumberFormatter : public Formatter {
public:
    enum class Style : std::uint8_t { Decimal, Currency, Percent, Scientific };
    // Digit counts are clamped to 0...MaxDigits.
    static constexpr int MaxDigits = 999;
    static constexpr int Unlimited = -1;

    explicit NumberFormatter(Style style, Locale locale);
    NumberFormatter(const NumberFormatter&);
    NumberFormatter& operator=(const NumberFormatter&);
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;
    ~NumberFormatter() override;

    Style style() const { return _s.style; }
    // Also resets digit limits and grouping to the style's defaults: decimal 0...3 fraction digits
    // with grouping; currency the currency's own digits with grouping; percent no fraction digits with
    // grouping; scientific 0...6 fraction digits (one integer digit always) without grouping.
    void setStyle(Style style);
    const Locale& locale() const { return _locale; }
    void setLocale(const Locale& locale);

    int minimumIntegerDigits() const { return _s.minInt; }
    void setMinimumIntegerDigits(int n);
    // Unlimited by default; a limit cuts the highest digits, as the platform's formatters do.
    int maximumIntegerDigits() const { return _s.maxInt; }
    void setMaximumIntegerDigits(int n);
    int minimumFractionDigits() const;
    // Raising the minimum above the maximum raises the maximum, and the other way round.
    void setMinimumFractionDigits(int n);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int n);
    bool usesGrouping() const { return _s.grouping; }
    void setUsesGrouping(bool on);

    // NaN and infinities come out as the locale's symbols.
    std::string format(double value) const;
    std::string format(std::int64_t value) const;
    // Appending forms, for callers that build texts in a reused buffer.
    void appendTo(std::string& out, double value) const;
    void appendTo(std::string& out, std::int64_t value) const;
    // Numbers (true and false as 1 and 0); no text for any other kind of value.
    std::optional<std::string> stringForObjectValue(const Value& value) const override;

    // Longer than any number a formatter writes, in UTF-16 units: the longest, 999 integer digits
    // grouped and 999 fraction digits in a script whose digits take two units each with the currency,
    // measures 4,497 (Chakma).
    static constexpr std::int64_t MaxTextLength = 8192;

    // The number a whole text reads as, in this formatter's style, locale and grouping ("1,234.5" in
    // en_US decimal; "12,5 %" in de_DE percent is 0.125). White space around the text is ignored.
    // The decimal style takes grouping marks only where the locale writes them ("2,50" and "1,2,3" are
    // no en_US numbers) and a plus sign before the digits. No style takes a grouping mark after a lone
    // zero or leading zeros ("0,123" and "00,750" are no en_US numbers; "0.123" none in de_DE), unless
    // the whole part has just the minimum integer digits the formatter pads it to. The decimal style
    // also takes an exponent as programs write one after a number written with ASCII digits in the
    // locale's marks without grouping: "e" or "E", a sign or none, ASCII digits ("1.5e3" and "1E-05"
    // in en_US, "1,5e3" in de_DE); it reads as strtod reads the same digits, zero below the doubles'
    // range and nothing beyond it. A locale whose own digits are not ASCII
    // reads a text of ASCII digits by the marks it writes beside ASCII digits: "1.5" is one and a half
    // in ar_EG and fa_IR, as "١٫٥" is; a text of its own digits holds no "." unless the locale's own
    // marks have one.
    // Nothing for a text that is not a number, or that has anything left over after it ("12abc"),
    // for one that reads as not-a-number or an infinity ("NaN", "-∞", more digits than the largest
    // double has): the value is always finite. A text longer than MaxTextLength is refused unread, as
    // ICU's reading time grows with the square of a long run of digits. Digit limits leave reading
    // alone: every digit given is read.
    std::optional<double> parse(std::string_view text) const;
    // The whole number a text reads as, exactly, as parse() reads it: nothing for a text that parse()
    // refuses, that writes a fraction ("1.5"; "1.0" is 1), or whose number lies outside 64 bits.
    std::optional<std::int64_t> parseInteger(std::string_view text) const;

    // Implementation detail, public only for the formatter cache: the settings as one value, and the
    // shared ICU formatter built for them.
    struct Compiled;
    struct Settings {
        Style style = Style::Decimal;
        const void* locale = nullptr;  // identity of the interned locale
        int minInt = 1, maxInt = Unlimited;
        int minFrac = -1, maxFrac = -1;  // -1: the style's default
        bool grouping = true;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

private:
    friend struct detail::LocaleReadingAccess;
    PLAT_NO_EXPORT const Compiled& compiled() const;

    Settings _s;
    Locale _locale;
    // The entry last found (for these settings or earlier ones), the one before it, and `_hint` naming
    // the first of them for a look without a lock. While threads may share the formatter, they change
    // only under one lock, and the entry replaced lives on as `_previous` for readers still comparing
    // its settings.
    mutable std::shared_ptr<const Compiled> _compiled, _previous;
    mutable std::atomic<const Compiled*> _hint{nullptr};
};

}  // namespace plat
