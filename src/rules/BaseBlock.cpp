/*
 * Builds a cell as a node with one child sprite, whose picture follows the colour index. init()
 * must succeed before a colour or spark is applied, since both use blockSprite unchecked. The cell
 * numbers are plain data here: changing them does not move the node.
 */
#include "rules/BaseBlock.h"

#include <new>

#include "engine/actions/Animate.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Unowned.h"
#include "engine/nodes/Sprite.h"
#include "toolkit/RHAnimationManager.h"

BaseBlock* BaseBlock::create() {
    return engine::makeUnownedInit(new (std::nothrow) BaseBlock());
}

BaseBlock::~BaseBlock() = default;

bool BaseBlock::init() {
    if (!engine::Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    blockSprite = engine::Sprite::create();
    if (!blockSprite) {
        return false;
    }
    blockSprite->setAnchorPoint(engine::Vec2(0, 0));
    blockSprite->setPosition(engine::Vec2(0, 0));
    addChild(blockSprite);
    return true;
}

BaseBlock* BaseBlock::copySelf() {
    // Carries over colour and cell numbers, not the node's position; an uncoloured source passes
    // -1, which setColorIndex() ignores.
    BaseBlock* copy = BaseBlock::create();
    if (copy) {
        copy->setColorIndex(colorIndex);
        copy->setXNum(xNum);
        copy->setYNum(yNum);
    }
    return copy;
}

void BaseBlock::setColorIndex(int index) {
    // Indices above the frame table come only from damaged input; they would read past it.
    if (index < 0 || index > 7 || index == colorIndex) {
        return;
    }
    // colorIndex starts at -1, so even a first index of 0 counts as a change and sets its frame.
    colorIndex = index;
    blockSprite->setSpriteFrame(BLOCK_FRAME_NAMES[index]);
}

void BaseBlock::showSpark() {
    engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName("spark_0.png");
    if (!spark) {
        return;
    }
    blockSprite->addChild(spark);
    const engine::Size size = blockSprite->getContentSize();
    spark->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    engine::Animation* animation = RHAnimationManager::getInstance()->getAnimationByName("spark", 5, 0.1f);
    // RemoveSelf runs after the animation, so finished sparks do not pile up.
    spark->runAction(
        engine::Sequence::create(engine::Animate::create(animation), engine::RemoveSelf::create()));
}
