/*
 * Manages a piece as a list of blocks with local cell numbers inside a box of xBlockCount by
 * yBlockCount. Turning or copying a piece rewrites those numbers first, and resetBlocksLocation()
 * then derives the node positions from them. BlockList retains every block it stores and releases
 * it on destruction, so copied lists keep their blocks alive independently.
 */
#include "rules/BaseBlockGroup.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/base/Unowned.h"

BlockList::BlockList(const BlockList& other) : blocks(other.blocks) {
    for (BaseBlock* block : blocks) {
        block->retain();
    }
}

BlockList::BlockList(BlockList&& other) noexcept : blocks(std::move(other.blocks)) {
    // The shares travel with the pointers; the source must end empty, or its destructor would
    // release them too.
    other.blocks.clear();
}

BlockList& BlockList::operator=(BlockList other) noexcept {
    // The by-value parameter already holds its own shares. After the swap it carries the old ones
    // away and releases them, which also makes self-assignment work.
    blocks.swap(other.blocks);
    return *this;
}

BlockList::~BlockList() {
    for (BaseBlock* block : blocks) {
        block->release();
    }
}

void BlockList::push_back(BaseBlock* block) {
    if (block) {
        block->retain();
        blocks.push_back(block);
    }
}

BaseBlockGroup* BaseBlockGroup::create() {
    return engine::makeUnownedInit(new (std::nothrow) BaseBlockGroup());
}

BaseBlockGroup::~BaseBlockGroup() = default;

bool BaseBlockGroup::init() {
    if (!engine::Node::init()) {
        return false;
    }
    // Must be set before buildBlocks(): with a width of 0 every block would land on the piece's
    // origin.
    gridWidth = 42;
    return true;
}

BaseBlockGroup* BaseBlockGroup::copyGroup() {
    BaseBlockGroup* copy = BaseBlockGroup::create();
    if (copy) {
        setBlockPropertyBySelf(copy);
    }
    return copy;
}

void BaseBlockGroup::buildBlocks(std::initializer_list<Cell> cells) {
    for (const Cell& cell : cells) {
        BaseBlock* block = BaseBlock::create();
        if (!block) {
            continue;
        }
        block->setXNum(cell.x);
        block->setYNum(cell.y);
        addChild(block);
        blockList.push_back(block);
    }
    resetBlocksLocation();
}

void BaseBlockGroup::setColorIndex(int index) {
    if (index < 0 || index == colorIndex) {
        return;
    }
    colorIndex = index;
    for (BaseBlock* block : blockList) {
        block->setColorIndex(index);
    }
}

void BaseBlockGroup::transform() {
    const int width = xBlockCount;
    const int height = yBlockCount;
    if (width < 1 || height < 1) {
        return;
    }
    for (BaseBlock* block : blockList) {
        const int oldX = block->getXNum();
        block->setXNum(block->getYNum());
        // A cell (x, y) goes to (y, width - 1 - x). In a box 3 wide, (0, 1) becomes (1, 2) and (2,
        // 0) becomes (0, 0). oldX is saved because setXNum() has overwritten it by now.
        block->setYNum(width - 1 - oldX);
    }
    std::swap(xBlockCount, yBlockCount);
    resetBlocksLocation();
}

void BaseBlockGroup::resetBlocksLocation() {
    for (BaseBlock* block : blockList) {
        block->setPosition(static_cast<float>(block->getXNum() * gridWidth),
                           static_cast<float>(block->getYNum() * gridWidth));
    }
}

void BaseBlockGroup::setBlockPropertyBySelf(BaseBlockGroup* target) {
    if (!target) {
        return;
    }
    target->setXNum(xNum);
    target->setYNum(yNum);
    target->setXBlockCount(xBlockCount);
    target->setYBlockCount(yBlockCount);
    target->setIsCanAddToBoard(isCanAddToBoard);
    target->setIsCanPassThrough(isCanPassThrough);
    target->setIsCanTransform(isCanTransform);
    target->setSkillType(skillType);
    target->setGroupType(groupType);
    // Colours the target's blocks as well; an uncoloured piece passes -1, which changes nothing.
    target->setColorIndex(colorIndex);
    // Same shape class, so the lists pair up block for block; min() only guards a mismatch.
    const size_t count = std::min(blockList.size(), target->blockList.size());
    for (size_t i = 0; i < count; ++i) {
        target->blockList[i]->setXNum(blockList[i]->getXNum());
        target->blockList[i]->setYNum(blockList[i]->getYNum());
    }
    // Needed because changing the cell numbers alone leaves the blocks where the target's starting
    // orientation put them.
    target->resetBlocksLocation();
}

void BaseBlockGroup::setBlockOpacity(int opacity) {
    // Clamping comes before the narrowing cast; otherwise 300 would wrap to 44 instead of becoming
    // 255.
    const auto value = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    for (BaseBlock* block : blockList) {
        block->setOpacity(value);
    }
}

void BaseBlockGroup::showSpark() {
    for (BaseBlock* block : blockList) {
        block->showSpark();
    }
}
