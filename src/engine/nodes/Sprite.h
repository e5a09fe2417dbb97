#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A picture: a whole image file, a rectangle of a texture, or a sprite frame of a sheet (rotated
// and trimmed frames included). Its content size is the picture's untrimmed size. A missing image or
// frame gives a sprite that draws nothing (the cache writes the log line).
class Sprite : public Node {
public:
    // An empty sprite; give it a picture later with setSpriteFrame or setTexture.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Texture and rectangle as one picture; the content size becomes the rectangle's size.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // `rect` in texture pixels, top-left origin, upright size; `untrimmedSize` is the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }

    // Shows the frame (null: no change, like a missing name). Used by frame animations.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) override { setSpriteFrame(frame); }
    SpriteFrame* getDisplayFrame() const override { return _frame.get(); }
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == _frame.get(); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendMode(BlendMode blend);
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite() = default;

    // Where the picture lies inside the content box (trimmed frames sit off-centre), mirrored with the flips.
    Rect pictureBox() const;
    void showPicture(const Rect& rect, bool rotated, const Size& untrimmedSize, const Vec2& offset);
    TextureRegion textureRegion() const;
    Color4B currentVertexColor() const;

private:
    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;  // the frame shown, if it came from one
    Rect _rect;
    bool _rotated = false;
    Vec2 _frameOffset;  // trimmed picture's centre relative to the untrimmed centre, y up
    bool _flippedX = false;
    bool _flippedY = false;
    BlendMode _blend = BlendMode::Alpha;
};

}  // namespace engine
