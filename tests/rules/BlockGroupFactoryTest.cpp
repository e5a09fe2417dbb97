/*
 * Checks how pieces are dealt: kinds come from shuffled bags of seven, and a colour comes from one
 * random draw scaled to seven values. Both the factory and the RHRandom generator are shared state
 * that outlives a test. Tests that deal kinds therefore seed the generator and then reset the
 * factory's cache, because a bag left half used would shift the runs of seven.
 */
#include "rules/BlockGroupFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RulesFixture.h"
#include "rules/BaseBlockGroup.h"
#include "toolkit/RHRandom.h"

namespace {

class BlockGroupFactoryTest : public RulesFixture {
protected:
    BlockGroupFactory* factory() { return BlockGroupFactory::getInstance(); }
};

TEST_F(BlockGroupFactoryTest, EveryRunOfSevenIsAPermutationOfTheFourBlockKinds) {
    for (unsigned seed : {1u, 2u, 12345u, 987654321u}) {
        RHRandom::seed(seed);
        factory()->resetFactoryCache();
        for (int bag = 0; bag < 50; ++bag) {
            std::vector<int> kinds;
            for (int i = 0; i < 7; ++i) {
                kinds.push_back(factory()->randomTetrisType());
            }
            // The order inside a bag is random, so sorting leaves just the question of whether
            // each kind came once.
            std::sort(kinds.begin(), kinds.end());
            EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "seed " << seed << " bag " << bag;
        }
    }
}

TEST_F(BlockGroupFactoryTest, ABagLeftHalfUsedIsNotCarriedIntoTheNextGame) {
    RHRandom::seed(7);
    factory()->resetFactoryCache();
    // Two kinds are taken and five stay in the bag. Without the second reset, the next seven would
    // be those five plus two from a new bag, which could repeat a kind.
    factory()->randomTetrisType();
    factory()->randomTetrisType();
    factory()->resetFactoryCache();
    std::vector<int> kinds;
    for (int i = 0; i < 7; ++i) {
        kinds.push_back(factory()->randomTetrisType());
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(BlockGroupFactoryTest, BagsComeOnlyFromTheOneGeneratorAndDealingDrawsNothing) {
    // Both mixing passes draw from the game's generator: the same seed deals the same bag, and dealing
    // the rest of a filled bag leaves the generator where the refill left it.
    for (unsigned seed : {3u, 99u}) {
        auto deal = [this, seed](int count, std::vector<int>& kinds) {
            RHRandom::seed(seed);
            factory()->resetFactoryCache();
            for (int i = 0; i < count; ++i) {
                kinds.push_back(factory()->randomTetrisType());
            }
            // The next raw value serves as a fingerprint of the generator's state: equal values
            // from the same seed mean equally many draws were made.
            return RHRandom::nextRaw();
        };
        std::vector<int> whole;
        std::vector<int> again;
        std::vector<int> first;
        const int afterWholeBag = deal(7, whole);
        EXPECT_EQ(deal(7, again), afterWholeBag) << seed;
        EXPECT_EQ(again, whole) << seed;
        // One kind dealt leaves the generator where seven do, so the draws happen when the bag is
        // filled.
        EXPECT_EQ(deal(1, first), afterWholeBag) << seed;
    }
}

TEST_F(BlockGroupFactoryTest, ColourIsOneDrawScaledInSinglePrecision) {
    RHRandom::seed(11);
    // The raw values are recorded first, then the generator is seeded again, so each colour below
    // can be matched to the value it came from. This pairing holds only while randomColorIndex
    // makes exactly one draw.
    std::vector<int> raw;
    for (int i = 0; i < 2000; ++i) {
        raw.push_back(RHRandom::nextRaw());
    }
    RHRandom::seed(11);
    int counts[8] = {};
    for (int value : raw) {
        const int color = factory()->randomColorIndex();
        ASSERT_GE(color, 1);
        ASSERT_LE(color, 7);
        ++counts[color];
        // value / 2^31 * 1000 truncated, then mod 7: within one step of the double-precision reading.
        const int wide = static_cast<int>(value / 2147483648.0 * 1000) % 7 + 1;
        // The second form is the next colour, with 7 wrapping round to 1. Single precision may
        // round a value up to the next whole step.
        EXPECT_TRUE(color == wide || color == wide % 7 + 1) << value;
    }
    for (int color = 1; color <= 7; ++color) {
        // An even share would be 2000 / 7, about 286; 200 leaves room for chance.
        EXPECT_GT(counts[color], 200) << color;
    }
}

// The draw is raw / 2^31 * 1000, truncated, then mod 7, so half the range gives 500 % 7 = 3.
// Floats just below 2^31 lie 128 apart: 2147483584 is halfway between two of them and rounds up to
// 2^31, giving 1000 % 7 = 6.
TEST(BlockGroupFactoryDrawTest, RawValuesAreScaledAndRoundedInSinglePrecision) {
    // Raw values where single precision lands on another step than a double-precision reading.
    const struct {
        int raw;
        int draw;
    } cases[] = {
        {0, 0},          {10737418, 5},  // 4.99999997 rounds up to 5 when multiplied in single precision
        {165356233, 0},                  // 76.99999 becomes 77
        {1073741824, 3},                 // exactly 500
        {2147483520, 5},                 // 999.99994, representable: stays below 1000
        {2147483584, 6},                 // rounds to 2^31 as a float: 1000
        {2147483647, 6},                 // the largest value reads as 1000, so 6
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlockGroupFactory::scaleToSeven(c.raw), c.draw) << c.raw;
    }
}

TEST_F(BlockGroupFactoryTest, DealtPiecesAreFourBlockKindsWithOneColourOnEveryBlock) {
    RHRandom::seed(5);
    factory()->resetFactoryCache();
    for (int i = 0; i < 70; ++i) {
        BaseBlockGroup* group = factory()->createBlockGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_GE(group->getGroupType(), 0);
        EXPECT_LE(group->getGroupType(), 6);
        EXPECT_EQ(group->getBlockList().size(), 4u);
        EXPECT_GE(group->getColorIndex(), 1);
        EXPECT_LE(group->getColorIndex(), 7);
        for (const auto& block : group->getBlockList()) {
            EXPECT_EQ(block->getColorIndex(), group->getColorIndex());
        }
        // Comes after the checks because `group` is a plain pointer, which may not survive the
        // drain.
        if (i % 10 == 0) {
            drainPool();
        }
    }
}

}  // namespace
