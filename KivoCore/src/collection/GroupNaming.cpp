/*
 * Turns items into dense name ids for one grouping level: each distinct name is interned once, and
 * ids count up in order of first appearance and index _names. A level whose description is exactly
 * the core's property description with no converter reads items through an ItemKeyReader. It looks
 * up the number, text or scalar key by raw bits or hash before formatting, so a repeated key costs
 * one probe rather than a formatValue call. Other descriptions are asked through their own code;
 * an item they leave unnamed becomes NilName and sets _sawNil.
 */
#include "collection/GroupNaming.h"

#include <bit>
#include <typeinfo>

#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "KivoCore/KivoReflector.h"

namespace kivo::detail {

namespace {

// The bit pattern that keys a scalar in its kind's own index, so Integer 1 and Double 1.0 never
// share an entry; Nil and Null both key as 0 within their kinds.
std::uint64_t scalarBits(const plat::Value& v) {
    switch (v.kind()) {
        case plat::Value::Kind::Bool:
            return v.asBool();
        case plat::Value::Kind::Integer:
            return static_cast<std::uint64_t>(v.asInteger());
        case plat::Value::Kind::Double:
            return std::bit_cast<std::uint64_t>(v.asDouble());
        case plat::Value::Kind::Date:
            return std::bit_cast<std::uint64_t>(v.asDate().seconds);
        default:
            return 0;
    }
}

bool isScalar(plat::Value::Kind k) {
    using K = plat::Value::Kind;
    return k == K::Nil || k == K::Null || k == K::Bool || k == K::Integer || k == K::Double || k == K::Date;
}

// A description of the core's own classes, not of an application's subclass that may name groups its
// own way.
bool isPlainDescription(const KivoGroupDescription& description) {
    // typeid on a reference to a polymorphic type gives the dynamic type, so any subclass fails
    // both comparisons.
    const std::type_info& type = typeid(description);
    return type == typeid(KivoGroupDescription) || type == typeid(KivoPropertyGroupDescription);
}

}  // namespace

GroupLevel::GroupLevel(std::shared_ptr<KivoGroupDescription> description, std::uint32_t depth, bool isBottom)
    : _description(std::move(description)),
      _depth(depth),
      _isBottom(isBottom),
      _byEquality(isPlainDescription(*_description)) {
    auto* property = dynamic_cast<const KivoPropertyGroupDescription*>(_description.get());
    // The exact-type check keeps a subclass of the property description, which may name items its
    // own way, on its own code.
    if (property && typeid(*property) == typeid(KivoPropertyGroupDescription) && !property->converter())
        _reader = std::make_unique<ItemKeyReader>(property->property());
    _emptyName = intern(std::string());
}

std::uint32_t GroupLevel::intern(const std::string& name) {
    // A new name gets the next id and is appended to _names; a name already seen returns its
    // existing id unchanged.
    auto [it, added] = _ids.try_emplace(name, static_cast<std::uint32_t>(_names.size()));
    if (added) _names.push_back(name);
    return it->second;
}

std::optional<std::string> GroupLevel::name(std::uint32_t id) const {
    // An id never interned, such as NilName, reads as no name.
    if (id >= _names.size()) return std::nullopt;
    return _names[id];
}

bool GroupLevel::namesMatch(const KivoCollectionViewGroup& group, std::uint32_t id) const {
    return _description->namesMatch(group.name(), name(id));
}

std::uint32_t GroupLevel::nameOf(const plat::Value& item) {
    if (!_reader) {
        std::optional<std::string> name = _description->groupNameFromItem(item, _depth);
        if (!name) {
            _sawNil = true;
            return NilName;
        }
        return intern(*name);
    }
    std::uint32_t id;
    // Tried in order of cost: a number member, then text, then the general value.
    if (byNumber(item, id)) return id;
    std::string_view text;
    if (_reader->readString(item, text)) return byText(text);
    return byValue(_reader->read(item));
}

bool GroupLevel::byNumber(const plat::Value& item, std::uint32_t& id) {
    double number;
    if (!_reader || !_reader->readNumber(item, number)) return false;
    id = nameOfNumber(number);
    return true;
}

std::uint32_t GroupLevel::nameNewNumber(double number) {
    std::uint32_t id = intern(KivoReflector::formatValue(plat::Value(number)));
    _byScalar[static_cast<size_t>(plat::Value::Kind::Double)].insert(std::bit_cast<std::uint64_t>(number), id);
    return id;
}

std::uint32_t GroupLevel::byText(std::string_view text) {
    std::uint64_t hash = TextIndex::hashOf(text);
    std::uint32_t id = _byString.find(text, hash);
    if (id != ScalarIndex::Empty) return id;
    id = intern(KivoReflector::formatValue(plat::Value(text)));  // once per distinct text
    _byString.insert(text, hash, id);
    return id;
}

std::uint32_t GroupLevel::byValue(const plat::Value& value) {
    if (value.isString()) return byText(value.asString());
    // Non-scalars are not indexed: they are formatted on every call, and equal text shares an id.
    if (!isScalar(value.kind())) return intern(KivoReflector::formatValue(value));
    ScalarIndex& index = _byScalar[static_cast<size_t>(value.kind())];
    std::uint64_t bits = scalarBits(value);
    std::uint32_t id = index.find(bits);
    if (id != ScalarIndex::Empty) return id;
    id = intern(KivoReflector::formatValue(value));
    index.insert(bits, id);
    return id;
}

}  // namespace kivo::detail
