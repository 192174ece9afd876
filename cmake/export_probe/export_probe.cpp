// A library that instantiates, unoptimised, the standard templates whose demangled names begin with
// their return type ("auto std::…", "unsigned char std::…"), to show that the version script keeps
// them local at -O0 as well as when inlining removes them. Only its own function is exported.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace kivo_export_probe {

struct Item {
    virtual ~Item() = default;
    std::string name;
};

__attribute__((visibility("default"))) std::size_t probe(const std::string& text) {
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    char digits[32];
    auto written = std::to_chars(digits, digits + sizeof digits, 0.25);
    std::filesystem::path path(text);
    auto stem = path.stem().string() + path.extension().string();
    std::vector<std::shared_ptr<Item>> items;
    items.push_back(std::make_shared<Item>());
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    std::map<std::string, int> counts{{stem, 1}};
    std::unordered_map<std::string, std::function<int(int)>> calls{{text, [](int x) { return x + 1; }}};
    return value + static_cast<std::size_t>(written.ptr - digits) + counts.size() + calls.size() + items.size();
}

}  // namespace kivo_export_probe
