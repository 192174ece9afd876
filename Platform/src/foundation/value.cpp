/*
 * Implements the tagged `Value` type: its constructors from shared pointers, conversions between
 * numeric kinds, equality and text descriptions. Deep equality and description walk arrays and
 * dictionaries recursively, and each level builds a `NestingLevel` linked to its parent so that
 * self-containing or overly deep structures stop the walk. Leaves are compared by kind, while
 * numbers of different numeric kinds compare by value.
 */
#include "Platform/foundation/value.h"

#include <cmath>
#include <limits>

#include "Platform/foundation/number_text.h"
#include "Platform/foundation/object.h"
#include "Platform/foundation/reflect.h"
#include "Platform/internal/saturating_cast.h"
#include "foundation/nesting_level.h"

namespace plat {

namespace {

// What a description shows for a container that holds itself or nests past MaxNestingDepth.
constexpr const char* ElidedContainer = "...";

using detail::NestingLevel;

// Equality of everything but arrays and dictionaries, which need no walk.
inline bool equalLeaves(const Value& x, const Value& y) {
    if (x.isNumber() && y.isNumber()) {
        // If either side is a double, both are compared as doubles; otherwise the integer forms
        // are compared exactly.
        if (x.isDouble() || y.isDouble()) return x.asDouble() == y.asDouble();
        return x.asInteger() == y.asInteger();
    }
    if (x.kind() != y.kind()) return false;
    switch (x.kind()) {
        case Value::Kind::Nil:
        case Value::Kind::Null:
            return true;
        case Value::Kind::String:
            return x.asString() == y.asString();
        case Value::Kind::Date:
            return x.asDate() == y.asDate();
        case Value::Kind::Object:
            // Objects are equal when they are the same pointer or when the first one's `isEqual`
            // accepts the second.
            return x.asObject() == y.asObject() || x.asObject()->isEqual(*y.asObject());
        default:
            return false;
    }
}

bool isContainer(const Value& v) { return v.isArray() || v.isDictionary(); }

bool equal(const Value& x, const Value& y, const NestingLevel* up) {
    // Non-containers, and any pair whose kinds differ, go to the leaf comparison, which returns
    // false for mismatched kinds.
    if (!isContainer(x) || x.kind() != y.kind()) return equalLeaves(x, y);
    if (x.isArray()) {
        const auto &a = *x.asArray(), &b = *y.asArray();
        if (&a == &b) return true;
        if (a.size() != b.size()) return false;
        const NestingLevel level(&a, &b, up);
        // This pair is already being compared higher up the walk, so nothing found further down
        // can separate it.
        if (level.isCycle()) return true;  // no finite look tells the two apart
        if (level.isTooDeep()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!equal(a[i], b[i], &level)) return false;
        return true;
    }
    const auto &a = *x.asDictionary(), &b = *y.asDictionary();
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    const NestingLevel level(&a, &b, up);
    if (level.isCycle()) return true;
    if (level.isTooDeep()) return false;
    // Both dictionaries are walked in step and keys are compared pair by pair, so equality depends
    // on both of them iterating keys in the same order.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !equal(ia->second, ib->second, &level)) return false;
    return true;
}

std::string describe(const Value& v, const NestingLevel* up) {
    switch (v.kind()) {
        case Value::Kind::Nil:
            return "(null)";
        case Value::Kind::Null:
            return "<null>";
        case Value::Kind::Bool:
            // Booleans are shown as 1 and 0, and dates as their seconds value in the shortest
            // double form.
            return v.asBool() ? "1" : "0";
        case Value::Kind::Integer:
            return std::to_string(v.asInteger());
        case Value::Kind::Double:
            return formatDoubleShortest(v.asDouble());
        case Value::Kind::String:
            return v.asString();
        case Value::Kind::Date:
            return formatDoubleShortest(v.asDate().seconds);
        case Value::Kind::Array: {
            const auto& a = *v.asArray();
            // Passing no second container makes the nesting track only this walk's path, so a
            // cycle or excessive depth is shown as the elided marker.
            const NestingLevel level(&a, nullptr, up);
            if (level.isCycle() || level.isTooDeep()) return ElidedContainer;
            std::string s = "(";
            for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + describe(a[i], &level);
            return s + ")";
        }
        case Value::Kind::Dictionary: {
            const auto& d = *v.asDictionary();
            const NestingLevel level(&d, nullptr, up);
            if (level.isCycle() || level.isTooDeep()) return ElidedContainer;
            std::string s = "{";
            bool first = true;
            for (const auto& [k, e] : d) {
                s += (first ? "" : "; ") + k + " = " + describe(e, &level);
                first = false;
            }
            return s + "}";
        }
        case Value::Kind::Object:
            return v.asObject()->description();
    }
    return {};
}

}  // namespace

const std::string Value::NoString;
const ArrayPtr Value::NoArray;
const DictionaryPtr Value::NoDictionary;
const ObjectPtr Value::NoObject;

Value::Value(ArrayPtr a) {
    if (!a) return;
    // A null pointer returns early with the tag untouched; otherwise the pointer is
    // placement-constructed into the union member before the tag names its kind.
    new (&_array) ArrayPtr(std::move(a));
    _tag = tagOf(Kind::Array);
}

Value::Value(ObjectPtr o) {
    if (!o) return;
    // The class number is read before `o` is moved from and is stored in the tag's upper 32 bits.
    const std::uint64_t number = classNumber(o->classInfo());
    new (&_object) ObjectPtr(std::move(o));
    _tag = tagOf(Kind::Object) | number << 32;
}

Value::Value(DictionaryPtr d) {
    if (!d) return;
    new (&_dictionary) DictionaryPtr(std::move(d));
    _tag = tagOf(Kind::Dictionary);
}

double Value::asDouble() const {
    switch (kind()) {
        case Kind::Bool:
            return _bool ? 1.0 : 0.0;
        case Kind::Integer:
            return static_cast<double>(_integer);
        case Kind::Double:
            return _double;
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

std::int64_t Value::asInteger() const {
    switch (kind()) {
        case Kind::Bool:
            return _bool ? 1 : 0;
        case Kind::Integer:
            return _integer;
        case Kind::Double: {
            // Doubles go through saturatingCast instead of a plain conversion.
            return detail::saturatingCast<std::int64_t>(_double);
        }
        default:
            return 0;
    }
}

bool Value::asBool() const {
    switch (kind()) {
        case Kind::Bool:
            return _bool;
        case Kind::Integer:
            return _integer != 0;
        case Kind::Double:
            return _double != 0;  // NaN counts as true, as a C conversion does
        default:
            return false;
    }
}

// When `this` is not a container, the leaf comparison is enough, because a container on the other
// side differs in kind.
bool Value::isEqual(const Value& o) const { return isContainer(*this) ? equal(*this, o, nullptr) : equalLeaves(*this, o); }

// Arrays, dictionaries and objects must be the same pointer, while every other kind falls back to
// value equality.
bool Value::isIdentical(const Value& o) const {
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Array:
            return asArray() == o.asArray();
        case Kind::Dictionary:
            return asDictionary() == o.asDictionary();
        case Kind::Object:
            return asObject() == o.asObject();
        default:
            return isEqual(o);
    }
}

std::string Value::description() const { return describe(*this, nullptr); }

}  // namespace plat
