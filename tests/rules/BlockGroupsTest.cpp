/*
 * Checks the pieces against a table of their expected cells, sizes, types and flags, then checks
 * turning, copying, colouring and the ownership of their blocks. The table serves pieces made
 * directly as well as those built by the factory from an index, and the copy test runs through it
 * again. Cells are compared as ordered lists, so the order of a piece's blocks is part of what is
 * tested. The last two tests count references, for which they first drain the pool.
 */
#include "rules/BlockGroups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RulesFixture.h"
#include "rules/BaseBlock.h"
#include "rules/BlockGroupFactory.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Keeps the order of the block list and does not sort, so two pieces with the same outline but
// differently ordered blocks compare as different.
Cells cellsOf(BaseBlockGroup* group) {
    Cells cells;
    for (const auto& block : group->getBlockList()) {
        cells.emplace_back(block->getXNum(), block->getYNum());
    }
    return cells;
}

// What a newly made piece must look like. Cells count from the lower-left corner of the piece's
// box, x to the right and y upwards, and are listed in block order.
struct Kind {
    const char* name;
    std::function<BaseBlockGroup*()> create;
    Cells cells;
    int width;
    int height;
    // Matches the row's position in the table except for the last row, "Plus", which has -1 at
    // index 17. A group type therefore cannot always be passed back to the factory as an index.
    int groupType;
    SKILL_TYPE skill;
    bool passThrough;
    bool addToBoard;
    bool transform;
};

// A row's position is also the index given to createBlockGroupOfType, so rows may not be reordered
// and a new kind belongs where the factory has it. The table is built on the first call and shared
// from then on.
const std::vector<Kind>& catalogue() {
    static const std::vector<Kind> kinds = {
        {"Line",
         [] { return LineGroup::create(); },
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         4,
         1,
         0,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"Square",
         [] { return SquareGroup::create(); },
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         2,
         2,
         1,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"CenterBulge",
         [] { return CenterBulgeGroup::create(); },
         {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
         3,
         2,
         2,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"LeftBulge",
         [] { return LeftBulgeGroup::create(); },
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}},
         3,
         2,
         3,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"RightBulge",
         [] { return RightBulgeGroup::create(); },
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
         3,
         2,
         4,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"LeftStair",
         [] { return LeftStairGroup::create(); },
         {{1, 0}, {2, 0}, {0, 1}, {1, 1}},
         3,
         2,
         5,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"RightStair",
         [] { return RightStairGroup::create(); },
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
         3,
         2,
         6,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"Dot", [] { return DotGroup::create(); }, {{0, 0}}, 1, 1, 7, SKILL_TYPE_NONE, false, true, true},
        {"BigLeftStair",
         [] { return BigLeftStairGroup::create(); },
         {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 0}},
         3,
         3,
         8,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"BigRightStair",
         [] { return BigRightStairGroup::create(); },
         {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {2, 2}},
         3,
         3,
         9,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"Cross",
         [] { return CrossGroup::create(); },
         {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}},
         3,
         3,
         10,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"T",
         [] { return TGroup::create(); },
         {{0, 2}, {1, 2}, {2, 2}, {1, 0}, {1, 1}},
         3,
         3,
         11,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"Concave",
         [] { return ConcaveGroup::create(); },
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}},
         3,
         2,
         12,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"LeftThree",
         [] { return LeftThreeGroup::create(); },
         {{0, 0}, {1, 0}, {0, 1}},
         2,
         2,
         13,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"RightThree",
         [] { return RightThreeGroup::create(); },
         {{0, 0}, {1, 0}, {1, 1}},
         2,
         2,
         14,
         SKILL_TYPE_NONE,
         false,
         true,
         true},
        {"PassDot",
         [] { return PassDotGroup::create(); },
         {{0, 0}},
         1,
         1,
         15,
         SKILL_TYPE_NONE,
         true,
         true,
         true},
        {"Reduce",
         [] { return ReduceGroup::create(); },
         {{0, 0}, {0, 1}},
         1,
         2,
         16,
         SKILL_TYPE_REMOVE_BLOCK,
         false,
         false,
         false},
        {"Plus",
         [] { return PlusGroup::create(); },
         {{0, 0}, {0, 1}, {0, 2}},
         1,
         3,
         -1,
         SKILL_TYPE_ADD_BLOCK,
         false,
         false,
         false},
    };
    return kinds;
}

