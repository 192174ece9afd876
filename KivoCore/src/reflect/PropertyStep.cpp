#include "reflect/PropertyStep.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/log.h"
#include "Platform/internal/numbers.h"

namespace kivo::detail {

namespace {

// Declared types whose every value a double holds exactly (64-bit integers may not: they stay values).
bool exactInDouble(const plat::Property& p) {
    const std::string& a = p.attributes();
    if (a.size() < 2 || a[0] != 'T') return false;
    switch (a[1]) {
        case 'd':
        case 'f':
        case 'B':
        case 'c':
        case 'C':
        case 's':
        case 'S':
        case 'i':
        case 'I':
            return true;
        default:
            return false;
    }
}

using plat::internal::ExactIntegerLimit;

bool exactNumber(const plat::Value& v, double& number) {
    switch (v.kind()) {
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Double:
            number = v.asDouble();
            return true;
        case plat::Value::Kind::Integer: {
            const double d = static_cast<double>(v.asInteger());
            if (d <= -ExactIntegerLimit || d >= ExactIntegerLimit) return false;
            number = d;
            return true;
        }
        default:
            return false;
    }
}

const plat::Value* dictionaryEntry(const plat::Value& item, const std::string& key) {
    const auto& d = *item.asDictionary();
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

plat::Value missing(const std::string& key) {
    plat::log(KivoReflector::missingKeyMessage(key));
    return {};
}

// Whether the class of `o` keeps the root's asDynamicObject(), which answers null for every object:
// told by the entry of its virtual table, which is the class's and not the object's. Read by the
// layout of the Itanium C++ ABI (GCC's and Clang's); without it, or with any doubt, every class is
// taken to answer.
bool keepsRootAsDynamicObject(const plat::Object& o) {
#if defined(__GXX_ABI_VERSION)
    // A pointer to a virtual member is the entry's offset in the table plus one, and an adjustment.
    struct MemberPointer {
        std::uintptr_t offsetPlusOne;
        std::ptrdiff_t adjustment;
    };
    using AsDynamicObject = plat::DynamicObject* (plat::Object::*)();
    static_assert(sizeof(AsDynamicObject) == sizeof(MemberPointer));
    const auto entryOf = [](const plat::Object& object, std::size_t index) {
        const void* const* table = nullptr;  // first in the object: the root has no base with a table
        std::memcpy(&table, static_cast<const void*>(&object), sizeof table);
        return table[index];
    };
    static const std::ptrdiff_t index = [] {
        const AsDynamicObject method = &plat::Object::asDynamicObject;
        MemberPointer m;
        std::memcpy(&m, &method, sizeof m);
        if (m.adjustment != 0 || (m.offsetPlusOne & 1) == 0 || (m.offsetPlusOne - 1) % sizeof(void*) != 0)
            return std::ptrdiff_t{-1};
        return static_cast<std::ptrdiff_t>((m.offsetPlusOne - 1) / sizeof(void*));
    }();
    if (index < 0) return false;
    static const plat::Object root;
    static const void* const rootEntry = entryOf(root, static_cast<std::size_t>(index));
    return entryOf(o, static_cast<std::size_t>(index)) == rootEntry;
#else
    (void)o;
    return false;
#endif
}

}  // namespace

const PropertyStep::Resolution& PropertyStep::resolveSlow(const plat::Object& o) const {
    // The type read last moves among the others, where the next type that misses would evict it only
    // after RememberedClasses others.
    const std::type_info* type = &typeid(o);
    const Entry previous = _last;
    for (auto& e : _others)
        if (e.type == type) {
            _last = e;
            e = previous;
            return _last.resolution;
        }
    Resolution r;
    if (const plat::Property* p = o.classInfo().findProperty(_key)) {
        r.property = p;
        if (p->isDataMember()) r.flags |= DataMember;
        if (exactInDouble(*p) && (!p->isDataMember() || p->hasDirectNumber())) r.flags |= Number;
        if (p->hasDirectString()) r.flags |= String;
        // One dynamic type lays out every object of it alike: the member's distance is the class's.
        const std::ptrdiff_t offset =
            p->hasDoubleMember() ? reinterpret_cast<const char*>(p->doubleAt(o)) - reinterpret_cast<const char*>(&o) : -1;
        if (offset >= 0 && offset <= std::numeric_limits<std::int32_t>::max()) {
            r.flags |= Double;
            r.offset = static_cast<std::int32_t>(offset);
        }
        if (!keepsRootAsDynamicObject(o)) r.flags |= AskEach;
    }
    if (previous.type) {
        _others[_nextSlot] = previous;
        _nextSlot = (_nextSlot + 1) % RememberedClasses;
    }
    _last = {type, r};
    return _last.resolution;
}

std::size_t PropertyStep::readMemberNumbers(const plat::Value* items, std::size_t count, double* numbers) const {
    constexpr std::uint8_t Member = Number | DataMember;
    // The class in hand is kept in locals: the numbers written could otherwise be the cache's bytes.
    const std::type_info* type = _last.type;
    Resolution r = _last.resolution;
    std::size_t k = 0;
    for (; k < count; ++k) {
        const plat::Value& item = items[k];
        if (!item.isObject()) break;
        const plat::Object& o = *item.asObject();
        if (&typeid(o) != type) {
            r = resolve(o);
            type = &typeid(o);
        }
        // Each object of a class that may answer the read itself says whether it does: the objects of
        // one class may differ.
        if ((r.flags & (Member | AskEach)) != Member && ((r.flags & Member) != Member || o.asDynamicObject())) break;
        if (r.flags & Double)
            std::memcpy(&numbers[k], reinterpret_cast<const char*>(&o) + r.offset, sizeof(double));
        else
            numbers[k] = r.property->number(o);
    }
    return k;
}

bool PropertyStep::dictionaryNumber(const plat::Value& item, double& number) const {
    const plat::Value* v = dictionaryEntry(item, _key);
    return v && exactNumber(*v, number);
}

bool PropertyStep::dictionaryString(const plat::Value& item, std::string_view& text) const {
    const plat::Value* v = dictionaryEntry(item, _key);
    if (!v || !v->isString()) return false;
    text = v->asString();
    return true;
}

bool PropertyStep::getterNumber(const plat::Property* property, const plat::Value& item, double& number) {
    const plat::ObjectPtr held = item.asObject();
    number = property->get(*held).asDouble();
    return true;
}

plat::Value PropertyStep::read(const plat::Value& item) const {
    switch (item.kind()) {
        case plat::Value::Kind::Nil:
            return plat::Value::null();
        case plat::Value::Kind::Dictionary: {
            const plat::Value* v = dictionaryEntry(item, _key);
            return v ? *v : plat::Value();
        }
        case plat::Value::Kind::Object: {
            if (const plat::Object* o = declaredObject(item)) {
                const Resolution& r = resolve(*o);
                if (!r.property) return missing(_key);
                // A data member runs no code of the item, which may then be read in place; a getter
                // may drop the slot that `item` refers to (an entry of the list that holds it).
                if (r.flags & DataMember) return r.property->get(*o);
                const plat::ObjectPtr held = item.asObject();
                return r.property->get(*held);
            }
            const plat::ObjectPtr held = item.asObject();
            return held->asDynamicObject()->getPropertyValue(_key);
        }
        default:
            try {
                const plat::Value held = item;
                return plat::valueForKey(held, _key);
            } catch (const plat::Exception&) {
                return missing(_key);
            }
    }
}

plat::Value PropertyStep::readProbed(const plat::Value& item) const {
    switch (item.kind()) {
        case plat::Value::Kind::Nil:
        case plat::Value::Kind::Dictionary:
            return read(item);
        case plat::Value::Kind::Object: {
            const plat::Object* o = declaredObject(item);
            if (!o) return read(item);
            const Resolution& r = resolve(*o);
            if (!r.property || (r.flags & DataMember)) return read(item);  // one read equals two
            // Kept apart from the cache, which the getter may change by reading through this step.
            const plat::Property* property = r.property;
            const plat::ObjectPtr held = item.asObject();
            try {
                property->get(*held);
            } catch (const plat::Exception&) {
                return missing(_key);
            }
            return property->get(*held);
        }
        default: {
            const plat::Value held = item;
            try {
                plat::valueForKey(held, _key);
            } catch (const plat::Exception&) {
                return missing(_key);
            }
            return plat::valueForKey(held, _key);
        }
    }
}

bool PropertyStep::readQuietly(const plat::Value& item, plat::Value& value) const {
    switch (item.kind()) {
        case plat::Value::Kind::Nil:
            value = plat::Value::null();
            return true;
        case plat::Value::Kind::Dictionary: {
            const plat::Value* v = dictionaryEntry(item, _key);
            value = v ? *v : plat::Value();
            return true;
        }
        case plat::Value::Kind::Object: {
            const plat::Object* o = declaredObject(item);
            if (!o) return false;
            const Resolution& r = resolve(*o);
            if (!(r.flags & DataMember)) return false;
            value = r.property->get(*o);
            return true;
        }
        default:
            return false;
    }
}

std::vector<PropertyStep> propertySteps(std::string_view path) {
    std::vector<PropertyStep> steps;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        steps.emplace_back(std::string(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
        if (dot == std::string_view::npos) return steps;
        start = dot + 1;
    }
}

}  // namespace kivo::detail
