#include "Platform/foundation/locale/number_formatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "Platform/foundation/number_text.h"
#include "Platform/foundation/white_space.h"
#include "Platform/internal/numbers.h"
#include "foundation/locale/icu_bridge.h"
#include "foundation/per_thread.h"
#include "foundation/locale/reading_access.h"
#include "foundation/locale/text_memo.h"

namespace plat {

struct NumberFormatter::Compiled {
    // ICU's reading side is the classic formatter, built on the first parse of a settings entry; it
    // keeps state while it reads, so one reader at a time.
    struct Reader {
        std::once_flag built;
        std::mutex mutex;
        std::unique_ptr<icu::NumberFormat> format;
        // For a locale whose own digits are not the ASCII ones: the reader of texts written with ASCII
        // digits, by the symbols the locale writes beside them (ICU's own would take "." in "1.5" for a
        // grouping mark there and read "1.234" as 1234). Null where the locale's digits are ASCII.
        std::unique_ptr<icu::NumberFormat> latin;
        // Whether "." is one of the native reader's marks; where it is not, no text of the locale's
        // own digits holds one.
        bool nativeHasPoint = true;
        // Whether "." is the decimal mark of the reader of ASCII digits.
        bool asciiPointIsDecimal = false;
        // Whether that reader also groups by threes with ",", as en_US writes "1,234,567.5".
        bool asciiCommaGroupsThrees = false;
        // Twins of `format` and `latin` that take no grouping mark, made on first need: what tells a
        // grouping mark from the other marks a reading met, and what reads the number before an
        // exponent.
        std::once_flag ungroupedBuilt;
        std::unique_ptr<icu::NumberFormat> ungrouped, latinUngrouped;
    };

