#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Node.h"
#include "rules/BaseBlock.h"
#include "rules/Cell.h"

enum BLOCK_GROUP_TYPE {
    BLOCK_GROUP_TYPE_NONE = -1,
    BLOCK_GROUP_TYPE_LINE = 0,
    BLOCK_GROUP_TYPE_SQUARE = 1,
    BLOCK_GROUP_TYPE_CENTER_BULGE = 2,
    BLOCK_GROUP_TYPE_LEFT_BULGE = 3,
    BLOCK_GROUP_TYPE_RIGHT_BULGE = 4,
    BLOCK_GROUP_TYPE_LEFT_STAIR = 5,
    BLOCK_GROUP_TYPE_RIGHT_STAIR = 6,
    BLOCK_GROUP_TYPE_DOT = 7,
    BLOCK_GROUP_TYPE_BIG_LEFT_STAIR = 8,
    BLOCK_GROUP_TYPE_BIG_RIGHT_STAIR = 9,
    BLOCK_GROUP_TYPE_CROSS = 10,
    BLOCK_GROUP_TYPE_T = 11,
    BLOCK_GROUP_TYPE_CONCAVE = 12,
    BLOCK_GROUP_TYPE_LEFT_THREE = 13,
    BLOCK_GROUP_TYPE_RIGHT_THREE = 14,
    BLOCK_GROUP_TYPE_PASS_DOT = 15,
    BLOCK_GROUP_TYPE_REDUCE = 16,
};

enum SKILL_TYPE {
    SKILL_TYPE_NONE = 0,
    SKILL_TYPE_ADD_BLOCK = 1,
    SKILL_TYPE_REMOVE_BLOCK = 2,
};

// An ordered list of blocks that holds one share of each; its elements read as plain block pointers.
class BlockList {
public:
    using const_iterator = std::vector<BaseBlock*>::const_iterator;

    BlockList() = default;
    BlockList(const BlockList& other);
    BlockList(BlockList&& other) noexcept;
    BlockList& operator=(BlockList other) noexcept;
    ~BlockList();

    void push_back(BaseBlock* block);
    size_t size() const { return blocks.size(); }
    bool empty() const { return blocks.empty(); }
    BaseBlock* operator[](size_t index) const { return blocks[index]; }
    BaseBlock* at(size_t index) const { return blocks.at(index); }
    const_iterator begin() const { return blocks.begin(); }
    const_iterator end() const { return blocks.end(); }

private:
    std::vector<BaseBlock*> blocks;
};

// A piece: blocks laid out in a box of cells whose bottom-left cell is (xNum, yNum) on the board.
class BaseBlockGroup : public engine::Node {
public:
    static BaseBlockGroup* create();

    ~BaseBlockGroup() override;
    bool init() override;

    virtual BaseBlockGroup* copyGroup();
    virtual int getXBlockCount() const { return xBlockCount; }
    virtual void setXBlockCount(int value) { xBlockCount = value; }
    virtual int getYBlockCount() const { return yBlockCount; }
    virtual void setYBlockCount(int value) { yBlockCount = value; }
    virtual int getXNum() const { return xNum; }
    virtual void setXNum(int value) { xNum = value; }
    virtual int getYNum() const { return yNum; }
    virtual void setYNum(int value) { yNum = value; }
    virtual int getColorIndex() const { return colorIndex; }
    virtual int getGridWidth() const { return gridWidth; }
    virtual bool getIsCanPassThrough() const { return isCanPassThrough; }
    virtual void setIsCanPassThrough(bool value) { isCanPassThrough = value; }
    virtual bool getIsCanAddToBoard() const { return isCanAddToBoard; }
    virtual void setIsCanAddToBoard(bool value) { isCanAddToBoard = value; }
    virtual bool getIsCanTransform() const { return isCanTransform; }
    virtual void setIsCanTransform(bool value) { isCanTransform = value; }
    virtual BLOCK_GROUP_TYPE getGroupType() const { return groupType; }
    virtual void setGroupType(BLOCK_GROUP_TYPE value) { groupType = value; }
    virtual SKILL_TYPE getSkillType() const { return skillType; }
    virtual void setSkillType(SKILL_TYPE value) { skillType = value; }

    void setColorIndex(int index);
    // A quarter turn clockwise that keeps the box's bottom-left corner in place.
    void transform();
    void resetBlocksLocation();
    void setBlockPropertyBySelf(BaseBlockGroup* target);
    // A list of its own shares, so it may outlive changes to the piece.
    BlockList getBlockList() const { return blockList; }
    void setBlockOpacity(int opacity);
    void showSpark();

protected:
    BaseBlockGroup() = default;

    // For the shapes' set-up: one new block per local cell, in the shape's fixed order.
    void buildBlocks(std::initializer_list<Cell> cells);

    int xBlockCount = 0;
    int yBlockCount = 0;
    int xNum = 0;
    int yNum = 0;
    int colorIndex = -1;
    int gridWidth = 0;
    bool isCanPassThrough = false;
    bool isCanAddToBoard = true;
    bool isCanTransform = true;
    BLOCK_GROUP_TYPE groupType = BLOCK_GROUP_TYPE_NONE;
    SKILL_TYPE skillType = SKILL_TYPE_NONE;
    BlockList blockList;
};
