/*
 * Objects count their own shares and delete themselves when the last is released; autorelease()
 * leaves a share with one common pool until drain() releases it.
 */
#include "engine/base/Ref.h"

#include <cassert>

namespace engine {

namespace {
size_t liveObjects = 0;
}

Ref::Ref() {
    ++liveObjects;
}

Ref::~Ref() {
    --liveObjects;
}

void Ref::retain() {
    assert(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

size_t Ref::getLiveCount() {
    return liveObjects;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; keep draining until empty.
    while (!_objects.empty()) {
        // Destructors may add to _objects during the loop; swapping the list out first keeps the
        // iterators valid.
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

}  // namespace engine
