#pragma once

#include <vector>

class BaseBlockGroup;

// Deals the pieces: kinds from a shuffled bag of the seven four-block shapes, colours at random.
class BlockGroupFactory {
public:
    static BlockGroupFactory* getInstance();
    static void releaseInstance();

    // A new, coloured piece of the next kind of the bag, unowned; none if it cannot be built.
    BaseBlockGroup* createBlockGroup();
    int randomTetrisType();
    int randomColorIndex();
    void resetFactoryCache();

    // A piece of the catalogue kind 0 to 17, uncoloured; none for any other number.
    static BaseBlockGroup* createBlockGroupOfType(int type);
    // One draw of 0 to 6 from the game's one generator.
    static int randomSeven();
    // The draw rule for one raw value of that generator (0 to 2^31 - 1): scaled to 0..1000 in single
    // precision, truncated, then reduced modulo 7.
    static int scaleToSeven(int raw);

private:
    BlockGroupFactory() = default;

    void refillCache();

    std::vector<int> factoryCache;
};
