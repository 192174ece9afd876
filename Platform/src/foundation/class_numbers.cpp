// The numbers values keep for the classes of their objects (see Value::ClassPages).

#include <mutex>
#include <stdexcept>

#include "Platform/foundation/reflect.h"
#include "Platform/foundation/value.h"

namespace plat {

std::atomic<std::atomic<const ClassInfo*>*> Value::ClassPages[ClassPageSize];

std::uint32_t Value::classNumber(const ClassInfo& cls) {
    // Published with release after its page's entry: whoever reads the number here and hands a value
    // on has the entry visible to the value's readers too.
    if (const std::uint32_t known = cls._number.value.load(std::memory_order_acquire)) [[likely]]
        return known;
    static std::mutex numbering;
    static std::uint32_t given = 0;  // 0 is no class
    const std::lock_guard lock(numbering);
    if (const std::uint32_t known = cls._number.value.load(std::memory_order_relaxed)) return known;
    const std::uint32_t number = given + 1;
    const std::uint32_t page = number / ClassPageSize;
    if (page >= ClassPageSize)
        throw std::length_error("plat::Value: more than 16,777,215 classes have had instances held in values");
    auto* entries = ClassPages[page].load(std::memory_order_relaxed);
    if (!entries) {
        // Pages are never let go: a class outlives its instances, so no value reads the entry of a
        // class that is gone, and a number once given stays that class's.
        entries = new std::atomic<const ClassInfo*>[ClassPageSize] {};
        ClassPages[page].store(entries, std::memory_order_relaxed);
    }
    entries[number % ClassPageSize].store(&cls, std::memory_order_relaxed);
    given = number;
    cls._number.value.store(number, std::memory_order_release);
    return number;
}

}  // namespace plat
