/*
 * Keeps one process-wide registry of time zones, so that each identifier ICU reports maps to one
 * shared Impl that many TimeZone values hold. Every lookup runs under the registry's mutex. It
 * interns the ICU zone by the ID ICU gives it, and also records the name the caller asked for. The
 * current zone is resolved lazily from ICU's default and can be replaced, which drops the process
 * caches built from the old one.
 */
#include "Platform/foundation/locale/timezone.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "Platform/foundation/process_cache.h"
#include "foundation/locale/icu_bridge.h"

namespace plat {
namespace {

struct ZoneRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const TimeZone::Impl>> byName;
    std::shared_ptr<const TimeZone::Impl> current;
};

ZoneRegistry& zoneRegistry() {
    static ZoneRegistry* r = new ZoneRegistry;  // never destroyed: zones may be used during static teardown
    return *r;
}

// Keyed by ICU's identifier, not the caller's text. When that ID is already present, the new ICU
// zone is dropped here and the existing Impl is returned, so zones with the same ID share one
// pointer.
std::shared_ptr<const TimeZone::Impl> internZone(ZoneRegistry& r, std::unique_ptr<icu::TimeZone> zone) {
    // Caller holds r.mutex.
    icu::UnicodeString id;
    zone->getID(id);
    std::string name = detail::fromICU(id);
    auto& slot = r.byName[name];
    if (!slot) {
        auto impl = std::make_shared<TimeZone::Impl>();
        impl->identifier = name;
        impl->icu = std::move(zone);
        slot = std::move(impl);
    }
    return slot;
}

std::shared_ptr<const TimeZone::Impl> utcImpl(ZoneRegistry& r) {
    return internZone(r, std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
}

}  // namespace

TimeZone::TimeZone() : TimeZone(utc()) {}

TimeZone TimeZone::utc() {
    auto& r = zoneRegistry();
    std::lock_guard lock(r.mutex);
    return TimeZone(utcImpl(r));
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    auto& r = zoneRegistry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.byName.find(std::string(identifier)); it != r.byName.end()) return TimeZone(it->second);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(detail::toICU(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    auto impl = internZone(r, std::move(zone));
    // Records the requested spelling as well, so an alias that ICU maps to another ID is found by
    // the lookup above next time. When the spelling equals the ICU ID, emplace keeps the entry
    // internZone already made.
    r.byName.emplace(std::string(identifier), impl);
    return TimeZone(impl);
}

TimeZone TimeZone::current() {
    auto& r = zoneRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.current) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
        // A default that ICU cannot resolve falls back to UTC. Whichever zone is chosen is kept
        // until setCurrent replaces it.
        r.current = (zone && *zone != icu::TimeZone::getUnknown()) ? internZone(r, std::move(zone)) : utcImpl(r);
    }
    return TimeZone(r.current);
}

void TimeZone::setCurrent(const TimeZone& zone) {
    auto& r = zoneRegistry();
    {
        std::lock_guard lock(r.mutex);
        // Zones from this registry are interned, so pointer equality means the same zone and no
        // cache reset is needed.
        if (r.current == zone._impl) return;
        r.current = zone._impl;
    }
    // Outside the lock: the values are made again from the new default, which takes it.
    resetProcessCaches();
}

const std::string& TimeZone::identifier() const { return _impl->identifier; }

double TimeZone::secondsFromGMT(Date date) const {
    if (!std::isfinite(date.seconds)) return 0;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    _impl->icu->getOffset(date.seconds * 1000.0, false, raw, dst, status);
    // Takes milliseconds since the epoch and returns the raw and daylight offsets in milliseconds:
    // raw -18000000 plus dst 3600000 gives -14400 seconds. A failed lookup yields 0, as a
    // non-finite date does.
    return U_FAILURE(status) ? 0 : (raw + dst) / 1000.0;
}

}  // namespace plat
