#include "clipboard/PasteConversion.h"

#include <memory>
#include <string>

#include "OmbriGrid/GridColumn.h"
#include "Platform/foundation/locale/date_detector.h"
#include "Platform/foundation/white_space.h"
#include "reading/TypedText.h"

namespace kivo::detail {

namespace {

constexpr std::int64_t TypeNumber = 3, TypeBoolean = 4, TypeDate = 5;

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A detector builds a date format for every form of its locale, which costs more than a small paste
// itself; it never changes once made, so the pastes of a thread share the last one it made while
// locale and zone stay. Each thread keeps its own: grids on several threads never wait on one
// detector, and the cache itself is never written by two threads. Locales and zones compare by
// identity, so following the current ones costs two pointer comparisons.
std::shared_ptr<const plat::DateDetector> detectorFor(const plat::Locale& locale, const plat::TimeZone& zone) {
    struct Last {
        std::shared_ptr<const plat::DateDetector> detector;
        plat::Locale locale;
        plat::TimeZone zone;
    };
    thread_local Last last;
    if (!last.detector || !(last.locale == locale) || !(last.zone == zone)) {
        last.detector = std::make_shared<const plat::DateDetector>(locale, zone);
        last.locale = locale;
        last.zone = zone;
    }
    return last.detector;
}

}  // namespace

PasteConverter::PasteConverter()
    : _number(plat::NumberFormatter::Style::Decimal, plat::Locale::current()),
      _shortDate(plat::Locale::current(), plat::TimeZone::current()) {
    _shortDate.setDateStyle(plat::DateFormatter::Style::Short);
}

std::optional<plat::Date> PasteConverter::dateFromString(std::string_view text) const {
    return detectDateText(*detectorFor(_shortDate.locale(), _shortDate.timeZone()), text);
}

std::optional<plat::Date> PasteConverter::readDate(std::string_view text, const GridColumn& target) const {
    const auto* own = dynamic_cast<const plat::DateFormatter*>(target.formatter().get());
    if (auto date = readDateText(own ? *own : _shortDate, text)) return date;
    return dateFromString(text);
}

PastedValue PasteConverter::convert(const plat::Value& value, const GridColumn& target, const plat::Value& item) const {
    using Outcome = PastedValue::Outcome;
    const std::int64_t type = target.dataType();
    if (type != TypeNumber && type != TypeBoolean && type != TypeDate) {
        // Text goes in as it is, blanks and all; nil clears the cell.
        if (value.isNil() || value.isString()) return {Outcome::Store, std::nullopt};
        return {Outcome::Store, plat::Value(value.description())};
    }
    if (value.isNil()) return {Outcome::Empty, std::nullopt};
    if (type == TypeDate ? value.isDate() : value.isNumber()) return {Outcome::Store, std::nullopt};
    const std::string described = value.isString() ? std::string() : value.description();
    const std::string_view text =
        plat::trimWhiteSpace(value.isString() ? std::string_view(value.asString()) : std::string_view(described));
    if (text.empty()) return {Outcome::Empty, std::nullopt};
    if (type == TypeDate) {
        if (auto date = readDate(text, target)) return {Outcome::Store, plat::Value(*date)};
        return {Outcome::Unchanged, std::nullopt};
    }
    if (type == TypeBoolean) {
        if (equalsIgnoringAsciiCase(text, "true")) return {Outcome::Store, plat::Value(true)};
        if (equalsIgnoringAsciiCase(text, "false")) return {Outcome::Store, plat::Value(false)};
    }
    if (type == TypeNumber)
        if (const auto whole = wholeNumbersOf(target.getBoundProperty(item))) {
            if (auto number = readWholeNumberText(_number, text, *whole)) return {Outcome::Store, plat::Value(*number)};
            return {Outcome::Unchanged, std::nullopt};
        }
    if (auto number = readNumberText(_number, text)) return {Outcome::Store, plat::Value(*number)};
    return {Outcome::Unchanged, std::nullopt};
}

}  // namespace kivo::detail
