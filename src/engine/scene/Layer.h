#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window node that groups a screen's content; scaled about its centre.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
