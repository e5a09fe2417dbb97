/*
 * Keeps one picture, made of a texture, a pixel rectangle, a rotation flag and a trim offset, and
 * draws it as a single quad. The init methods run init() first and then store the picture. Plain
 * textures and rectangles go through setTextureRect and frames through setSpriteFrame; both end in
 * showPicture, which also overwrites the content size. Box, texture region and colour are worked
 * out from the fields at draw time, so a new flip, blend mode or colour needs no update step.
 */
#include "engine/nodes/Sprite.h"

#include <new>

#include "engine/base/Unowned.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return makeUnownedInit(new (std::nothrow) Sprite());
}

Sprite* Sprite::create(const std::string& file) {
    return makeUnowned(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeUnowned(new (std::nothrow) Sprite(), [&](Sprite* s) {
        return s->initWithTexture(TextureCache::getInstance()->addImage(file), rect, false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeUnowned(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeUnowned(new (std::nothrow) Sprite(),
                       [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeUnowned(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeUnowned(new (std::nothrow) Sprite(), [&](Sprite* s) {
        return s->initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    });
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!init()) {
        return false;
    }
    setTexture(texture);
    return true;
}

// A null texture still counts as success, but the rectangle is then dropped and the content size
// is not taken from it.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) {
        return false;
    }
    _texture = texture;
    if (texture) {
        setTextureRect(rect, rotated, rect.size);
    }
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // A null texture gives an empty rectangle and a zero content size, and draw skips such a
    // sprite.
    const Size size = texture ? texture->getContentSizeInPixels() : Size();
    setTextureRect(Rect(0, 0, size.width, size.height), false, size);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Forgetting the frame also matters to setSpriteFrame, which would otherwise take the same frame
// for the one already shown and return early.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _frame.reset();  // a rectangle of one's own is no longer the frame
    showPicture(rect, rotated, untrimmedSize, Vec2());
}

// Leaves _texture and _frame alone, so callers must set those themselves.
void Sprite::showPicture(const Rect& rect, bool rotated, const Size& untrimmedSize, const Vec2& offset) {
    _rect = rect;
    _rotated = rotated;
    _frameOffset = offset;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Showing the current frame again changes nothing, so a content size set by hand survives it;
    // a different frame replaces that size.
    if (!frame || frame == _frame.get()) {
        return;
    }
    _frame = frame;
    _texture = frame->getTexture();
    // Calls showPicture directly because setTextureRect would clear the _frame just stored.
    showPicture(frame->getRect(), frame->isRotated(), frame->getOriginalSize(), frame->getOffset());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
}

void Sprite::setBlendMode(BlendMode blend) {
    _blend = blend;
}

// Centres the picture in the content box, then adds the trim offset. Content 100 by 80, picture 60
// by 40 and offset (10, -5) give x = 20 + 10 = 30 and y = 20 - 5 = 15; flipped in x, the box
// starts at 100 - 30 - 60 = 10.
Rect Sprite::pictureBox() const {
    const Size& content = getContentSize();
    float x = (content.width - _rect.size.width) * 0.5f + _frameOffset.x;
    float y = (content.height - _rect.size.height) * 0.5f + _frameOffset.y;
    if (_flippedX) {
        x = content.width - x - _rect.size.width;
    }
    if (_flippedY) {
        y = content.height - y - _rect.size.height;
    }
    return Rect(x, y, _rect.size.width, _rect.size.height);
}

// Needs a texture, as its pixel size is read without a check; callers test for one first.
TextureRegion Sprite::textureRegion() const {
    return regionFromPixels(_rect, _rotated, static_cast<float>(_texture->getPixelsWide()),
                            static_cast<float>(_texture->getPixelsHigh()));
}

Color4B Sprite::currentVertexColor() const {
    return vertexColor(getColor(), getDisplayedOpacity());
}

void Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0 || getDisplayedOpacity() == 0) {
        return;
    }
    const Rect box = pictureBox();
    Quad quad;
    setQuadPositions(quad, transform, box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY());
    // pictureBox has mirrored only the place of the picture, so the flips are passed on here for
    // the texture coordinates as well.
    setQuadTexCoords(quad, textureRegion(), _flippedX, _flippedY);
    setQuadColor(quad, currentVertexColor());
    renderer.drawQuad({_texture.get(), nullptr, _blend}, quad);
}

}  // namespace engine
