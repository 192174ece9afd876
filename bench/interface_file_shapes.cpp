// Reading property lists (interface files) of shapes on which libxml2 spends quadratic time, beside a
// normal archive of about the same size: one element of 40,000 attributes (356 KB), 16 namespace
// declarations on each of 200 nested elements with 100,000 prefixed elements inside, and an
// attribute list of 20,000 defaults applied to a few elements. Each is read until it is refused.
// Besides, documents of many names, distinct or not, whose cost must grow with their size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Platform/foundation/coder.h"

namespace {

constexpr const char* Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

std::string normalArchive() {
    // Views with a class, a frame, a colour and a tag: some 350 KB.
    std::string s = std::string(Head) + "<dict><key>class</key><string>View</string><key>subviews</key><array>";
    for (int i = 0; i < 990; ++i)
        s += "<dict><key>class</key><string>View</string><key>frame</key><array><real>" + std::to_string(i) +
             "</real><real>0</real><real>40.5</real><real>20</real></array><key>backgroundColor</key><array><real>0.25</real>"
             "<real>0.5</real><real>1</real></array><key>tag</key><integer>" +
             std::to_string(i) + "</integer><key>hidden</key><false/></dict>\n";
    return s + "</array></dict></plist>";
}

std::string manyAttributes() {
    std::string s = std::string(Head) + "<dict";
    for (int i = 0; i < 40'000; ++i) s += " a" + std::to_string(i) + "=\"\"";
    return s + "/></plist>";
}

std::string namespacesInDepth() {
    std::string s = Head;
    for (int i = 0; i < 200; ++i) {
        s += "<d";
        for (int k = 0; k < 16; ++k) s += " xmlns:p" + std::to_string(i * 16 + k) + "=\"u\"";
        s += ">";
    }
    for (int i = 0; i < 100'000; ++i) s += "<p0:x/>";
    for (int i = 0; i < 200; ++i) s += "</d>";
    return s + "</plist>";
}

std::string attributeDefaults() {
    std::string s = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ATTLIST dict";
    for (int i = 0; i < 20'000; ++i) s += " a" + std::to_string(i) + " CDATA \"v\"";
    s += ">]><plist version=\"1.0\"><array>";
    for (int i = 0; i < 10; ++i) s += "<dict/>";
    return s + "</array></plist>";
}

void readArchive(benchmark::State& state, std::string (*make)()) {
    const std::string document = make();
    bool refused = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(plat::Coder::fromData(document, "bench.plist"));
        } catch (const plat::CoderException&) {
            refused = true;
        }
    }
    state.counters["KB"] = static_cast<double>(document.size()) / 1000.0;
    state.counters["refused"] = refused;
}

// Documents of `count` items (ten to twenty bytes each) of many names, distinct or all the same: of
// elements outside a property list's vocabulary, of attributes, instruction targets or entities,
// each refused; and of distinct or equal short texts, which are read. The cost must grow with the
// count, not faster.
enum NameShape : int {
    DistinctElements,
    EqualElements,
    DistinctAttributes,
    DistinctPrefixedAttributes,
    DistinctInstructions,
    DistinctEntities,
    DistinctShortTexts,
    EqualShortTexts,
};

// Three printable characters, none of them markup; few of the first 400,000 are alike.
std::string shortText(std::int64_t i) {
    std::string t;
    for (int k = 0; k < 3; ++k, i /= 75) t += static_cast<char>('0' + i % 75);
    for (char& c : t)
        if (c == '<' || c == ']') c = '!';
    return t;
}

std::string namesDocument(NameShape shape, std::int64_t count) {
    std::string s = std::string(Head) + "<dict><key>k</key><array>";
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        switch (shape) {
            case DistinctElements: s += "<n" + n + "/>"; break;
            case EqualElements: s += "<name/>"; break;
            case DistinctAttributes: s += "<true a" + n + "=\"\"/>"; break;
            case DistinctPrefixedAttributes: s += "<true p" + n + ":a=\"\"/>"; break;
            case DistinctInstructions: s += "<?p" + n + "?><true/>"; break;
            case DistinctEntities: s += "<string>&e" + n + ";</string>"; break;
            case DistinctShortTexts: s += "<string>" + shortText(i) + "</string>"; break;
            case EqualShortTexts: s += "<string>abc</string>"; break;
        }
    }
    return s + "</array></dict></plist>";
}

void readNames(benchmark::State& state) {
    const std::string document = namesDocument(static_cast<NameShape>(state.range(0)), state.range(1));
    bool refused = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(plat::Coder::fromData(document, "bench.plist", {.maxBytes = 16u << 20}));
        } catch (const plat::CoderException&) {
            refused = true;
        }
    }
    state.counters["KB"] = static_cast<double>(document.size()) / 1000.0;
    state.counters["refused"] = refused;
}

}  // namespace

BENCHMARK_CAPTURE(readArchive, normal, normalArchive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readArchive, many_attributes, manyAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readArchive, namespaces_in_depth, namespacesInDepth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readArchive, attribute_defaults, attributeDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(readNames)
    ->ArgsProduct({{DistinctElements, EqualElements, DistinctAttributes, DistinctPrefixedAttributes, DistinctInstructions,
                    DistinctEntities, DistinctShortTexts, EqualShortTexts},
                   {100'000, 200'000, 400'000}})
    ->Unit(benchmark::kMillisecond);
