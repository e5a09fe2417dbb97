/*
 * Defines each shape by its box size, flags and local cells, with (0, 0) at the bottom left. Each
 * init() runs the base set-up first, because buildBlocks() needs the grid width set there, and
 * gives up if that fails. The box must enclose the listed cells exactly, since transform() turns
 * them using its width. The order of the cells matters too: copies are paired with their originals
 * block by block.
 */
#include "rules/BlockGroups.h"

#include "engine/actions/Blink.h"
#include "engine/actions/RepeatForever.h"

LineGroup::~LineGroup() = default;

bool LineGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_LINE);
    setXBlockCount(4);
    setYBlockCount(1);
    // A quarter turn makes this a column in a box 1 wide and 4 high, with (3, 0) moving to (0, 0).
    buildBlocks({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    return true;
}

SquareGroup::~SquareGroup() = default;

bool SquareGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_SQUARE);
    setXBlockCount(2);
    setYBlockCount(2);
    // Listed column by column; a turn only exchanges the blocks among the same four cells.
    buildBlocks({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    return true;
}

CenterBulgeGroup::~CenterBulgeGroup() = default;

bool CenterBulgeGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_CENTER_BULGE);
    setXBlockCount(3);
    setYBlockCount(2);
    // The last cell is the bump, above the middle of the bottom row.
    buildBlocks({{0, 0}, {1, 0}, {2, 0}, {1, 1}});
    return true;
}

LeftBulgeGroup::~LeftBulgeGroup() = default;

bool LeftBulgeGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_LEFT_BULGE);
    setXBlockCount(3);
    setYBlockCount(2);
    // The bump sits above the left end of the row.
    buildBlocks({{0, 0}, {1, 0}, {2, 0}, {0, 1}});
    return true;
}

RightBulgeGroup::~RightBulgeGroup() = default;

bool RightBulgeGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_RIGHT_BULGE);
    setXBlockCount(3);
    setYBlockCount(2);
    // The mirror image of LeftBulgeGroup: the bump is above the right end.
    buildBlocks({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    return true;
}

LeftStairGroup::~LeftStairGroup() = default;

bool LeftStairGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_LEFT_STAIR);
    setXBlockCount(3);
    setYBlockCount(2);
    // The lower pair covers columns 1 and 2, the upper pair columns 0 and 1, so the piece steps
    // down to the right.
    buildBlocks({{1, 0}, {2, 0}, {0, 1}, {1, 1}});
    return true;
}

RightStairGroup::~RightStairGroup() = default;

bool RightStairGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_RIGHT_STAIR);
    setXBlockCount(3);
    setYBlockCount(2);
    // Steps up to the right: columns 0 and 1 below, 1 and 2 above.
    buildBlocks({{0, 0}, {1, 0}, {1, 1}, {2, 1}});
    return true;
}

DotGroup::~DotGroup() = default;

bool DotGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_DOT);
    setXBlockCount(1);
    setYBlockCount(1);
    buildBlocks({{0, 0}});
    return true;
}

BigLeftStairGroup::~BigLeftStairGroup() = default;

bool BigLeftStairGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_BIG_LEFT_STAIR);
    setXBlockCount(3);
    setYBlockCount(3);
    // The middle row with an upward end at the left and a downward end at the right. The centre
    // cell (1, 1) stays put under transform().
    buildBlocks({{0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 0}});
    return true;
}

BigRightStairGroup::~BigRightStairGroup() = default;

bool BigRightStairGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_BIG_RIGHT_STAIR);
    setXBlockCount(3);
    setYBlockCount(3);
    // Mirrors BigLeftStairGroup, with its ends at the bottom left and top right.
    buildBlocks({{0, 1}, {1, 1}, {2, 1}, {0, 0}, {2, 2}});
    return true;
}

CrossGroup::~CrossGroup() = default;

bool CrossGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_CROSS);
    setXBlockCount(3);
    setYBlockCount(3);
    // Symmetric, so a turn fills the same cells again, though by different blocks.
    buildBlocks({{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}});
    return true;
}

TGroup::~TGroup() = default;

bool TGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_T);
    setXBlockCount(3);
    setYBlockCount(3);
    // The bar is the top row; the stem runs down the middle column to row 0.
    buildBlocks({{0, 2}, {1, 2}, {2, 2}, {1, 0}, {1, 1}});
    return true;
}

ConcaveGroup::~ConcaveGroup() = default;

bool ConcaveGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_CONCAVE);
    setXBlockCount(3);
    setYBlockCount(2);
    // Leaves (1, 1) empty, a notch open at the top.
    buildBlocks({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}});
    return true;
}

LeftThreeGroup::~LeftThreeGroup() = default;

bool LeftThreeGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_LEFT_THREE);
    setXBlockCount(2);
    setYBlockCount(2);
    // Only the top right cell of the box is empty.
    buildBlocks({{0, 0}, {1, 0}, {0, 1}});
    return true;
}

RightThreeGroup::~RightThreeGroup() = default;

bool RightThreeGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_RIGHT_THREE);
    setXBlockCount(2);
    setYBlockCount(2);
    // Only the top left cell of the box is empty.
    buildBlocks({{0, 0}, {1, 0}, {1, 1}});
    return true;
}

PassDotGroup::~PassDotGroup() = default;

bool PassDotGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_PASS_DOT);
    setXBlockCount(1);
    setYBlockCount(1);
    // GameBoard::shapeOf() hands this flag to the grid's movement and overlap checks.
    setIsCanPassThrough(true);
    buildBlocks({{0, 0}});
    // Started in init(), so a piece made by copyGroup() blinks through its own action.
    runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 5)));
    return true;
}

ReduceGroup::~ReduceGroup() = default;

bool ReduceGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setGroupType(BLOCK_GROUP_TYPE_REDUCE);
    setXBlockCount(1);
    setYBlockCount(2);
    setSkillType(SKILL_TYPE_REMOVE_BLOCK);
    setIsCanAddToBoard(false);
    // transform() does not look at this flag; whoever turns a piece has to ask getIsCanTransform()
    // first.
    setIsCanTransform(false);
    buildBlocks({{0, 0}, {0, 1}});
    return true;
}

PlusGroup::~PlusGroup() = default;

bool PlusGroup::init() {
    if (!BaseBlockGroup::init()) {
        return false;
    }
    setXBlockCount(1);
    setYBlockCount(3);
    // The skill type identifies this piece, as its group type stays BLOCK_GROUP_TYPE_NONE.
    setSkillType(SKILL_TYPE_ADD_BLOCK);
    setIsCanAddToBoard(false);
    setIsCanTransform(false);
    buildBlocks({{0, 0}, {0, 1}, {0, 2}});
    return true;
}
