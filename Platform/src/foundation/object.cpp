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
// On a line of its own: a run taken on any thread writes it.
alignas(64) std::atomic<std::uint64_t> nextRun{1};

}  // namespace

namespace detail {

constinit thread_local SerialNumberSupply serialNumberSupply;
// On a line of its own: every object made reads it, and only marks write it.
alignas(64) std::atomic<std::uint64_t> serialNumberMarks{0};

std::uint64_t serialNumberFromNewRun(SerialNumberSupply& supply, std::uint64_t marksSeen) {
    supply.next = nextRun.fetch_add(NumberRun, std::memory_order_relaxed);
    supply.end = supply.next + NumberRun;
    supply.marksSeen = marksSeen;
    return supply.next++;
}

}  // namespace detail

std::uint64_t Object::serialNumberMark() {
    // The boundary is read before the count changes. Every run is taken by a read-modify-write of
    // `nextRun`, and numbers only grow along its order of changes.
    // - An object made before the call came from a run taken before it: the read sees that run's
    //   change or a later one, so the mark lies above the object.
    // - An object made after the call comes from a run taken under the count its thread read just
    //   before: this call's count or a later one. Every change of `serialNumberMarks` is a read-modify-write, so
    //   the acquire that reads any of them synchronises with this release: the run was taken after this
    //   read in `nextRun`'s order, and starts at or above the mark. That holds for a thread that read the
    //   new count while the call was returning as well. Counting first and reading after would let a
    //   thread read the new count and take its run between the two: the run would end where the mark
    //   is then read, and the thread's later objects would lie below the mark.
    // Each claim rests on the order of changes of one variable and on happening before, so no order
    // stronger than acquire and release is needed, and two marks taken at once each hold on their own.
    const std::uint64_t mark = nextRun.load(std::memory_order_relaxed);
    detail::serialNumberMarks.fetch_add(1, std::memory_order_release);
    return mark;
}

Object::~Object() = default;

DynamicObject* Object::asDynamicObject() { return nullptr; }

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
