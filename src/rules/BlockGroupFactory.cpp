/*
 * Chooses piece kinds and colours and builds the matching shape objects. Kinds 0 to 6 come from a
 * cache that refillCache() fills with one shuffled set whenever it runs empty, so each set yields
 * every kind once. createBlockGroup() takes a kind first and draws a colour afterwards, both from
 * RHRandom, so the order of draws affects the sequence of pieces.
 */
#include "rules/BlockGroupFactory.h"

#include <random>
#include <utility>

#include "rules/BlockGroups.h"
#include "toolkit/RHRandom.h"

namespace {

BlockGroupFactory* instance = nullptr;

}  // namespace

BlockGroupFactory* BlockGroupFactory::getInstance() {
    if (!instance) {
        instance = new BlockGroupFactory();
    }
    return instance;
}

void BlockGroupFactory::releaseInstance() {
    delete std::exchange(instance, nullptr);
}

int BlockGroupFactory::randomSeven() {
    return scaleToSeven(RHRandom::nextRaw());
}

int BlockGroupFactory::scaleToSeven(int raw) {
    // For raw 1073741824 this gives 500, and 500 % 7 is 3. The largest raw value rounds up to 2^31
    // as a float, giving 1000, and 1000 % 7 is 6, still in range.
    const float scaled = static_cast<float>(raw) * (1.0f / 2147483648.0f) * 1000.0f;
    return static_cast<int>(scaled) % 7;
}

void BlockGroupFactory::refillCache() {
    int kinds[7] = {0, 1, 2, 3, 4, 5, 6};
    // Seven random swaps, where equal indices leave the order alone but still use up two draws.
    for (int pass = 0; pass < 7; ++pass) {
        const int i = randomSeven();
        const int j = randomSeven();
        if (i != j) {
            std::swap(kinds[i], kinds[j]);
        }
    }
    for (int p = 0; p < 6; ++p) {
        // A second shuffle fixes one position per step: p = 0 picks among all seven, p = 5 between
        // the last two. The last position has no choice left.
        std::uniform_int_distribution<std::ptrdiff_t> pick(0, 6 - p);
        const std::ptrdiff_t k = pick(RHRandom::engine());
        if (k != 0) {
            std::swap(kinds[p], kinds[p + k]);
        }
    }
    factoryCache.insert(factoryCache.end(), std::begin(kinds), std::end(kinds));
}

int BlockGroupFactory::randomTetrisType() {
    if (factoryCache.empty()) {
        refillCache();
    }
    // Taken from the back, so the kind at kinds[6] is dealt first.
    const int kind = factoryCache.back();
    factoryCache.pop_back();
    return kind;
}

int BlockGroupFactory::randomColorIndex() {
    // Gives 1 to 7, so index 0, the gray frame, is never drawn here.
    return randomSeven() + 1;
}

void BlockGroupFactory::resetFactoryCache() {
    factoryCache.clear();
}

BaseBlockGroup* BlockGroupFactory::createBlockGroupOfType(int type) {
    switch (type) {
        case 0:
            return LineGroup::create();
        case 1:
            return SquareGroup::create();
        case 2:
            return CenterBulgeGroup::create();
        case 3:
            return LeftBulgeGroup::create();
        case 4:
            return RightBulgeGroup::create();
        case 5:
            return LeftStairGroup::create();
        case 6:
            return RightStairGroup::create();
        case 7:
            return DotGroup::create();
        case 8:
            return BigLeftStairGroup::create();
        case 9:
            return BigRightStairGroup::create();
        case 10:
            return CrossGroup::create();
        case 11:
            return TGroup::create();
        case 12:
            return ConcaveGroup::create();
        case 13:
            return LeftThreeGroup::create();
        case 14:
            return RightThreeGroup::create();
        case 15:
            return PassDotGroup::create();
        case 16:
            return ReduceGroup::create();
        case 17:
            return PlusGroup::create();
        default:
            return nullptr;
    }
}

BaseBlockGroup* BlockGroupFactory::createBlockGroup() {
    BaseBlockGroup* group = createBlockGroupOfType(randomTetrisType());
    if (group) {
        group->setColorIndex(randomColorIndex());
    }
    return group;
}
