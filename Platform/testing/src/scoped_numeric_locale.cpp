/*
 * Switches the process's LC_NUMERIC locale for a scope and, on destruction, restores the saved
 * name, but only if the switch took place. readAsC parses a number in the C locale whatever the
 * current one is.
 */
#include "Platform/testing/scoped_numeric_locale.h"

#include <locale.h>
#include <clocale>
#include <cstdlib>

namespace plat::testing {

ScopedNumericLocale::ScopedNumericLocale(std::string_view locale) {
    // setlocale's answer lives only until the next call: keep a copy.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    _saved = current ? current : "C";
    const std::string name(locale);
    // When the locale cannot be set, nothing has changed, so the destructor has nothing to
    // restore; _why tells the test the reason.
    _active = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr;
    if (!_active) _why = "the locale " + name + " is not installed on this machine (scripts/setup generates it)";
}

ScopedNumericLocale::~ScopedNumericLocale() {
    if (_active) std::setlocale(LC_NUMERIC, _saved.c_str());
}

double readAsC(const std::string& text) {
    // The locale is created once and kept for the process, so "1.5" reads as 1.5 even while a
    // decimal-comma locale is active.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

}  // namespace plat::testing
