/*
 * Creates both kinds of listener with a non-throwing new, so makeUnowned is handed null when
 * memory runs out.
 */
#include "engine/base/Unowned.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeUnowned(new (std::nothrow) EventListenerTouchOneByOne);
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeUnowned(new (std::nothrow) EventListenerKeyboard);
}

}  // namespace engine
