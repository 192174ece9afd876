#include "Platform/foundation/object.h"

#include <atomic>
#include <cstdio>

#include "Platform/foundation/reflect.h"

namespace plat {

namespace {

// Numbers are handed to each thread a run at a time, so that making an object writes no memory that
// other threads write. A mark ends every run: each thread takes a new one, above the mark, for the next
// object it makes.
constexpr std::uint64_t NumberRun = std::uint64_t{1} << 16;
std::atomic<std::uint64_t> nextRun{1};
std::atomic<std::uint64_t> marks{0};

struct NumberSupply {
    std::uint64_t next = 0, end = 0, marksSeen = 0;
};
thread_local NumberSupply supply;

std::uint64_t takeSerialNumber() {
    NumberSupply& s = supply;
    // An object made after a mark (in the order of happening, whatever the thread) reads the mark's
    // count or a later one, so its run starts at or above the mark.
    const std::uint64_t seen = marks.load(std::memory_order_acquire);
    if (s.next == s.end || s.marksSeen != seen) {
        s.next = nextRun.fetch_add(NumberRun, std::memory_order_acq_rel);
        s.end = s.next + NumberRun;
        s.marksSeen = seen;
    }
    return s.next++;
}

}  // namespace

Object::Object() : _serialNumber(takeSerialNumber()) {}
Object::Object(const Object& other) : std::enable_shared_from_this<Object>(other), _serialNumber(takeSerialNumber()) {}

std::uint64_t Object::serialNumberMark() {
    marks.fetch_add(1, std::memory_order_acq_rel);
    return nextRun.load(std::memory_order_acquire);
}

Object::~Object() = default;

const ClassInfo& Object::staticClassInfo() {
    static const ClassInfo info("Object", nullptr, {});
    return info;
}

const ClassInfo& Object::classInfo() const { return staticClassInfo(); }

const std::string& Object::className() const { return classInfo().name(); }

bool Object::isKindOf(const ClassInfo& cls) const { return classInfo().isSubclassOf(cls); }

std::string Object::description() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + buf + ">";
}

DynamicObject* DynamicObject::answering(const Value& value, Method method) {
    if (!value.isObject()) return nullptr;
    DynamicObject* dyn = value.asObject()->asDynamicObject();
    return dyn && dyn->answers(method) ? dyn : nullptr;
}

Value DynamicObject::getPropertyValue(const std::string&) { return {}; }
void DynamicObject::setPropertyValue(const std::string&, const Value&) {}
ArrayPtr DynamicObject::getPropertyDescriptors() { return nullptr; }
std::vector<std::string> DynamicObject::getPropertyNames() { return {}; }

}  // namespace plat
