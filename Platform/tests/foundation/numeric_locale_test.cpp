// An application may switch the C library to a locale whose decimal mark is a comma. Files, keys and
// descriptions must read and write the same bytes as before.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/foundation/date.h"
#include "Platform/foundation/value.h"
#include "Platform/testing/archives.h"
#include "Platform/testing/scoped_numeric_locale.h"

namespace {

struct CommaCase {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
};

// The loaded view's width, or the reason the interface file was refused.
std::string loadedWidth() {
    std::string width;
    const std::string error = plat::testing::coderErrorOf([&] {
        auto view = plat::testing::decodeView<plat::View>("View", {0, 0, 100.5, 50});
        width = plat::Value(view->frame().width()).description();
    });
    return error.empty() ? width : error;
}

TEST(NumericLocale, FilesAndDescriptionsKeepThePointUnderACommaLocale) {
    const plat::testing::ScopedNumericLocale comma("de_DE.UTF-8");
    if (!comma.active()) GTEST_SKIP() << comma.why();
    const CommaCase cases[] = {
        {"an interface file's <real>", loadedWidth, "100.5"},
        {"a double's description", [] { return plat::Value(0.1).description(); }, "0.1"},
        {"a date's description", [] { return plat::Value(plat::Date(1.25)).description(); }, "1.25"},
        {"a list's description",
         [] {
             return plat::Value(plat::Array{plat::Value(2.5), plat::Value(-1e-7)}).description();
         },
         "(2.5, -1e-07)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
}

}  // namespace
