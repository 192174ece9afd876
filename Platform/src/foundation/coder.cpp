/*
 * Reads a property-list archive whose root must be a dict, then answers typed lookups by key.
 * fromFile checks the file with stat and reads it; fromData enforces the byte limit and passes the
 * depth and object limits to readPlist. Each Coder wraps one dict with its source name and the
 * dotted key path that led to it. A missing key gives a default (false, 0, nullopt, an empty Rect
 * or vector, a default Value), while a present value of the wrong kind or range throws
 * CoderException naming source and path.
 */
#include "Platform/foundation/coder.h"

#include <sys/stat.h>
#include <cmath>
#include <fstream>

#include "Platform/foundation/text_excerpt.h"
#include "plist_reader.h"

namespace plat {
namespace {

const char* kindName(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return "a boolean";
        case Value::Kind::Integer:
            return "an integer";
        case Value::Kind::Double:
            return "a real";
        case Value::Kind::String:
            return "a string";
        case Value::Kind::Array:
            return "an array";
        case Value::Kind::Dictionary:
            return "a dict";
        default:
            return "another kind of value";
    }
}

}  // namespace

Coder Coder::fromData(std::string_view data, const std::string& source, const CoderLimits& limits) {
    // Checked before parsing, so oversized input is refused without reading it.
    if (data.size() > limits.maxBytes)
        throw CoderException(excerpt(source) + ": " + std::to_string(data.size()) + " bytes, more than the limit of " +
                             std::to_string(limits.maxBytes));
    auto parsed = detail::readPlist(data, limits.maxDepth, limits.maxObjects);
    // readPlist reports trouble as a message; any non-empty one refuses the whole archive.
    if (!parsed.error.empty()) throw CoderException(excerpt(source) + ": " + parsed.error);
    if (!parsed.value.isDictionary()) throw CoderException(excerpt(source) + ": the archive's root is not a <dict>");
    // The root gets an empty path, so keyPath gives its keys bare.
    return Coder(parsed.value.asDictionary(), source, {});
}

Coder Coder::fromFile(const std::string& path, const CoderLimits& limits) {
    struct stat st {};
    // Directories and other non-regular files are refused here, before any open.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw CoderException(excerpt(path) + ": not a readable file");
    if (static_cast<std::uint64_t>(st.st_size) > limits.maxBytes)
        throw CoderException(excerpt(path) + ": " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                             std::to_string(limits.maxBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CoderException(excerpt(path) + ": not a readable file");
    // Reads one byte past what stat gave (at most past the limit), so a file that grew since is still
    // refused when it passes the limit.
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // gcount is what was actually read, so a file that shrank since stat is not padded with zero
    // bytes.
    data.resize(static_cast<std::size_t>(in.gcount()));
    // The path serves as the source named in every error message.
    return fromData(data, path, limits);
}

const Value* Coder::find(std::string_view key) const {
    const auto it = _values->find(key);
    return it == _values->end() ? nullptr : &it->second;
}

// With _path "window" and key "frame", messages name "window.frame".
std::string Coder::keyPath(std::string_view key) const {
    return _path.empty() ? std::string(key) : _path + "." + std::string(key);
}

// Always throws, so the decoders' returns after a failed check are never reached with a wrong
// kind.
void Coder::fail(std::string_view key, const std::string& what) const {
    throw CoderException(excerpt(_source) + ": key \"" + keyPath(key) + "\": " + what);
}

bool Coder::containsValueForKey(std::string_view key) const { return find(key) != nullptr; }

bool Coder::decodeBoolForKey(std::string_view key) const {
    const Value* v = find(key);
    // Absence gives false, but a value of another kind throws, so the two cases stay distinct.
    if (!v) return false;
    if (!v->isBool()) fail(key, std::string("expected a boolean, found ") + kindName(*v));
    return v->asBool();
}

std::int64_t Coder::decodeIntegerForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    if (!v->isInteger()) fail(key, std::string("expected an integer, found ") + kindName(*v));
    return v->asInteger();
}

double Coder::decodeDoubleForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return 0;
    // Integers are accepted and widened through asDouble; infinities and NaN are refused below.
    if (!v->isInteger() && !v->isDouble()) fail(key, std::string("expected a number, found ") + kindName(*v));
    const double d = v->asDouble();
    if (!std::isfinite(d)) fail(key, "expected a finite number");
    return d;
}

