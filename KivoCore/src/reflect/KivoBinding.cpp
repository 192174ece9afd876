/*
 * Reads and writes the value at a dotted path of keys below a target. setPath splits the path into
 * steps once. getValueForTarget walks every step, while ownerOf walks all but the last, so the
 * write and the type and property lookups all act on the last key of the object that holds it.
 */
#include "KivoCore/KivoBinding.h"

#include "KivoCore/KivoReflector.h"
#include "Platform/foundation/log.h"
#include "Platform/foundation/reflect.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/foundation/write_journal.h"
#include "reflect/PropertyStep.h"

KivoBinding::KivoBinding(const std::string& path) { setPath(path); }
KivoBinding::KivoBinding(const KivoBinding& other) = default;
KivoBinding& KivoBinding::operator=(const KivoBinding& other) = default;
KivoBinding::~KivoBinding() = default;

void KivoBinding::setPath(const std::string& path) {
    _path = path;
    _parts = kivo::detail::propertySteps(path);
}

// No check for an empty list is needed here: propertySteps always yields at least one step, even
// for an empty path.
plat::Value KivoBinding::getValueForTarget(const plat::Value& target) const {
    // The first step reads the target in place: copying it would touch its reference count per item.
    plat::Value value = _parts.front().readProbed(target);
    for (size_t i = 1; i < _parts.size(); ++i) value = _parts[i].readProbed(value);
    return value;
}

plat::Value KivoBinding::ownerOf(const plat::Value& target) const {
    plat::Value owner = target;
    // For "a.b.c" this reads a, then b, and stops; a one-step path gives back the target itself.
    for (size_t i = 0; i + 1 < _parts.size(); ++i) owner = _parts[i].readProbed(owner);
    return owner;
}

void KivoBinding::setValue(const plat::Value& value, const plat::Value& target) const {
    plat::Value owner = ownerOf(target);
    const std::string& key = _parts.back().key();
    if (auto* dyn = plat::DynamicObject::answering(owner, plat::DynamicObject::SetPropertyValue)) {
        dyn->setPropertyValue(key, value);
        // Only this branch notes the owner in the write journal.
        plat::write_journal::note(owner);
        return;
    }
    // A write must never bring the application down: a key the owner lacks, or a value it cannot take,
    // is reported and ignored.
    try {
        plat::setValueForKey(owner, key, value);
    } catch (const plat::UndefinedKeyException&) {
        plat::log(KivoReflector::missingKeyMessage(key));
    } catch (const plat::Exception& e) {
        plat::log("Exception:" + plat::excerpt(e.what(), 2 * plat::QuotedCharacters));
    }
}

std::int64_t KivoBinding::getDataTypeForTarget(const plat::Value& target) const {
    // getProperty never answers null, so an unknown key gives the default data type of a bare
    // info.
    return KivoReflector::getProperty(ownerOf(target), _parts.back().key())->dataType();
}

const plat::Property* KivoBinding::getPropertyForTarget(const plat::Value& target) const {
    const plat::Value owner = ownerOf(target);
    if (!owner.isObject() || plat::DynamicObject::answering(owner, plat::DynamicObject::SetPropertyValue)) return nullptr;
    return owner.asObject()->classInfo().findProperty(_parts.back().key());
}
