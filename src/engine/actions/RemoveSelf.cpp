/*
 * Detaches the target from its parent when executed, passing on the cleanup choice made at
 * creation.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeUnowned(new (std::nothrow) RemoveSelf(cleanup));
}

void RemoveSelf::execute() {
    _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