    Settings settings;
    icu::number::LocalizedNumberFormatter icu;
    // Settings name the locale by the address of its data: holding the locale keeps that address
    // from being reused by another locale while this entry can still be found by it.
    Locale locale;
    std::shared_ptr<Reader> reader;
    // Names these settings' texts in each thread's memos; never another entry's, even one made later
    // at this entry's address.
    std::uint64_t setup = detail::TextMemo::newSetup();
};

namespace {

using namespace icu::number;

int clampDigits(int n) { return std::clamp(n, 0, NumberFormatter::MaxDigits); }

struct DefaultFraction {
    int min, max;
};

DefaultFraction defaultFraction(NumberFormatter::Style style, const Locale& locale) {
    switch (style) {
        case NumberFormatter::Style::Decimal:
            return {0, 3};
        case NumberFormatter::Style::Currency: {
            int d = locale.impl().currencyFractionDigits;
            return {d, d};
        }
        case NumberFormatter::Style::Percent:
            return {0, 0};
        case NumberFormatter::Style::Scientific:
            return {0, 6};
    }
    return {0, 3};
}

std::shared_ptr<const NumberFormatter::Compiled> build(const NumberFormatter::Settings& s, const Locale& locale) {
    UnlocalizedNumberFormatter f = icu::number::NumberFormatter::with().roundingMode(UNUM_ROUND_HALFEVEN);
    UErrorCode status = U_ZERO_ERROR;
    switch (s.style) {
        case NumberFormatter::Style::Decimal:
            break;
        case NumberFormatter::Style::Currency:
            f = f.unit(icu::CurrencyUnit(locale.impl().currency, status));
            if (U_FAILURE(status)) status = U_ZERO_ERROR;
            break;
        case NumberFormatter::Style::Percent:
            f = f.unit(icu::MeasureUnit::getPercent()).scale(Scale::powerOfTen(2));
            break;
        case NumberFormatter::Style::Scientific:
            f = f.notation(Notation::scientific());
            break;
    }
    auto def = defaultFraction(s.style, locale);
    int minFrac = s.minFrac < 0 ? def.min : s.minFrac;
    int maxFrac = s.maxFrac < 0 ? std::max(def.max, minFrac) : s.maxFrac;
    f = f.precision(Precision::minMaxFraction(minFrac, std::max(minFrac, maxFrac)));
    if (s.style != NumberFormatter::Style::Scientific) {
        IntegerWidth width = IntegerWidth::zeroFillTo(s.minInt);
        if (s.maxInt != NumberFormatter::Unlimited) width = width.truncateAt(std::max(s.minInt, s.maxInt));
        f = f.integerWidth(width);
    }
    f = f.grouping(s.grouping && s.style != NumberFormatter::Style::Scientific ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
    return std::make_shared<NumberFormatter::Compiled>(
        NumberFormatter::Compiled{s, f.locale(locale.impl().icu), locale, std::make_shared<NumberFormatter::Compiled::Reader>()});
}

struct SettingsHash {
    size_t operator()(const NumberFormatter::Settings& s) const {
        size_t h = std::hash<const void*>()(s.locale);
        for (int v : {static_cast<int>(s.style), s.minInt, s.maxInt, s.minFrac, s.maxFrac, static_cast<int>(s.grouping)})
            h = h * 1000003u ^ static_cast<size_t>(v + 7);
        return h;
    }
};

// ICU's localized formatters are immutable and safe to share between threads.
struct Cache {
    static constexpr size_t Capacity = 512;
    std::mutex mutex;
    std::unordered_map<NumberFormatter::Settings, std::shared_ptr<const NumberFormatter::Compiled>, SettingsHash> map;
};

Cache& cache() {
    static Cache* c = new Cache;  // never destroyed: formatters may be used during static teardown
    return *c;
}

std::shared_ptr<const NumberFormatter::Compiled> lookup(const NumberFormatter::Settings& s, const Locale& locale) {
    auto& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.map.find(s); it != c.map.end()) return it->second;
    }
    auto built = build(s, locale);  // outside the lock: building takes microseconds
    std::lock_guard lock(c.mutex);
    if (c.map.size() >= Cache::Capacity) c.map.clear();  // holders keep theirs alive
    return c.map.emplace(s, built).first->second;
}

UNumberFormatStyle readingStyle(NumberFormatter::Style style) {
    switch (style) {
        case NumberFormatter::Style::Decimal:
            break;
        case NumberFormatter::Style::Currency:
            return UNUM_CURRENCY;
        case NumberFormatter::Style::Percent:
            return UNUM_PERCENT;
        case NumberFormatter::Style::Scientific:
            return UNUM_SCIENTIFIC;
    }
    return UNUM_DECIMAL;
}

// Null when ICU cannot make one (then nothing parses).
std::unique_ptr<icu::NumberFormat> buildReader(const NumberFormatter::Settings& s, const Locale& locale,
                                               const icu::Locale& data) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(data, readingStyle(s.style), status));
    if (U_FAILURE(status) || !f) return nullptr;
    if (s.style == NumberFormatter::Style::Currency) {
        // The currency of the region asked for, which the data locale may not know ("xx_DE").
        status = U_ZERO_ERROR;
        f->setCurrency(locale.impl().currency, status);
    }
    f->setGroupingUsed(s.grouping && s.style != NumberFormatter::Style::Scientific);
    // ICU's readers take an exponent in every style, with the locale's own mark ("×10^" in some): the
    // scientific style reads its own back; the decimal style reads the "e" programs write itself, the
    // same in every locale, and the other styles none.
    if (s.style != NumberFormatter::Style::Scientific)
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(f.get())) decimal->setParseNoExponent(true);
    // A decimal number reads with its grouping marks where the locale puts them, and its own marks
    // only: leniently, "2,50" read as 250 and ",5" as 5 in en_US. The other styles keep ICU's leniency
    // over their signs and spaces, which people type in many ways.
    if (s.style == NumberFormatter::Style::Decimal) f->setLenient(false);
    return f;
}

