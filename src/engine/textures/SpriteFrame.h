#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// A rectangle of a texture, in texture pixels with the origin at the image's top-left corner.
// `rotated`: the picture is stored turned 90 degrees clockwise, so it covers rect.height x
// rect.width pixels of the texture while `rect.size` stays the upright size.
// `offset`: the trimmed picture's centre relative to the original picture's centre (y up).
// `originalSize`: the picture before trimming.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(), const Size& originalSize = Size());
    // The whole image file as one frame; nullptr (and the cache's log line) when it cannot be loaded.
    static SpriteFrame* createWithFile(const std::string& imagePath);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                const Size& originalSize);

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
