/*
 * Creates the waiting action, whose timing is all done by ActionInterval.
 */
#include "engine/actions/DelayTime.h"

#include "engine/base/Unowned.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return makeUnowned(new (std::nothrow) DelayTime(duration));
}

}  // namespace engine
