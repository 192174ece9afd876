/*
 * Small lookups and conversions for the collection view: finding an item by equality or by
 * identity, picking the group descriptions out of a list, turning an exception into a short text,
 * and making a fresh default value of the same kind as a given value.
 */
#include "collection/CollectionViewSupport.h"

#include <algorithm>

#include "Platform/foundation/reflect.h"
#include "Platform/foundation/text_excerpt.h"
#include "collection/ShownRows.h"

namespace kivo::detail {

size_t indexOfEqual(const plat::Array& list, const plat::Value& item) {
    // Both lookups return the first match. indexOfEqual compares by value with isEqual, and
    // indexOfIdentical compares with isIdentical.
    auto it = std::find_if(list.begin(), list.end(), [&](const plat::Value& v) { return v.isEqual(item); });
    return it == list.end() ? plat::NotFound : static_cast<size_t>(it - list.begin());
}

size_t indexOfIdentical(const plat::Array& list, const plat::Value& item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const plat::Value& v) { return v.isIdentical(item); });
    return it == list.end() ? plat::NotFound : static_cast<size_t>(it - list.begin());
}

std::vector<std::shared_ptr<KivoGroupDescription>> groupDescriptionsOf(const KivoObservableArray& descriptions) {
    std::vector<std::shared_ptr<KivoGroupDescription>> list;
    for (const auto& entry : descriptions)
        if (auto d = entry.as<KivoGroupDescription>()) list.push_back(std::move(d));
    return list;
}

std::string describeException(const std::exception_ptr& failure) {
    try {
        // Rethrows the stored exception so that a catch clause can pick out its type.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // The message is cut to an excerpt of at most twice plat::QuotedCharacters.
        return plat::excerpt(e.what(), 2 * plat::QuotedCharacters);
    } catch (...) {
        return "an exception of an unknown type";
    }
}

plat::Value defaultInstanceLike(const plat::Value& like) {
    using K = plat::Value::Kind;
    switch (like.kind()) {
        case K::Null:
            return plat::Value::null();
        case K::Bool:
            return false;
        case K::Integer:
            return 0;
        case K::Double:
            return 0.0;
        case K::String:
            return std::string();
        case K::Date:
            // Returns the current time, so each call gives a different date.
            return plat::Date::now();
        case K::Array:
            return plat::Array{};
        case K::Dictionary:
            return plat::Dictionary{};
        case K::Object:
            // Makes a new object of the same class as `like` through its class info.
            return like.asObject()->classInfo().newInstance();
        // Any other kind gives an empty Value.
        default:
            return {};
    }
}

}  // namespace kivo::detail
