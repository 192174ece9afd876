#include "series/DecimalText.h"

#include "Platform/foundation/locale/number_formatter.h"

namespace kivo::detail {

std::optional<double> parseDecimal(std::string_view text, const plat::Locale& locale) {
    // A chart reads many values in one locale: the thread's reader only changes locale between them.
    thread_local plat::NumberFormatter reader(plat::NumberFormatter::Style::Decimal, locale);
    reader.setLocale(locale);
    return reader.parse(text);
}

}  // namespace kivo::detail
