/*
 * Keeps an ordered list of items, each mapping a type name to a Value. One shared general board
 * and lazily created named boards are handed out by reference. setItems replaces the list and
 * addItems appends to it; both drop nil values and empty items through append(). Reads of types,
 * values and strings look only at the first item, while containsPasteboardTypes and hasStrings
 * scan every item.
 */
#include "Platform/ui/pasteboard.h"

#include <algorithm>

namespace plat {

namespace {

constexpr std::string_view GeneralName = "general";

// PasteboardTypeText is tried before PasteboardTypeUTF8PlainText. A type whose value is not a
// string is passed over. The returned view points into the item's storage.
std::optional<std::string_view> textOf(const Pasteboard::Item& item) {
    for (auto type : {PasteboardTypeText, PasteboardTypeUTF8PlainText}) {
        auto it = item.find(type);
        if (it != item.end() && it->second.isString()) return std::string_view(it->second.asString());
    }
    return std::nullopt;
}

}  // namespace

Pasteboard& Pasteboard::general() {
    // A function-local static, created on the first call.
    static Pasteboard board{std::string(GeneralName)};
    return board;
}

Pasteboard& Pasteboard::withName(std::string_view name) {
    // An empty name and the general name both return the one general board, so the named map never
    // holds it.
    if (name.empty() || name == GeneralName) return general();
    // Named boards are created on first request and are never removed. std::less<> lets find take
    // a string_view without building a string.
    static std::map<std::string, std::unique_ptr<Pasteboard>, std::less<>> named;
    auto it = named.find(name);
    if (it == named.end()) {
        it = named.emplace(std::string(name), std::unique_ptr<Pasteboard>(new Pasteboard(std::string(name)))).first;
    }
    return *it->second;
}

void Pasteboard::setItems(std::vector<Item> items) {
    _items.clear();
    append(std::move(items));
    // changed() is called even when nothing survives the filtering, unlike addItems, which
    // notifies only if an item was appended.
    changed();
}

void Pasteboard::addItems(std::vector<Item> items) {
    if (append(std::move(items))) changed();
}

bool Pasteboard::append(std::vector<Item> items) {
    bool added = false;
    for (auto& item : items) {
        // Entries whose value is nil are removed. An item left with no entries is not stored.
        std::erase_if(item, [](const auto& entry) { return entry.second.isNil(); });
        if (item.empty()) continue;
        _items.push_back(std::move(item));
        added = true;
    }
    return added;
}

std::vector<std::string> Pasteboard::pasteboardTypes() const {
    std::vector<std::string> out;
    if (_items.empty()) return out;
    // Only the first item's types are returned.
    for (const auto& [type, value] : _items.front()) out.push_back(type);
    return out;
}

bool Pasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
    return std::any_of(_items.begin(), _items.end(), [&](const Item& item) {
        return std::any_of(types.begin(), types.end(), [&](const std::string& t) { return item.contains(t); });
    });
}

Value Pasteboard::valueForPasteboardType(std::string_view type) const {
    if (_items.empty()) return {};
    auto it = _items.front().find(type);
    return it == _items.front().end() ? Value{} : it->second;
}

// Replaces the whole list with a single one-entry item.
void Pasteboard::setValue(Value value, std::string_view type) {
    Item item;
    item.emplace(std::string(type), std::move(value));
    setItems({std::move(item)});
}

std::optional<std::string> Pasteboard::string() const {
    const auto text = stringView();
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string_view> Pasteboard::stringView() const {
    // Only the first item is read. The view refers to the board's own storage, so the next
    // setItems invalidates it.
    if (_items.empty()) return std::nullopt;
    return textOf(_items.front());
}

void Pasteboard::setString(std::string text) { setValue(Value(std::move(text)), PasteboardTypeText); }

bool Pasteboard::hasStrings() const {
    // Unlike string(), which checks only the first item, this is true if any item carries text.
    return std::any_of(_items.begin(), _items.end(), [](const Item& item) { return textOf(item).has_value(); });
}

}  // namespace plat
