/*
 * Checks that draining the autorelease pool frees objects nobody owns and spares those a RefPtr
 * holds.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class Counted : public engine::Ref {
public:
    static Counted* create() {
        auto* object = new Counted;
        object->autorelease();
        return object;
    }
};

TEST(RefTest, PoolFreesUnownedAndKeepsRetained) {
    const size_t before = engine::Ref::getLiveCount();
    // Only the pool holds this object, so the drain frees it; the next one survives with its
    // RefPtr's single reference.
    Counted::create();
    engine::RefPtr<Counted> kept = Counted::create();
    EXPECT_EQ(engine::Ref::getLiveCount(), before + 2);
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(engine::Ref::getLiveCount(), before + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(engine::Ref::getLiveCount(), before);
}

}  // namespace
