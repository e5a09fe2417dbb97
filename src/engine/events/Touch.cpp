/*
 * Creates touches and, on a move, saves the old location first, so getDelta spans the latest move.
 */
#include "engine/events/Touch.h"

#include "engine/base/Unowned.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    return makeUnowned(new (std::nothrow) Touch(id, location));
}

void Touch::moveTo(const Vec2& location) {
    _previousLocation = _location;
    _location = location;
}

}  // namespace engine
