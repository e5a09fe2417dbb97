#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A plain rectangle of colour, by default as large as the visible area. Colour and opacity are the
// node's own, so tints, fades and cascading apply to it like to any node.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