void buildReaders(NumberFormatter::Compiled::Reader& reader, const NumberFormatter::Settings& s, const Locale& locale) {
    reader.format = buildReader(s, locale, locale.impl().icu);
    if (locale.impl().digits[0] == "0") return;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale latin(locale.impl().icu);
    latin.setKeywordValue("numbers", "latn", status);
    if (U_SUCCESS(status)) reader.latin = buildReader(s, locale, latin);
    reader.nativeHasPoint = locale.impl().decimalSeparator == "." || locale.impl().groupingSeparator == ".";
}

void noteAsciiPoint(NumberFormatter::Compiled::Reader& reader) {
    const auto* ascii = dynamic_cast<const icu::DecimalFormat*>(reader.latin ? reader.latin.get() : reader.format.get());
    reader.asciiPointIsDecimal =
        ascii && ascii->getDecimalFormatSymbols()->getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol) == u".";
    const int32_t secondary = ascii ? ascii->getSecondaryGroupingSize() : 0;
    reader.asciiCommaGroupsThrees =
        reader.asciiPointIsDecimal && ascii->isGroupingUsed() && ascii->getGroupingSize() == 3 &&
        (secondary <= 0 || secondary == 3) && ascii->getMinimumGroupingDigits() <= 1 &&
        ascii->getDecimalFormatSymbols()->getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol) == u",";
}

// The settings' readers, built on their first use.
NumberFormatter::Compiled::Reader& readerOf(const NumberFormatter::Compiled& c) {
    NumberFormatter::Compiled::Reader& reader = *c.reader;
    std::call_once(reader.built, [&] {
        buildReaders(reader, c.settings, c.locale);
        noteAsciiPoint(reader);
    });
    return reader;
}

bool hasAsciiDigit(const icu::UnicodeString& u) {
    for (int32_t i = 0; i < u.length(); ++i)
        if (u.charAt(i) >= u'0' && u.charAt(i) <= u'9') return true;
    return false;
}

// ICU's strict decimal reading takes no plus sign, which people type before a number: it stands for
// nothing when a digit follows it.
icu::UnicodeString withoutPlus(const icu::UnicodeString& u, NumberFormatter::Style style) {
    if (style != NumberFormatter::Style::Decimal || u.length() < 2 || u.charAt(0) != u'+' || !u_isdigit(u.char32At(1))) return u;
    return icu::UnicodeString(u, 1);
}

// False, and `out` untouched, when ICU made no text.
bool appendFormatted(std::string& out, const FormattedNumber& result, UErrorCode& status) {
    if (U_FAILURE(status)) return false;
    const icu::UnicodeString& text = result.toTempString(status);
    if (U_FAILURE(status)) return false;
    text.toUTF8String(out);
    return true;
}

// The text this thread kept for the value under `c`, else ICU's, kept when the value was seen lately.
template <class T>
void appendRemembered(std::string& out, const NumberFormatter::Compiled& c, T value) {
    using detail::TextMemo;
    const TextMemo::Key key = TextMemo::of(value);
    TextMemo* memo = TextMemo::forSetup(c.setup);
    const TextMemo::Look look = memo ? memo->look(out, key) : TextMemo::Look::Note;
    if (look == TextMemo::Look::Found) return;
    const std::size_t start = out.size();
    UErrorCode status = U_ZERO_ERROR;
    bool made;
    if constexpr (std::is_same_v<T, double>)
        made = appendFormatted(out, c.icu.formatDouble(value, status), status);
    else
        made = appendFormatted(out, c.icu.formatInt(value, status), status);
    if (made && look == TextMemo::Look::Keep) memo->keep(key, std::string_view(out).substr(start));
}

