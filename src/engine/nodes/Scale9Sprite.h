#pragma once

#include <string>

#include "engine/nodes/Sprite.h"

namespace engine {

// A sprite drawn as nine slices: corners keep their size, edges stretch along one axis, the centre
// along both, so a small frame fills any content size. When the size is smaller than the corners
// together, the corners shrink in proportion.
class Scale9Sprite : public Sprite {
public:
    // `centerRect` is the stretchable middle in the picture's pixels (top-left origin); an empty
    // rectangle means the middle third in each direction.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& centerRect = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& centerRect = Rect());
    static Scale9Sprite* create(const std::string& file, const Rect& centerRect = Rect());

    void setCenterRect(const Rect& centerRect);
    // The centre in use: the one set, or the middle third.
    Rect getCenterRect() const;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    Scale9Sprite() = default;

    Rect _centerRect;
};

}  // namespace engine
