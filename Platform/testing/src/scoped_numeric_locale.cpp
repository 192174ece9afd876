#include "Platform/testing/scoped_numeric_locale.h"

#include <clocale>

namespace plat::testing {

ScopedNumericLocale::ScopedNumericLocale(std::string_view locale) {
    // setlocale's answer lives only until the next call: keep a copy.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    _saved = current ? current : "C";
    const std::string name(locale);
    _active = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr;
    if (!_active) _why = "the locale " + name + " is not installed on this machine (scripts/setup generates it)";
}

ScopedNumericLocale::~ScopedNumericLocale() {
    if (_active) std::setlocale(LC_NUMERIC, _saved.c_str());
}

}  // namespace plat::testing