NumberFormatter::Compiled::Reader& ungroupedOf(const NumberFormatter::Compiled& c) {
    NumberFormatter::Compiled::Reader& reader = readerOf(c);
    std::call_once(reader.ungroupedBuilt, [&] {
        NumberFormatter::Settings plain = c.settings;
        plain.grouping = false;
        reader.ungrouped = buildReader(plain, c.locale, c.locale.impl().icu);
        if (!reader.latin) return;
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale latin(c.locale.impl().icu);
        latin.setKeywordValue("numbers", "latn", status);
        if (U_SUCCESS(status)) reader.latinUngrouped = buildReader(plain, c.locale, latin);
    });
    return reader;
}

bool isAnyDigit(UChar32 c) { return u_charDigitValue(c) >= 0; }

// The decimal mark the reader takes (a currency's own where it has one).
icu::UnicodeString decimalMarkOf(const icu::NumberFormat& format, NumberFormatter::Style style) {
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(&format);
    if (!decimal) return {};
    return decimal->getDecimalFormatSymbols()->getConstSymbol(style == NumberFormatter::Style::Currency
                                                                  ? icu::DecimalFormatSymbols::kMonetarySeparatorSymbol
                                                                  : icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
}

// The whole part of a text that starts with a zero (after its sign or symbol), when a mark that is not
// the decimal one follows its digits and a digit follows the mark: a grouping mark, unless the
// reading without grouping takes the text too. How many digits the whole part has, marks skipped;
// nothing for any other text.
std::optional<int> zeroLedMarkedDigits(const icu::UnicodeString& u, const icu::NumberFormat& format,
                                       NumberFormatter::Style style) {
    int32_t i = 0;
    while (i < u.length() && !isAnyDigit(u.char32At(i))) i = u.moveIndex32(i, 1);
    if (i == u.length() || u_charDigitValue(u.char32At(i)) != 0) return std::nullopt;
    const icu::UnicodeString decimalMark = decimalMarkOf(format, style);
    int digits = 0;
    bool marked = false;
    while (i < u.length()) {
        if (isAnyDigit(u.char32At(i))) {
            ++digits;
            i = u.moveIndex32(i, 1);
            continue;
        }
        if (!decimalMark.isEmpty() && u.compare(i, decimalMark.length(), decimalMark) == 0) break;
        const int32_t next = u.moveIndex32(i, 1);
        if (next == u.length() || !isAnyDigit(u.char32At(next))) break;
        marked = true;
        i = next;
    }
    if (!marked) return std::nullopt;
    return digits;
}

enum class GroupingUse { AsSet, None };

// What ICU made of the whole text (without white space around it) by the settings `c` stand for; any
// length. Nothing when the text does not read whole.
std::optional<icu::Formattable> readWhole(const NumberFormatter::Compiled& c, std::string_view text,
                                          GroupingUse grouping = GroupingUse::AsSet) {
    const icu::UnicodeString u = withoutPlus(detail::toICU(text), c.settings.style);
    if (u.isEmpty()) return std::nullopt;
    NumberFormatter::Compiled::Reader& reader = grouping == GroupingUse::None ? ungroupedOf(c) : readerOf(c);
    const bool latin = reader.latin && hasAsciiDigit(u);
    if (!latin && !reader.nativeHasPoint && u.indexOf(u'.') >= 0) return std::nullopt;
    const auto parse = [&](icu::NumberFormat* format, icu::Formattable& result) {
        if (!format) return false;
        icu::ParsePosition pos(0);
        {
            std::lock_guard lock(reader.mutex);
            format->parse(u, result, pos);
        }
        // A number followed by anything else is no number: "12abc" is refused, not read as 12.
        return pos.getErrorIndex() < 0 && pos.getIndex() == u.length();
    };
    icu::NumberFormat* format = grouping == GroupingUse::None ? (latin ? reader.latinUngrouped.get() : reader.ungrouped.get())
                                                              : (latin ? reader.latin.get() : reader.format.get());
    icu::Formattable result;
    if (!parse(format, result)) return std::nullopt;
    // No locale writes a grouping mark after a lone zero or leading zeros ("0,123", "00.750"): such a
    // text is a fraction written with the other convention's mark, and reading it grouped would make
    // it a thousand times what was meant. Only a formatter that pads the whole part to its minimum
    // digits writes one, and then with exactly that many digits.
    const bool groups =
        grouping == GroupingUse::AsSet && c.settings.grouping && c.settings.style != NumberFormatter::Style::Scientific;
    if (groups)
        if (const auto digits = zeroLedMarkedDigits(u, *format, c.settings.style); digits && *digits != c.settings.minInt) {
            icu::Formattable plain;
            ungroupedOf(c);
            if (!parse(latin ? reader.latinUngrouped.get() : reader.ungrouped.get(), plain)) return std::nullopt;
        }
    return result;
}

// A text's exponent as programs write one ("e" or "E", a sign or none, ASCII digits) after a number
// written with ASCII digits: the number before it, and the power of ten.
struct ExponentText {
    std::string_view mantissa;
    std::string_view power;  // with its sign
};

std::optional<ExponentText> writtenExponent(std::string_view text) {
    const std::size_t e = text.find_last_of("eE");
    if (e == std::string_view::npos || e == 0) return std::nullopt;
    std::size_t i = e + 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    const std::string_view mantissa = text.substr(0, e);
    if (mantissa.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    return ExponentText{mantissa, text.substr(e + 1)};
}

// The decimal number ICU read, as "[-]digits[.digits]" scaled by a power of ten, in `out` ("1.5e3").
bool appendDecimalOf(std::string& out, const icu::Formattable& read, std::string_view power) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece digits = const_cast<icu::Formattable&>(read).getDecimalNumber(status);
    if (U_FAILURE(status) || digits.empty()) return false;
    std::string_view written(digits.data(), static_cast<std::size_t>(digits.size()));
    // ICU writes a large or small number with an exponent of its own, which adds to the text's.
    long long scale = 0;
    if (const std::size_t e = written.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view own = written.substr(e + 1);
        if (!own.empty() && own.front() == '+') own.remove_prefix(1);
        if (std::from_chars(own.data(), own.data() + own.size(), scale).ec != std::errc()) return false;
        written = written.substr(0, e);
    }
    // Powers past any double's reach are all alike: held within a bound, they cannot overflow the sum.
    constexpr long long Far = 100000;
    bool negative = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
    long long given = 0;
    const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), given);
    if (error == std::errc::result_out_of_range || given > Far)
        given = Far;
    else if (error != std::errc())
        return false;
    scale += negative ? -given : given;
    out.append(written);
    out += 'e';
    out += std::to_string(scale);
    return true;
}

