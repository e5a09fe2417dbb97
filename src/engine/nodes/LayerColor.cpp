/*
 * Draws a node's content box as one quad in the node's colour. The create overloads feed into one
 * another and end in initWithColor, which splits the RGBA colour into node colour and opacity;
 * draw reads both back, so later changes to either show in the next draw.
 */
#include "engine/nodes/LayerColor.h"

#include <new>

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    // Opacity 0 makes draw return early, so this layer shows nothing until its opacity is raised.
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeUnowned(new (std::nothrow) LayerColor(),
                       [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // The visible size was read at creation; the layer does not follow later changes of it.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || getDisplayedOpacity() == 0) {
        return;
    }
    Quad quad;
    setQuadPositions(quad, transform, 0, 0, size.width, size.height);
    setQuadTexCoords(quad, TextureRegion());
    setQuadColor(quad, vertexColor(getColor(), getDisplayedOpacity()));
    renderer.drawQuad(QuadMaterial(), quad);
}

}  // namespace engine
