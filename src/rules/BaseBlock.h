#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// Sprite frames of the block colours; valid colour indices are 0 to 7.
inline constexpr const char* BLOCK_FRAME_NAMES[8] = {
    "block_gray.png", "block_blue.png",   "block_green.png", "block_orange.png",
    "block_pink.png", "block_purple.png", "block_red.png",   "block_yellow.png",
};

// One square cell. Its position is the bottom-left corner of the cell it shows.
class BaseBlock : public engine::Node {
public:
    static BaseBlock* create();

    ~BaseBlock() override;
    bool init() override;

    virtual BaseBlock* copySelf();
    virtual int getXNum() const { return xNum; }
    virtual void setXNum(int value) { xNum = value; }
    virtual int getYNum() const { return yNum; }
    virtual void setYNum(int value) { yNum = value; }
    virtual int getColorIndex() const { return colorIndex; }

    // Negative, unknown or unchanged indices are ignored.
    void setColorIndex(int index);
    void showSpark();

    engine::Sprite* getBlockSprite() const { return blockSprite; }

protected:
    BaseBlock() = default;

    int xNum = 0;
    int yNum = 0;
    int colorIndex = -1;
    engine::Sprite* blockSprite = nullptr;
};