// An optional "-", ASCII digits, and a "." with more digits: what ICU reads in a decimal style whose
// decimal mark beside ASCII digits is ".", and a machine writes. With `groupedByThrees`, the whole part
// may also be grouped as en_US writes it ("-1,234,567.5": one to three digits, not led by a zero, then
// groups of three). Such a text is read without ICU, as ICU reads it (both round to the nearest
// double), so a column of such texts costs little. `digitsOnly` receives a grouped text without its
// commas, and is left empty for one with none.
bool isPlainDecimal(std::string_view text, bool groupedByThrees, std::string& digitsOnly) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    const std::size_t lead = digits();
    if (lead == 0) return false;
    bool grouped = false;
    if (groupedByThrees && i < text.size() && text[i] == ',') {
        if (lead > 3 || text[text[0] == '-' ? 1 : 0] == '0') return false;
        while (i < text.size() && text[i] == ',') {
            ++i;
            if (digits() != 3) return false;
        }
        grouped = true;
    }
    if (i < text.size()) {
        if (text[i] != '.') return false;
        ++i;
        if (digits() == 0 || i != text.size()) return false;
    }
    digitsOnly.clear();
    if (grouped)
        for (char ch : text)
            if (ch != ',') digitsOnly.push_back(ch);
    return true;
}

