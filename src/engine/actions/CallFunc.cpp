/*
 * Wraps a function as an instant action; an empty function is allowed and does nothing when
 * executed.
 */
#include "engine/actions/CallFunc.h"

#include "engine/base/Unowned.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return makeUnowned(new (std::nothrow) CallFunc(std::move(function)));
}

void CallFunc::execute() {
    if (_function) {
        _function();
    }
}

}  // namespace engine
