#include "datamap/DataMapIndex.h"

#include <algorithm>
#include <cmath>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoReflector.h"

namespace kivo::detail {

namespace {

// The source is walked no further than a lookup's answer can reach.
constexpr std::size_t MaxIndexed = static_cast<std::size_t>(INT32_MAX);

// The earlier of two answers, -1 standing for none.
std::int32_t earlier(std::int32_t a, std::int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

bool isWhole(plat::Value::Kind kind) { return kind == plat::Value::Kind::Bool || kind == plat::Value::Kind::Integer; }

}  // namespace

// ---- the tables of one path ----

std::vector<std::pair<std::int32_t, plat::Value>>::iterator DataMapIndex::Values::otherAt(std::int32_t index) {
    return std::lower_bound(others.begin(), others.end(), index,
                            [](const auto& other, std::int32_t i) { return other.first < i; });
}

void DataMapIndex::Values::add(std::int32_t index, bool reading) {
    const plat::Value& value = ordered[static_cast<std::size_t>(index)];
    auto enter = [&](auto& table, const auto& key) {
        if (reading)
            table.addRead(key, index);
        else
            table.add(key, index);
    };
    switch (value.kind()) {
        case plat::Value::Kind::String:
            enter(strings, value.asString());
            break;
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Integer:
            enter(integers, value.asInteger());
            // Large integers share a double: a double finds the first of them.
            enter(integersAsDoubles, value.asDouble());
            break;
        case plat::Value::Kind::Double:
            // NaN equals nothing, so nothing can find it.
            if (!std::isnan(value.asDouble())) enter(doubles, value.asDouble());
            break;
        case plat::Value::Kind::Date:
            if (!std::isnan(value.asDate().seconds)) enter(dates, value.asDate().seconds);
            break;
        case plat::Value::Kind::Null:
            enter(nulls, char{0});
            break;
        case plat::Value::Kind::Nil:
            break;
        default:
            others.emplace(otherAt(index), index, value);
            break;
    }
}

void DataMapIndex::Values::remove(std::int32_t index) {
    const plat::Value& value = ordered[static_cast<std::size_t>(index)];
    // Whether index j holds what `index` held, by the test of each table.
    auto holding = [&](auto same) { return [this, same](std::int32_t j) { return same(ordered[static_cast<std::size_t>(j)]); }; };
    switch (value.kind()) {
        case plat::Value::Kind::String:
            strings.remove(value.asString(), index, holding([&](const plat::Value& v) {
                               return v.kind() == plat::Value::Kind::String && v.asString() == value.asString();
                           }));
            break;
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Integer:
            integers.remove(value.asInteger(), index, holding([&](const plat::Value& v) {
                                return isWhole(v.kind()) && v.asInteger() == value.asInteger();
                            }));
            integersAsDoubles.remove(value.asDouble(), index, holding([&](const plat::Value& v) {
                                         return isWhole(v.kind()) && v.asDouble() == value.asDouble();
                                     }));
            break;
        case plat::Value::Kind::Double:
            if (!std::isnan(value.asDouble()))
                doubles.remove(value.asDouble(), index, holding([&](const plat::Value& v) {
                                   return v.kind() == plat::Value::Kind::Double && v.asDouble() == value.asDouble();
                               }));
            break;
        case plat::Value::Kind::Date:
            if (!std::isnan(value.asDate().seconds))
                dates.remove(value.asDate().seconds, index, holding([&](const plat::Value& v) {
                                 return v.kind() == plat::Value::Kind::Date && v.asDate().seconds == value.asDate().seconds;
                             }));
            break;
        case plat::Value::Kind::Null:
            nulls.remove(char{0}, index, holding([](const plat::Value& v) { return v.kind() == plat::Value::Kind::Null; }));
            break;
        case plat::Value::Kind::Nil:
            break;
        default:
            if (const auto at = otherAt(index); at != others.end() && at->first == index) others.erase(at);
            break;
    }
}

std::uint64_t DataMapIndex::Values::steps() const {
    return earlierSteps + strings.steps() + integers.steps() + integersAsDoubles.steps() + doubles.steps() + dates.steps() +
           nulls.steps();
}

void DataMapIndex::Values::compactAfterWrites() {
    const std::size_t waiting = strings.waiting() + integers.waiting() + integersAsDoubles.waiting() + doubles.waiting() +
                                dates.waiting() + nulls.waiting();
    if (waiting <= ordered.size() + 64) return;
    earlierSteps = steps();
    strings = {};
    integers = {};
    integersAsDoubles = {};
    doubles = {};
    dates = {};
    nulls = {};
    others.clear();
    for (std::size_t i = 0; i < ordered.size(); ++i) add(static_cast<std::int32_t>(i), true);
}

std::int32_t DataMapIndex::Values::find(const plat::Value& value) const {
    // Numbers compare as doubles when either is one, else as integers (Booleans among them).
    switch (value.kind()) {
        case plat::Value::Kind::String:
            return strings.first(value.asString());
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Integer:
            return earlier(integers.first(value.asInteger()), doubles.first(value.asDouble()));
        case plat::Value::Kind::Double:
            return earlier(doubles.first(value.asDouble()), integersAsDoubles.first(value.asDouble()));
        case plat::Value::Kind::Date:
            return dates.first(value.asDate().seconds);
        case plat::Value::Kind::Null:
            return nulls.first(char{0});
        case plat::Value::Kind::Nil:
            return -1;
        default:
            for (const auto& [index, own] : others)
                if (own.isEqual(value)) return index;
            return -1;
    }
}

// ---- following the source ----

DataMapIndex::DataMapIndex(std::shared_ptr<KivoCollectionView> view) : _view(std::move(view)) {}

DataMapIndex::~DataMapIndex() { stopListening(); }

void DataMapIndex::listen() {
    const std::shared_ptr<KivoEvent> event = _view ? _view->collectionChanged() : nullptr;
    if (event == _event.lock() && _listening) return;
    stopListening();
    // Another event carries the view's announcements now, and may have carried some already, which no
    // handler here heard: they count as one.
    if (_listening) ++*_announcements;
    _listening = true;
    if (!event) return;
    std::weak_ptr<std::uint64_t> count = _announcements;
    _handler = KivoEventBlock([count](const std::shared_ptr<KivoEventContainer>&) {
        if (const auto held = count.lock()) ++*held;
    });
    event->addHandler(_handler, _announcements);
    _event = event;
}

void DataMapIndex::stopListening() {
    if (const auto event = _event.lock()) event->removeHandler(_handler, _announcements);
    _event.reset();
    _handler = {};
}

void DataMapIndex::followSource() {
    listen();
    const plat::ArrayPtr source = _view ? _view->sourceCollection() : nullptr;
    const std::size_t size = source ? source->size() : 0;
    if (source == _source && size == _sourceSize && *_announcements == _announcementsSeen) return;
    forgetAll();
    _source = source;
    _sourceSize = size;
    _announcementsSeen = *_announcements;
}

void DataMapIndex::forgetAll() {
    _byPath.clear();
    _itemFirst.clear();
    _nextOfItem.clear();
    _itemsIndexed = false;
    _itemsHeld = false;
    _journal.releaseAll();
}

void DataMapIndex::followWrites() {
    // Writes to anything this map does not hold never reach it: nothing to look at.
    if (!_journal.anyWritten()) return;
    const std::vector<const void*> writes = _journal.takeWritten();
    if (_byPath.empty()) return;
    std::vector<std::size_t> written;
    for (const void* target : writes) {
        // The view announced a change (on whichever event), or edited its source where no
        // announcement reached this map (an entry no row shows, a batch).
        if (target == _source.get() || target == static_cast<const void*>(_view.get())) {
            forgetAll();
            return;
        }
        // Any write to an entry reads it again at every path, whatever the key: a property that is
        // worked out from others changes with them. Only a write to an entry gets here, so the items
        // are indexed by identity at the first such write, not with every read.
        indexItems();
        for (std::int32_t i = firstIndexOf(target); i >= 0; i = _nextOfItem[static_cast<std::size_t>(i)])
            written.push_back(static_cast<std::size_t>(i));
    }
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    for (const std::size_t index : written) rereadEntry(index);
}

void DataMapIndex::holdItems() {
    if (_itemsHeld) return;
    const std::size_t n = _source ? std::min(_source->size(), MaxIndexed) : 0;
    // Entries replaced behind the view's back leave their identities held: past twice the source's,
    // everything starts afresh.
    if (_journal.heldCount() > 2 * n + 2) forgetAll();
    ++_itemPasses;
    std::vector<const void*> held;
    held.reserve(n + 2);
    held.push_back(_view.get());
    held.push_back(_source.get());
    for (std::size_t i = 0; i < n; ++i)
        if (const void* id = plat::write_journal::identity((*_source)[i])) held.push_back(id);
    // Held all or nothing: when it fails, the next read tries again.
    _journal.hold(held);
    _itemsHeld = true;
}

void DataMapIndex::indexItems() {
    if (_itemsIndexed) return;
    _itemsIndexed = true;
    ++_itemPasses;
    const std::size_t n = _source ? std::min(_source->size(), MaxIndexed) : 0;
    _itemFirst.clear();
    _itemFirst.reserve(n);
    _nextOfItem.assign(n, -1);
    // From the back, so that each item's chain runs in source order.
    for (std::size_t i = n; i-- > 0;) {
        const void* id = plat::write_journal::identity((*_source)[i]);
        if (!id) continue;
        if (std::int32_t* first = _itemFirst.find(id)) {
            _nextOfItem[i] = *first;
            *first = static_cast<std::int32_t>(i);
        } else {
            _itemFirst.insert(id, static_cast<std::int32_t>(i));
        }
    }
}

void DataMapIndex::rereadEntry(std::size_t index) {
    std::vector<std::string> paths;
    for (const auto& [path, values] : _byPath) paths.push_back(path);
    for (const std::string& path : paths) {
        // Held, and checked again after the read: reading runs the application's code.
        const plat::ArrayPtr source = _source;
        if (!source || index >= source->size()) return;
        const plat::Value now = KivoReflector::getValue((*source)[index], path);
        ++_entryReadings;
        const auto found = _byPath.find(path);
        if (found == _byPath.end() || index >= found->second->ordered.size()) continue;
        // A lookup still holding these values keeps them as they were.
        if (found->second.use_count() > 1) found->second = std::make_shared<Values>(*found->second);
        Values& values = *found->second;
        const auto at = static_cast<std::int32_t>(index);
        values.remove(at);
        values.ordered[index] = now;
        values.add(at, false);
        values.compactAfterWrites();
    }
}

std::int32_t DataMapIndex::firstIndexOf(const void* id) {
    const std::int32_t* first = _itemFirst.find(id);
    return first ? *first : -1;
}

std::uint64_t DataMapIndex::holderSteps() const {
    std::uint64_t steps = 0;
    for (const auto& [path, values] : _byPath) steps += values->steps();
    return steps;
}

std::shared_ptr<const DataMapIndex::Values> DataMapIndex::valuesAt(const std::string& path) {
    if (const auto found = _byPath.find(path); found != _byPath.end()) return found->second;
    return readAgain(path);
}

std::shared_ptr<const DataMapIndex::Values> DataMapIndex::readAgain(const std::string& path) {
    ++_wholeReadings;
    // Held before the read: a write the read itself makes (an item's getter) is told too.
    holdItems();
    auto values = std::make_shared<Values>();
    // Held, and its length re-read at every step: reading an item's value runs the application's code.
    const plat::ArrayPtr source = _source;
    if (source) values->ordered.reserve(std::min(source->size(), MaxIndexed));
    for (std::size_t i = 0; source && i < source->size() && i < MaxIndexed; ++i) {
        const plat::Value item = (*source)[i];
        values->ordered.push_back(KivoReflector::getValue(item, path));
        values->add(static_cast<std::int32_t>(i), true);
    }
    _byPath.insert_or_assign(path, values);
    return values;
}

// ---- lookups ----

std::int32_t DataMapIndex::indexOf(const plat::Value& value, const std::string& path) {
    if (path.empty() || !_view || value.isNil()) return -1;
    followSource();
    followWrites();
    const std::int32_t index = valuesAt(path)->find(value);
    if (index < 0) return -1;
    // The entry as it reads now: one that no longer holds the value was changed where nothing said so,
    // and so may others have been.
    const plat::ArrayPtr source = _view->sourceCollection();
    if (source && static_cast<std::size_t>(index) < source->size()) {
        const plat::Value item = (*source)[static_cast<std::size_t>(index)];
        const plat::Value now = KivoReflector::getValue(item, path);
        if (!now.isNil() && now.isEqual(value)) return index;
    }
    followSource();
    _itemsIndexed = false;
    _itemsHeld = false;
    return readAgain(path)->find(value);
}

std::size_t DataMapIndex::count(const std::string& path) {
    if (path.empty() || !_view) return 0;
    followSource();
    followWrites();
    return valuesAt(path)->ordered.size();
}

plat::Value DataMapIndex::valueAt(const std::string& path, std::size_t index) {
    if (path.empty() || !_view) return {};
    followSource();
    followWrites();
    const auto values = valuesAt(path);
    return index < values->ordered.size() ? values->ordered[index] : plat::Value();
}

}  // namespace kivo::detail
