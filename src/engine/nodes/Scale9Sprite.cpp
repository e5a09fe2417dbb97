/*
 * Cuts the sprite's current picture into a 3 by 3 grid and sends the cells that have an area to
 * the renderer as one batch. The factories let Sprite load the picture and then store the centre
 * rectangle, which is read afresh when drawing, so changing it needs no rebuild. Loading or
 * switching the picture also resets the content size, so a wanted size has to be set after the
 * picture.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <new>

#include "engine/base/Unowned.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& centerRect) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), centerRect);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& centerRect) {
    return makeUnowned(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* sprite) {
        if (!sprite->initWithSpriteFrame(frame)) {
            return false;
        }
        sprite->_centerRect = centerRect;
        return true;
    });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& centerRect) {
    return makeUnowned(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* sprite) {
        if (!sprite->initWithFile(file)) {
            return false;
        }
        sprite->_centerRect = centerRect;
        return true;
    });
}

void Scale9Sprite::setCenterRect(const Rect& centerRect) {
    _centerRect = centerRect;
}

Rect Scale9Sprite::getCenterRect() const {
    // Both sides must be positive, so a rectangle with one zero side falls back too. A 30 by 30
    // picture then gives (10, 10, 10, 10).
    if (_centerRect.size.width > 0 && _centerRect.size.height > 0) {
        return _centerRect;
    }
    const Size& picture = getTextureRect().size;
    return Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
}

void Scale9Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    const Size& picture = getTextureRect().size;
    const Size& size = getContentSize();
    if (!getTexture() || picture.width <= 0 || picture.height <= 0 || getDisplayedOpacity() == 0) {
        return;
    }
    const Rect center = getCenterRect();
    // Border widths in picture pixels; y runs upwards from here on.
    float left = center.getMinX();
    float right = picture.width - center.getMaxX();
    // The centre's y counts down from the picture's top, so its smallest y is the height of the
    // top border.
    float top = center.getMinY();
    float bottom = picture.height - center.getMaxY();
    // Taken before the borders shrink below, so a squeezed corner still shows its full part of the
    // picture. Borders of 10 in a width of 30 give 0, 1/3, 2/3, 1.
    const float fx[4] = {0, left / picture.width, 1 - right / picture.width, 1};
    const float fy[4] = {0, bottom / picture.height, 1 - top / picture.height, 1};
    // Borders 10 and 10 in a content width of 10 shrink by 0.5, so xs becomes 0, 5, 5, 10 and the
    // middle column vanishes.
    if (left + right > size.width) {
        const float shrink = left + right > 0 ? size.width / (left + right) : 0;
        left *= shrink;
        right *= shrink;
    }
    if (top + bottom > size.height) {
        const float shrink = top + bottom > 0 ? size.height / (top + bottom) : 0;
        top *= shrink;
        bottom *= shrink;
    }
    const float xs[4] = {0, left, size.width - right, size.width};
    const float ys[4] = {0, bottom, size.height - top, size.height};

    const TextureRegion region = textureRegion();
    const Color4B color = currentVertexColor();
    Quad quads[9];
    size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Skipped cells leave no gap in quads, because count moves on only for cells that are
            // filled.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                continue;
            }
            Quad& quad = quads[count++];
            setQuadPositions(quad, transform, xs[column], ys[row], xs[column + 1], ys[row + 1]);
            setQuadTexCoords(quad, subRegion(region, fx[column], fy[row], fx[column + 1], fy[row + 1]));
            setQuadColor(quad, color);
        }
    }
    renderer.drawQuads({getTexture(), nullptr, getBlendMode()}, quads, count);
}

}  // namespace engine
