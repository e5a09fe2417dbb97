#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Scales the node to the given scale over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}

    float _endX;
    float _endY;
    float _startX = 1;
    float _startY = 1;
};

}  // namespace engine
