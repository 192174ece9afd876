#pragma once
// Switches the C library's LC_NUMERIC category (what strtod, printf and std::to_string read) to a
// named locale for the lifetime of the object, as an application that calls setlocale() does, and
// puts back the one it found. A machine without that locale leaves everything as it was:
//
//   plat::testing::ScopedNumericLocale comma("de_DE.UTF-8");
//   if (!comma.active()) GTEST_SKIP() << comma.why();

#include <string>
#include <string_view>

namespace plat::testing {

class ScopedNumericLocale {
public:
    explicit ScopedNumericLocale(std::string_view locale);
    ~ScopedNumericLocale();
    ScopedNumericLocale(const ScopedNumericLocale&) = delete;
    ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

    bool active() const { return _active; }
    // Why the locale is not in force, for a skipped test's message; empty when it is.
    const std::string& why() const { return _why; }

private:
    std::string _saved;
    std::string _why;
    bool _active = false;
};

// strtod's reading of `text` in the "C" locale, whatever LC_NUMERIC the process has: the plain model of
// a number as programs write it ("1.5e3"), below the doubles' range zero, beyond it infinite.
double readAsC(const std::string& text);

}  // namespace plat::testing
