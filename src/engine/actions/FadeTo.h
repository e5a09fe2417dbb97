#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

// Changes the node's opacity to `opacity` over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}

private:
    uint8_t _end;
    uint8_t _start = 255;
};

}  // namespace engine