std::optional<std::string> Coder::decodeStringForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    if (!v->isString()) fail(key, std::string("expected a string, found ") + kindName(*v));
    return v->asString();
}

namespace {

// The numbers of an array value, or a failure naming what is wrong.
std::vector<double> numbers(const Coder& coder, std::string_view key, const Value& v, std::size_t minCount, std::size_t maxCount,
                            const char* what) {
    // Every failure in this helper reports the same full description of what was expected.
    const auto fail = [&] { coder.fail(key, std::string("expected ") + what); };
    if (!v.isArray()) fail();
    const Array& items = *v.asArray();
    // A count outside minCount...maxCount fails, e.g. two numbers where a colour needs three or
    // four.
    if (items.size() < minCount || items.size() > maxCount) fail();
    std::vector<double> out;
    for (const Value& item : items) {
        if (!item.isInteger() && !item.isDouble()) fail();
        out.push_back(item.asDouble());
        if (!std::isfinite(out.back())) fail();
    }
    return out;
}

}  // namespace

std::optional<Color> Coder::decodeColorForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    const char* what = "a colour: an array of three or four numbers in 0...1 (red, green, blue, alpha)";
    const auto c = numbers(*this, key, *v, 3, 4, what);
    for (double component : c) {
        // A single component outside 0...1 fails the whole colour, e.g. [1, 1.5, 0].
        if (component >= 0 && component <= 1) continue;
        // Built by appending: GCC 12 at -O2 warns falsely (-Warray-bounds) about `std::string&& + "literal"`.
        std::string expected("expected ");
        expected += what;
        fail(key, expected);
    }
    // Three numbers give an opaque colour: [1, 0.5, 0] becomes alpha 1.
    return Color(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
}

Rect Coder::decodeRectForKey(std::string_view key) const {
    const Value* v = find(key);
    // A missing key gives a default-constructed Rect, not nullopt.
    if (!v) return {};
    const char* what = "a rectangle: an array of four finite numbers (x, y, width, height), no negative size";
    const auto r = numbers(*this, key, *v, 4, 4, what);
    // Zero width or height passes; only negative sizes fail.
    if (r[2] < 0 || r[3] < 0) fail(key, std::string("expected ") + what);
    return Rect(r[0], r[1], r[2], r[3]);
}

std::optional<Coder> Coder::decodeObjectForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    if (!v->isDictionary()) fail(key, std::string("expected a dict, found ") + kindName(*v));
    // The child keeps the source and extends the path, so its errors read "parent.child".
    return Coder(v->asDictionary(), _source, keyPath(key));
}

std::vector<Coder> Coder::decodeObjectsForKey(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return {};
    if (!v->isArray()) fail(key, std::string("expected an array of dicts, found ") + kindName(*v));
    std::vector<Coder> out;
    const Array& items = *v->asArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The element is named like "items[2]", so a nested failure reads e.g.
        // "root.items[2].name".
        const std::string element = std::string(key) + "[" + std::to_string(i) + "]";
        if (!items[i].isDictionary()) fail(element, std::string("expected a dict, found ") + kindName(items[i]));
        out.push_back(Coder(items[i].asDictionary(), _source, keyPath(element)));
    }
    return out;
}

Value Coder::decodeValueForKey(std::string_view key) const {
    const Value* v = find(key);
    // A missing key gives a default-constructed Value; a present one is returned by copy.
    return v ? *v : Value();
}

}  // namespace plat
