#pragma once
// The root class of the platform's objects: shared ownership, a runtime class with its declared
// properties, kind-of tests, equality and description. Application model classes derive from it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/PlatformExport.h"
#include "Platform/foundation/value.h"

namespace plat {

class ClassInfo;
class DynamicObject;

namespace detail {

// The serial numbers a thread hands out, a run at a time (object.cpp says how marks end runs). Taken
// inline when an object is made: an application makes millions, and a call into the library for each
// would cost as much again as the object.
struct SerialNumberSupply {
    std::uint64_t next = 0, end = 0, marksSeen = 0;
};
// Of the default thread-local model on purpose: an application's own code reaches it at a fixed
// offset from the thread pointer (the compiler takes that road for a program's code, whose libraries
// load with it), and code built into a shared library or plugin through the dynamic linker's look-up,
// which also works for a library loaded long after start-up. Forcing the fixed offset everywhere would
// tie the platform library's whole thread-local block to the C library's small reserve for libraries
// loaded later, which it does not fit: no program could then load it (or a plugin using it) on demand.
PLAT_EXPORT extern constinit thread_local SerialNumberSupply serialNumberSupply;
// How many marks were taken.
PLAT_EXPORT extern std::atomic<std::uint64_t> serialNumberMarks;
// The first number of a new run for `supply`, taken under `marksSeen`.
PLAT_EXPORT std::uint64_t serialNumberFromNewRun(SerialNumberSupply& supply, std::uint64_t marksSeen);

inline std::uint64_t takeSerialNumber() {
    SerialNumberSupply& supply = serialNumberSupply;
    // The count is read before a run is taken (see Object::serialNumberMark).
    const std::uint64_t seen = serialNumberMarks.load(std::memory_order_acquire);
    const std::uint64_t next = supply.next;
    if (next == supply.end || supply.marksSeen != seen) [[unlikely]]
        return serialNumberFromNewRun(supply, seen);
    supply.next = next + 1;
    return next;
}

}  // namespace detail

// Declares a class to the runtime; put it in the public section of a class derived from Object and
// define the table with PLAT_DEFINE_CLASS in the source file.
#define PLAT_CLASS()                                   \
    static const ::plat::ClassInfo& staticClassInfo(); \
    const ::plat::ClassInfo& classInfo() const override { return staticClassInfo(); }

class PLAT_EXPORT Object : public std::enable_shared_from_this<Object> {
public:
    Object() : _serialNumber(detail::takeSerialNumber()) {}
    // A copy is another object, with a number of its own; an assignment keeps the object's number.
    Object(const Object& other) : std::enable_shared_from_this<Object>(other), _serialNumber(detail::takeSerialNumber()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // The object's number in this process: given when it is made and never to another object, not even
    // to one made later where this one lay. Telling two objects apart by it reads nothing but the
    // object, where keeping a reference to tell them apart would change its counts.
    std::uint64_t serialNumber() const { return _serialNumber; }
    // A number above the serial number of every object made before the call and at or below that of
    // every object made after it, on any thread. An object seen at an address before the call is the
    // object found there later whose number lies below the mark: nothing made later has such a number.
    static std::uint64_t serialNumberMark();

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const;
    const std::string& className() const;
    bool isKindOf(const ClassInfo& cls) const;

    // Identity unless a subclass defines value equality.
    virtual bool isEqual(const Object& other) const { return this == &other; }
    virtual std::string description() const;

    // Non-null when the object answers any of the dynamic-object methods. Out of line: every class
    // that keeps this one then has the same entry for it in its virtual table, wherever the class is
    // compiled, so a reader of many items can tell from the table that none of a class's objects
    // answers.
    virtual DynamicObject* asDynamicObject();
    const DynamicObject* asDynamicObject() const { return const_cast<Object*>(this)->asDynamicObject(); }

protected:
    // Held for the length of a member that calls application code (a delegate, an event handler, a
    // formatter): that code may drop the last reference to this object, which must live on until the
    // member returns. Empty for an object that no shared pointer owns.
    std::shared_ptr<const Object> keepAlive() const { return weak_from_this().lock(); }

private:
    std::uint64_t _serialNumber;
};

// The dynamic-object methods that an application item may answer in place of its declared properties
// (a host layer hands in items that are not native objects this way). `answeredMethods` says which
// of the four the object answers; the others are never called.
class PLAT_EXPORT DynamicObject : public Object {
public:
    enum Method : unsigned { GetPropertyValue = 1, SetPropertyValue = 2, GetPropertyDescriptors = 4, GetPropertyNames = 8 };

    virtual unsigned answeredMethods() const = 0;
    bool answers(Method m) const { return (answeredMethods() & m) != 0; }
    // The dynamic object held by `value` when it answers `method`, else null.
    static DynamicObject* answering(const Value& value, Method method);

    virtual Value getPropertyValue(const std::string& key);
    virtual void setPropertyValue(const std::string& key, const Value& value);
    // A list of property-descriptor objects (the core's property info class).
    virtual ArrayPtr getPropertyDescriptors();
    virtual std::vector<std::string> getPropertyNames();

    DynamicObject* asDynamicObject() override { return this; }
};

}  // namespace plat
