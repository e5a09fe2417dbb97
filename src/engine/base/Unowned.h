#pragma once

#include <new>

namespace engine {

// The two-phase creation every create() uses: `object` comes from a non-throwing new; when it is there
// and its set-up succeeds it goes to the autorelease pool and is returned unowned, otherwise it is freed
// and the result is none.
template <class T, class SetUp>
T* makeUnowned(T* object, SetUp setUp) {
    if (object == nullptr) {
        return nullptr;
    }
    if (!setUp(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

template <class T>
T* makeUnowned(T* object) {
    return makeUnowned(object, [](T*) { return true; });
}

// The common case: the set-up is the object's own init().
template <class T>
T* makeUnownedInit(T* object) {
    return makeUnowned(object, [](T* created) { return created->init(); });
}

}  // namespace engine