std::optional<double> finiteValue(const std::optional<icu::Formattable>& result) {
    if (!result) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = result->getDouble(status);
    // ICU reads its symbols for not-a-number and infinity, and digits past the largest double as an
    // infinity: none of them is a number a cell or a field can hold.
    if (U_FAILURE(status) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The decimal number, as "[-]digits[.digits]e[-]power", a decimal text with an exponent reads as:
// the number before the exponent as the locale writes it without grouping, then the exponent.
bool decimalWithExponent(const NumberFormatter::Compiled& c, const ExponentText& e, std::string& out) {
    out.clear();
    const NumberFormatter::Compiled::Reader& reader = readerOf(c);
    struct Ungrouped : std::string {};
    std::string& ungrouped = detail::PerThread<Ungrouped>::get();
    if (reader.asciiPointIsDecimal && isPlainDecimal(e.mantissa, false, ungrouped)) {
        out.append(e.mantissa);
        out += 'e';
        out.append(e.power);
        return true;
    }
    const auto read = readWhole(c, e.mantissa, GroupingUse::None);
    if (!read) return false;
    UErrorCode status = U_ZERO_ERROR;
    const double value = read->getDouble(status);
    if (U_FAILURE(status) || !std::isfinite(value)) return false;
    // ICU writes a zero without its sign: the sign stays the one read.
    if (value == 0) {
        out = std::signbit(value) ? "-0" : "0";
        return true;
    }
    return appendDecimalOf(out, *read, e.power);
}

std::optional<double> readNumber(const NumberFormatter::Compiled& c, std::string_view text) {
    text = trimWhiteSpace(text);
    if (c.settings.style == NumberFormatter::Style::Decimal) {
        const NumberFormatter::Compiled::Reader& reader = readerOf(c);
        struct Ungrouped : std::string {};
        std::string& ungrouped = detail::PerThread<Ungrouped>::get();
        if (reader.asciiPointIsDecimal && isPlainDecimal(text, reader.asciiCommaGroupsThrees, ungrouped)) {
            const std::string_view plain = ungrouped.empty() ? text : std::string_view(ungrouped);
            double value = 0;
            // Past the doubles' range (either way) ICU's answer stands.
            if (const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value); error == std::errc())
                return value;
        }
        // Programs write numbers with an exponent ("1.5e3", "1E-05"), which reads as strtod reads the
        // same digits: below the range as zero, beyond it as no number.
        if (const auto e = writtenExponent(text)) {
            struct Decimal : std::string {};
            std::string& decimal = detail::PerThread<Decimal>::get();
            if (!decimalWithExponent(c, *e, decimal)) return std::nullopt;
            const auto value = parseDouble(decimal);
            if (!value || !std::isfinite(*value)) return std::nullopt;
            return value;
        }
    }
    return finiteValue(readWhole(c, text));
}

// The whole number "[-]digits[.digits]e[-]power" stands for, exactly; nothing for a fraction or a
// number outside 64 bits.
std::optional<std::int64_t> wholeOf(std::string_view decimal) {
    const bool negative = !decimal.empty() && decimal.front() == '-';
    if (negative) decimal.remove_prefix(1);
    const std::size_t e = decimal.find('e');
    long long power = 0;
    if (e != std::string_view::npos) {
        std::string_view p = decimal.substr(e + 1);
        if (!p.empty() && p.front() == '+') p.remove_prefix(1);
        const bool down = !p.empty() && p.front() == '-';
        const auto read = std::from_chars(p.data(), p.data() + p.size(), power);
        decimal = decimal.substr(0, e);
        // A power beyond the number of digits either way leaves no whole digit or more than 19, as any
        // power further out does: held there, the count of whole digits below cannot overflow.
        const long long far = static_cast<long long>(decimal.size()) + 20;
        if (read.ec == std::errc::result_out_of_range)
            power = down ? -far : far;
        else if (read.ec != std::errc())
            return std::nullopt;
        power = std::clamp(power, -far, far);
    }
    std::string digits;
    const std::size_t point = decimal.find('.');
    long long wholeDigits = static_cast<long long>(point == std::string_view::npos ? decimal.size() : point);
    for (const char ch : decimal)
        if (ch != '.') digits.push_back(ch);
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return 0;
    wholeDigits += power - static_cast<long long>(lead);
    digits.erase(0, lead);
    // Every digit past the whole part must be zero, and the whole part fit 19 digits.
    if (wholeDigits <= 0 || wholeDigits > 19) return std::nullopt;
    for (std::size_t k = static_cast<std::size_t>(wholeDigits); k < digits.size(); ++k)
        if (digits[k] != '0') return std::nullopt;
    digits.resize(static_cast<std::size_t>(wholeDigits), '0');
    unsigned long long magnitude = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec != std::errc()) return std::nullopt;
    constexpr unsigned long long Most = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > Most + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == Most + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> readInteger(const NumberFormatter::Compiled& c, std::string_view text) {
    text = trimWhiteSpace(text);
    if (c.settings.style == NumberFormatter::Style::Decimal)
        if (const auto e = writtenExponent(text)) {
            std::string decimal;
            if (!decimalWithExponent(c, *e, decimal)) return std::nullopt;
            return wholeOf(decimal);
        }
    const auto result = readWhole(c, text);
    if (!result) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU keeps a whole number that fits 64 bits as one, exactly; anything else as a double, which
    // holds a whole number exactly below 2^53 ("-0").
    if (result->getType() == icu::Formattable::kDouble) {
        const double value = result->getDouble(status);
        if (U_FAILURE(status) || value != std::trunc(value) || std::fabs(value) >= internal::ExactIntegerLimit)
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (result->getType() != icu::Formattable::kLong && result->getType() != icu::Formattable::kInt64) return std::nullopt;
    const std::int64_t value = result->getInt64(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

// Guards only the first use of a formatter's new settings, which formatters that are read from
// several threads at once may reach together.
std::mutex& compileMutex() {
    static std::mutex* m = new std::mutex;  // never destroyed: formatters may be used during static teardown
    return *m;
}

}  // namespace

NumberFormatter::NumberFormatter(Style style, Locale locale) : _locale(std::move(locale)) {
    _s.locale = &_locale.impl();
    setStyle(style);
}

NumberFormatter::NumberFormatter(const NumberFormatter& other) : Formatter(other), _s(other._s), _locale(other._locale) {
    std::lock_guard lock(compileMutex());  // `other` may be compiling on another thread
    _compiled = other._compiled;
    _hint.store(_compiled.get(), std::memory_order_relaxed);
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    if (this == &other) return *this;
    _s = other._s;
    _locale = other._locale;
    std::lock_guard lock(compileMutex());
    _compiled = other._compiled;
    _previous.reset();
    _hint.store(_compiled.get(), std::memory_order_relaxed);
    return *this;
}

NumberFormatter::NumberFormatter(NumberFormatter&& other) noexcept
    : Formatter(other),
      _s(other._s),
      _locale(std::move(other._locale)),
      _compiled(std::move(other._compiled)),
      _previous(std::move(other._previous)) {
    _hint.store(_compiled.get(), std::memory_order_relaxed);
    other._hint.store(nullptr, std::memory_order_relaxed);
}

NumberFormatter& NumberFormatter::operator=(NumberFormatter&& other) noexcept {
    if (this == &other) return *this;
    _s = other._s;
    _locale = std::move(other._locale);
    _compiled = std::move(other._compiled);
    _previous = std::move(other._previous);
    _hint.store(_compiled.get(), std::memory_order_relaxed);
    other._hint.store(nullptr, std::memory_order_relaxed);
    return *this;
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setStyle(Style style) {
    _s.style = style;
    _s.minInt = 1;
    _s.maxInt = Unlimited;
    _s.minFrac = _s.maxFrac = -1;
    _s.grouping = style != Style::Scientific;
}

void NumberFormatter::setLocale(const Locale& locale) {
    if (locale == _locale) return;
    _locale = locale;
    _s.locale = &_locale.impl();
}

void NumberFormatter::setMinimumIntegerDigits(int n) {
    _s.minInt = clampDigits(n);
    if (_s.maxInt != Unlimited && _s.maxInt < _s.minInt) _s.maxInt = _s.minInt;
}

void NumberFormatter::setMaximumIntegerDigits(int n) {
    _s.maxInt = n < 0 ? Unlimited : clampDigits(n);
    if (_s.maxInt != Unlimited && _s.minInt > _s.maxInt) _s.minInt = _s.maxInt;
}

int NumberFormatter::minimumFractionDigits() const {
    return _s.minFrac >= 0 ? _s.minFrac : defaultFraction(_s.style, _locale).min;
}

int NumberFormatter::maximumFractionDigits() const {
    return _s.maxFrac >= 0 ? _s.maxFrac : std::max(defaultFraction(_s.style, _locale).max, minimumFractionDigits());
}

void NumberFormatter::setMinimumFractionDigits(int n) {
    _s.minFrac = clampDigits(n);
    if (maximumFractionDigits() < _s.minFrac) _s.maxFrac = _s.minFrac;
}

void NumberFormatter::setMaximumFractionDigits(int n) {
    _s.maxFrac = clampDigits(n);
    if (minimumFractionDigits() > _s.maxFrac) _s.minFrac = _s.maxFrac;
}

void NumberFormatter::setUsesGrouping(bool on) { _s.grouping = on; }

const NumberFormatter::Compiled& NumberFormatter::compiled() const {
    if (const Compiled* c = _hint.load(std::memory_order_acquire); c && c->settings == _s) return *c;
    // Settings change on one thread at a time, so only readers meet here, all wanting the entry of the
    // same settings: the first finds it, the others take it. The entry it replaces stays alive while
    // they may still be comparing its settings.
    std::lock_guard lock(compileMutex());
    if (const Compiled* c = _hint.load(std::memory_order_relaxed); c && c->settings == _s) return *c;
    _previous = std::move(_compiled);
    _compiled = lookup(_s, _locale);
    _hint.store(_compiled.get(), std::memory_order_release);
    return *_compiled;
}

void NumberFormatter::appendTo(std::string& out, double value) const { appendRemembered(out, compiled(), value); }

void NumberFormatter::appendTo(std::string& out, std::int64_t value) const { appendRemembered(out, compiled(), value); }

std::string NumberFormatter::format(double value) const {
    std::string out;
    appendTo(out, value);
    return out;
}

std::string NumberFormatter::format(std::int64_t value) const {
    std::string out;
    appendTo(out, value);
    return out;
}

std::optional<double> NumberFormatter::parse(std::string_view text) const {
    if (detail::exceedsUtf16Units(text, MaxTextLength)) return std::nullopt;
    return readNumber(compiled(), text);
}

std::optional<std::int64_t> NumberFormatter::parseInteger(std::string_view text) const {
    if (detail::exceedsUtf16Units(text, MaxTextLength)) return std::nullopt;
    return readInteger(compiled(), text);
}

std::optional<double> detail::LocaleReadingAccess::parseUnbounded(const NumberFormatter& f, std::string_view text) {
    return readNumber(f.compiled(), text);
}

std::optional<double> detail::LocaleReadingAccess::parseByICU(const NumberFormatter& f, std::string_view text) {
    return finiteValue(readWhole(f.compiled(), trimWhiteSpace(text)));
}

}  // namespace plat

namespace plat {

Formatter::~Formatter() = default;

std::optional<std::string> NumberFormatter::stringForObjectValue(const Value& value) const {
    switch (value.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Integer:
            return format(value.asInteger());
        case Value::Kind::Double:
            return format(value.asDouble());
        default:
            return std::nullopt;
    }
}

}  // namespace plat
