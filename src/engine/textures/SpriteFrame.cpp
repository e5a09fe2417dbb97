/*
 * Builds sprite frames over a given rectangle or over a whole image from the texture cache; both
 * ways end in create(), which returns an autoreleased frame, so a caller that keeps one must
 * retain it.
 */
#include "engine/textures/SpriteFrame.h"

#include "engine/textures/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& imagePath) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imagePath);
    if (!texture) {
        return nullptr;
    }
    const Size size = texture->getContentSizeInPixels();
    return create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

// An original size with no side above zero falls back to the rect's size: 0x0 with a 40x30 rect
// gives 40x30.
SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : _texture(texture),
      _rect(rect),
      _rotated(rotated),
      _offset(offset),
      _originalSize(originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size) {}

}  // namespace engine
