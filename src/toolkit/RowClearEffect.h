#pragma once

#include "engine/scene/Node.h"

// The flash of light over a row being cleared: widens, fades and removes itself in 0.3 s.
class RowClearEffect : public engine::Node {
public:
    static RowClearEffect* create();

    ~RowClearEffect() override;
    bool init() override;

    void removeSelf();

protected:
    RowClearEffect() = default;
};
