/*
 * Checks that a ProcessCache built lazily through `cached()` hands back the same shared value
 * until the cache is reset or the current locale or time zone changes. After either of those, the
 * next call makes a fresh MadeIn, which records the locale current at that moment. Pointer
 * equality between calls shows whether the value was remade. A value a caller still holds keeps
 * its old contents after a reset.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/timezone.h"
#include "Platform/foundation/process_cache.h"
#include "Platform/testing/pinned_locale.h"

namespace {

// Remembers the locale current when it was made, as a cached formatter does.
struct MadeIn {
    std::string locale = plat::Locale::current().identifier();
};

// The function-local static means every call shares one cache, so comparing returned pointers
// tells a kept value from a remade one.
std::shared_ptr<const MadeIn> cached() {
    static plat::ProcessCache<MadeIn> cache;
    return cache.get();
}

}  // namespace

TEST(ProcessCache, KeepsItsValueUntilResetOrAChangeOfTheDefaultsThenMakesItFromTheDefaultsOfThen) {
    const plat::testing::PinnedLocale german("de_DE", "UTC");
    // The reset runs after pinning, so the first value is made under the pinned German locale, as
    // the next check expects.
    plat::resetProcessCaches();
    auto first = cached();
    EXPECT_EQ(first->locale, "de_DE");
    plat::Locale::setCurrent(plat::Locale::withIdentifier("de_DE"));
    plat::TimeZone::setCurrent(*plat::TimeZone::named("UTC"));
    EXPECT_EQ(cached(), first) << "made once: setting the defaults they already have changes nothing";
    {
        const plat::testing::PinnedLocale french("fr_FR", "UTC");
        auto second = cached();
        EXPECT_NE(second, first) << "a new current locale remakes it";
        EXPECT_EQ(second->locale, "fr_FR");
        plat::TimeZone::setCurrent(*plat::TimeZone::named("Europe/Paris"));
        EXPECT_NE(cached(), second) << "so does a new current zone";
        second = cached();
        plat::resetProcessCaches();
        EXPECT_NE(cached(), second);
    }
    // `first` still owns its MadeIn through the shared_ptr, so a reset only drops the cache's own
    // reference.
    EXPECT_EQ(first->locale, "de_DE") << "a value still held survives the reset";
    EXPECT_EQ(cached()->locale, "de_DE");
}