// Compares what the table describes; colour is not part of it. EXPECT rather than ASSERT lets one
// run report each property that differs, labelled with the kind's name.
void expectSameKind(BaseBlockGroup* group, const Kind& kind) {
    EXPECT_EQ(cellsOf(group), kind.cells) << kind.name;
    EXPECT_EQ(group->getXBlockCount(), kind.width) << kind.name;
    EXPECT_EQ(group->getYBlockCount(), kind.height) << kind.name;
    EXPECT_EQ(group->getGroupType(), kind.groupType) << kind.name;
    EXPECT_EQ(group->getSkillType(), kind.skill) << kind.name;
    EXPECT_EQ(group->getIsCanPassThrough(), kind.passThrough) << kind.name;
    EXPECT_EQ(group->getIsCanAddToBoard(), kind.addToBoard) << kind.name;
    EXPECT_EQ(group->getIsCanTransform(), kind.transform) << kind.name;
}

class BlockGroupsTest : public RulesFixture {};

TEST_F(BlockGroupsTest, EveryKindIsBuiltAsCataloguedAndTheFactoryMapsIndicesToKinds) {
    for (size_t index = 0; index < catalogue().size(); ++index) {
        const Kind& kind = catalogue()[index];
        BaseBlockGroup* group = kind.create();
        ASSERT_NE(group, nullptr) << kind.name;
        expectSameKind(group, kind);
        // -1 means that no colour has been chosen yet, for the piece as for its blocks below.
        EXPECT_EQ(group->getColorIndex(), -1) << kind.name;
        EXPECT_EQ(group->getGridWidth(), 42) << kind.name;
        for (const auto& block : group->getBlockList()) {
            EXPECT_EQ(block->getParent(), group) << kind.name;
            EXPECT_EQ(block->getColorIndex(), -1) << kind.name;
            // Positions are relative to the piece, at 42 units per cell: the block in cell (2, 1)
            // sits at (84, 42).
            EXPECT_EQ(block->getPosition(), engine::Vec2(42.0f * block->getXNum(), 42.0f * block->getYNum()))
                << kind.name;
        }
        BaseBlockGroup* built = BlockGroupFactory::createBlockGroupOfType(static_cast<int>(index));
        ASSERT_NE(built, nullptr) << index;
        expectSameKind(built, kind);
    }
    // The nearest indices outside the table's 0 to 17 yield null instead of a piece.
    EXPECT_EQ(BlockGroupFactory::createBlockGroupOfType(-1), nullptr);
    EXPECT_EQ(BlockGroupFactory::createBlockGroupOfType(18), nullptr);
}

// A turn takes cell (x, y) to (y, width - 1 - x), using the width before the turn, and then swaps
// width and height. For the line, 4 wide, (0, 0) goes to (0, 3) and (3, 0) to (0, 0). Blocks keep
// their places in the list, so the expected cells follow the starting order, even for the square,
// whose outline does not change.
TEST_F(BlockGroupsTest, TransformTurnsAQuarterClockwiseKeepingTheListOrder) {
    const struct {
        const char* name;
        std::function<BaseBlockGroup*()> create;
        Cells afterOneTurn;
        int width;
        int height;
    } cases[] = {
        {"line", [] { return LineGroup::create(); }, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}, 1, 4},
        {"T (bar on top)", [] { return TGroup::create(); }, {{2, 2}, {2, 1}, {2, 0}, {0, 1}, {1, 1}}, 3, 3},
        {"left stair", [] { return LeftStairGroup::create(); }, {{0, 1}, {0, 0}, {1, 2}, {1, 1}}, 2, 3},
        {"square", [] { return SquareGroup::create(); }, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, 2, 2},
        {"dot", [] { return DotGroup::create(); }, {{0, 0}}, 1, 1},
    };
    for (const auto& c : cases) {
        BaseBlockGroup* group = c.create();
        const Cells start = cellsOf(group);
        const int startWidth = group->getXBlockCount();
        group->transform();
        EXPECT_EQ(cellsOf(group), c.afterOneTurn) << c.name;
        EXPECT_EQ(group->getXBlockCount(), c.width) << c.name;
        EXPECT_EQ(group->getYBlockCount(), c.height) << c.name;
        for (const auto& block : group->getBlockList()) {
            // The nodes must move along with the cell numbers, or the drawn piece would differ
            // from the one the rules see.
            EXPECT_EQ(block->getPosition(), engine::Vec2(42.0f * block->getXNum(), 42.0f * block->getYNum()));
        }
        // Three more turns complete the circle and must restore the cells in their old order, not
        // just the same outline.
        group->transform();
        group->transform();
        group->transform();
        EXPECT_EQ(cellsOf(group), start) << c.name;
        EXPECT_EQ(group->getXBlockCount(), startWidth) << c.name;
    }

    BaseBlockGroup* empty = BaseBlockGroup::create();
    // Without blocks there is still a box to turn: 3 x 2 becomes 2 x 3.
    empty->setXBlockCount(3);
    empty->setYBlockCount(2);
    empty->transform();
    EXPECT_EQ(empty->getXBlockCount(), 2);
    EXPECT_EQ(empty->getYBlockCount(), 3);
    // A box with no width is left alone: 0 x 3 stays 0 x 3 and does not become 3 x 0.
    empty->setXBlockCount(0);
    empty->transform();
    EXPECT_EQ(empty->getXBlockCount(), 0);
    EXPECT_EQ(empty->getYBlockCount(), 3);
}

