#pragma once
// Private: the readers of numbers and dates without their bound on a text's length, and the dates'
// strict road alone, for tests that hold the bounded and lenient answers against them.

#include <optional>
#include <string_view>

#include "Platform/foundation/locale/date_detector.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"

namespace plat::detail {

struct LocaleReadingAccess {
    static std::optional<double> parseUnbounded(const NumberFormatter& f, std::string_view text);
    // ICU's reading alone, without the quick one of plain texts.
    static std::optional<double> parseByICU(const NumberFormatter& f, std::string_view text);
    static std::optional<Date> parseUnbounded(const DateFormatter& f, std::string_view text);
    // As ICU reads the form, leading zeros and all.
    static std::optional<Date> parseStrictly(const DateFormatter& f, std::string_view text);
    static std::optional<DetectedDate> firstDateUnbounded(const DateDetector& d, std::string_view text);
    static std::optional<DetectedDate> firstDateStrictly(const DateDetector& d, std::string_view text);
};

}  // namespace plat::detail
