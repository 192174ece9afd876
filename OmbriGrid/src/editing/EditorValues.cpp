/*
 * Converts between cell values and the text the grid's editor shows. numberEditText formats a
 * stored number for editing in the current locale. readEditorText reads typed text back: through
 * the column's data map when it has one, otherwise by the column's data type, with TypedText's
 * readers doing numbers and dates. A refusal comes back as a ReadBack with an empty value and a
 * failure naming the reason.
 */
#include "editing/EditorValues.h"

#include "KivoCore/KivoDataType.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridDataMap.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/number_formatter.h"
#include "Platform/foundation/locale/timezone.h"
#include "reading/TypedText.h"

namespace kivo::detail {

namespace {

// A fresh formatter on each call, in the current locale; grouping off and the largest
// fraction-digit limit, so the edit text shows every digit with no separators.
plat::NumberFormatter editNumbers() {
    plat::NumberFormatter f(plat::NumberFormatter::Style::Decimal, plat::Locale::current());
    f.setUsesGrouping(false);
    f.setMaximumFractionDigits(plat::NumberFormatter::MaxDigits);
    return f;
}

// The form the cell showed its date in: the column's date formatter, else the short date style.
plat::DateFormatter shownDateForm(const GridColumn& column) {
    // The column's formatter is used only when it is a DateFormatter, and then as a copy.
    if (const auto* own = dynamic_cast<const plat::DateFormatter*>(column.formatter().get())) return *own;
    plat::DateFormatter f(plat::Locale::current(), plat::TimeZone::current());
    f.setDateStyle(plat::DateFormatter::Style::Short);
    return f;
}

ReadBack fail(std::string why) { return {{}, std::move(why)}; }

}  // namespace

std::string numberEditText(const plat::Value& raw) {
    if (raw.isNil() || raw.isNull()) return {};
    // Booleans go through asInteger, as integers do.
    if (raw.isInteger() || raw.isBool()) return editNumbers().format(raw.asInteger());
    if (raw.isDouble()) return editNumbers().format(raw.asDouble());
    return raw.description();
}

ReadBack readEditorText(const GridColumn& column, const std::string& text, const plat::Value& current, const plat::Value& item) {
    if (const auto& map = column.dataMap()) {
        // The map is checked before the data type, so a mapped column of any type, Boolean
        // included, reads through its display values.
        plat::Value key = map->getKeyValue(text);
        if (key.isNil()) return fail("is not one of the column's display values");
        return {key, {}};
    }
    switch (column.dataType()) {
        case KivoDataTypeString:
        case KivoDataTypeObject:
            return {plat::Value(text), {}};
        case KivoDataTypeNumber: {
            plat::NumberFormatter reader(plat::NumberFormatter::Style::Decimal, plat::Locale::current());
            // When the item's bound property holds whole numbers, only text reading as such a
            // number is accepted.
            if (const auto whole = wholeNumbersOf(column.getBoundProperty(item))) {
                if (auto n = readWholeNumberText(reader, text, *whole)) return {plat::Value(*n), {}};
                return fail("does not read as a whole number the property holds");
            }
            if (auto n = readNumberText(reader, text)) return {plat::Value(*n), {}};
            return fail("does not read as a number");
        }
        case KivoDataTypeDate: {
            const auto form = shownDateForm(column);
            // The cell's current date is passed only when it is a date, so fields the form does
            // not show can be kept from it.
            const auto date = readDateText(form, text, current.isDate() ? std::optional(current.asDate()) : std::nullopt);
            if (date) return {plat::Value(*date), {}};
            return fail("does not read as a date in the form shown");
        }
        case KivoDataTypeBoolean:
            return fail("is not typed into a Boolean column, which toggles");
        default:
            return fail("has no conversion to the column's data type");
    }
}

}  // namespace kivo::detail