TEST_F(BlockGroupsTest, CopyCarriesRotationPositionFlagsAndColour) {
    for (const Kind& kind : catalogue()) {
        BaseBlockGroup* group = kind.create();
        // The cell, colour and turn all differ from a new piece's state, so a copy that merely
        // created another piece of the same kind would fail.
        group->setXNum(6);
        group->setYNum(13);
        group->setColorIndex(5);
        // Called for the kinds marked as not transformable too. The checks compare the copy with
        // its source, so they hold whether or not the call changed the cells.
        group->transform();
        BaseBlockGroup* copy = group->copyGroup();
        ASSERT_NE(copy, nullptr) << kind.name;
        EXPECT_NE(copy, group);
        // Dereferencing makes typeid look at the object's real class, so a copy that fell back to
        // the base class is caught even if its values match.
        EXPECT_EQ(typeid(*copy), typeid(*group)) << kind.name;
        EXPECT_EQ(cellsOf(copy), cellsOf(group)) << kind.name;
        EXPECT_EQ(copy->getXBlockCount(), group->getXBlockCount()) << kind.name;
        EXPECT_EQ(copy->getYBlockCount(), group->getYBlockCount()) << kind.name;
        EXPECT_EQ(copy->getXNum(), 6);
        EXPECT_EQ(copy->getYNum(), 13);
        EXPECT_EQ(copy->getColorIndex(), 5);
        EXPECT_EQ(copy->getGroupType(), kind.groupType) << kind.name;
        EXPECT_EQ(copy->getSkillType(), kind.skill) << kind.name;
        EXPECT_EQ(copy->getIsCanPassThrough(), kind.passThrough) << kind.name;
        EXPECT_EQ(copy->getIsCanAddToBoard(), kind.addToBoard) << kind.name;
        EXPECT_EQ(copy->getIsCanTransform(), kind.transform) << kind.name;
        for (const auto& block : copy->getBlockList()) {
            EXPECT_EQ(block->getColorIndex(), 5) << kind.name;
            EXPECT_EQ(block->getPosition(), engine::Vec2(42.0f * block->getXNum(), 42.0f * block->getYNum()));
        }
        // The copy belongs to no parent; the caller has to add it to the scene.
        EXPECT_EQ(copy->getParent(), nullptr);
    }
    // Only the pass-through dot blinks, and so does its copy.
    EXPECT_GT(PassDotGroup::create()->copyGroup()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(DotGroup::create()->copyGroup()->getNumberOfRunningActions(), 0u);
    // The plain piece copies its state but has no blocks.
    BaseBlockGroup* plain = BaseBlockGroup::create();
    // Two values unlike those of a new plain piece, to show that the state is carried over without
    // any blocks to copy.
    plain->setXBlockCount(2);
    plain->setIsCanTransform(false);
    BaseBlockGroup* plainCopy = plain->copyGroup();
    EXPECT_EQ(plainCopy->getXBlockCount(), 2);
    EXPECT_FALSE(plainCopy->getIsCanTransform());
    EXPECT_TRUE(plainCopy->getBlockList().empty());
}

TEST_F(BlockGroupsTest, ColouringSkipsNegativeAndRepeatedIndices) {
    BaseBlockGroup* group = CrossGroup::create();
    group->setColorIndex(-1);
    EXPECT_EQ(group->getColorIndex(), -1);
    // Zero is a real colour; only negative values are skipped.
    group->setColorIndex(0);
    for (const auto& block : group->getBlockList()) {
        EXPECT_EQ(block->getColorIndex(), 0);
    }
    // A block recoloured behind the piece's back keeps its colour when the piece repeats its own.
    group->getBlockList()[0]->setColorIndex(3);
    // Repeating the current index returns before the blocks are touched, so this call cannot bring
    // a differing block back into line. A change to another index, as in the next step, recolours
    // them all.
    group->setColorIndex(0);
    EXPECT_EQ(group->getBlockList()[0]->getColorIndex(), 3);
    group->setColorIndex(2);
    EXPECT_EQ(group->getBlockList()[0]->getColorIndex(), 2);

    BaseBlock* block = BaseBlock::create();
    const struct {
        int index;
        // The steps run in order on the same block, so a rejected index shows the colour left by
        // the step before. Indices 0 to 7 are accepted; 8, 1000 and negatives leave the colour as
        // it was.
        int expected;
    } steps[] = {{-1, -1}, {7, 7}, {8, 7}, {1000, 7}, {-5, 7}, {0, 0}};
    for (const auto& step : steps) {
        block->setColorIndex(step.index);
        EXPECT_EQ(block->getColorIndex(), step.expected) << step.index;
    }
}

TEST_F(BlockGroupsTest, BlockCopiesHaveCellAndColourButNoPlace) {
    BaseBlock* block = BaseBlock::create();
    block->setXNum(4);
    block->setYNum(9);
    block->setColorIndex(6);
    // Set so that the copy's (0, 0) below shows the position being left behind, whereas cell and
    // colour are kept.
    block->setPosition(engine::Vec2(100, 200));
    EXPECT_EQ(block->getOpacity(), 255);
    BaseBlock* copy = block->copySelf();
    EXPECT_EQ(copy->getXNum(), 4);
    EXPECT_EQ(copy->getYNum(), 9);
    EXPECT_EQ(copy->getColorIndex(), 6);
    EXPECT_EQ(copy->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST_F(BlockGroupsTest, BlockListKeepsItsBlocksAliveAfterThePieceIsGone) {
    BlockList blocks;
    {
        // The RefPtr takes a share of its own. Once the drain has removed the pool's share it is
        // the sole owner, so the piece is destroyed at the closing brace while `blocks` still
        // holds its blocks.
        engine::RefPtr<BaseBlockGroup> group(LineGroup::create());
        drainPool();
        blocks = group->getBlockList();
    }
    drainPool();
    ASSERT_EQ(blocks.size(), 4u);
    for (const auto& block : blocks) {
        // The one remaining share is this list's: those of the piece's own list and of its
        // children went with the piece. The parent pointer must be cleared as well, or it would
        // point at a destroyed piece.
        EXPECT_EQ(block->getReferenceCount(), 1u);
        EXPECT_EQ(block->getParent(), nullptr);
    }
}

TEST_F(BlockGroupsTest, EachCopyOfABlockListHoldsItsOwnShares) {
    engine::RefPtr<BaseBlockGroup> group(SquareGroup::create());
    // Removes the pool's shares, so the counts below consist of lasting owners alone.
    drainPool();
    const BlockList first = group->getBlockList();
    BaseBlock* bottomLeft = first[0];
    EXPECT_EQ(bottomLeft->getReferenceCount(), 3u);  // the piece's list, its children, this list
    {
        BlockList second = first;
        // Copying adds a share for each block, moving hands the shares over. With `first` and
        // `moved` alive the count is 3 + 1 = 4; a move that copied would make it 5.
        BlockList moved = std::move(second);
        EXPECT_EQ(bottomLeft->getReferenceCount(), 4u);
        ASSERT_EQ(moved.size(), 4u);
        size_t index = 0;
        for (BaseBlock* block : moved) {
            EXPECT_EQ(block, first.at(index++));
        }
    }
    // Leaving the scope gave back the share held by `moved`, and the emptied `second` must not
    // release it a second time.
    EXPECT_EQ(bottomLeft->getReferenceCount(), 3u);
}

}  // namespace
