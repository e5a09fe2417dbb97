/*
 * Declares the concrete pieces on top of a template that gives each one a typed create() and a
 * matching copyGroup(). A shape passes itself as the template argument, so both build that very
 * class without a cast. What differs between shapes is the work of init(), which lays out the
 * blocks; copying then transfers the current state onto a newly laid out piece.
 */
#pragma once

#include <new>

#include "engine/base/Unowned.h"
#include "rules/BaseBlockGroup.h"

// The eighteen piece shapes. Each builds its blocks in its starting orientation; everything else
// is the base piece's.

template <class Shape>
class BlockShape : public BaseBlockGroup {
public:
    // Hides BaseBlockGroup::create(), which would give a piece without blocks. The nothrow form
    // yields null instead of an exception when memory runs out.
    static Shape* create() { return engine::makeUnownedInit(new (std::nothrow) Shape()); }

    // A fresh piece of the same shape, brought into this one's rotation, position and state.
    BaseBlockGroup* copyGroup() override {
        // Building through the same class gives the copy the same number of blocks in the same
        // order, as the pairing in setBlockPropertyBySelf() requires.
        Shape* copy = Shape::create();
        if (copy) {
            setBlockPropertyBySelf(copy);
        }
        return copy;
    }
};

// Kind 0 of the factory. The shapes from here to RightStairGroup, kinds 0 to 6, are the ones its
// shuffled cache deals.
class LineGroup : public BlockShape<LineGroup> {
public:
    ~LineGroup() override;
    bool init() override;
};

class SquareGroup : public BlockShape<SquareGroup> {
public:
    ~SquareGroup() override;
    bool init() override;
};

class CenterBulgeGroup : public BlockShape<CenterBulgeGroup> {
public:
    ~CenterBulgeGroup() override;
    bool init() override;
};

class LeftBulgeGroup : public BlockShape<LeftBulgeGroup> {
public:
    ~LeftBulgeGroup() override;
    bool init() override;
};

class RightBulgeGroup : public BlockShape<RightBulgeGroup> {
public:
    ~RightBulgeGroup() override;
    bool init() override;
};

class LeftStairGroup : public BlockShape<LeftStairGroup> {
public:
    ~LeftStairGroup() override;
    bool init() override;
};

class RightStairGroup : public BlockShape<RightStairGroup> {
public:
    ~RightStairGroup() override;
    bool init() override;
};

// Kind 7, the first that createBlockGroup() never deals; it has to be requested by number through
// createBlockGroupOfType().
class DotGroup : public BlockShape<DotGroup> {
public:
    ~DotGroup() override;
    bool init() override;
};

class BigLeftStairGroup : public BlockShape<BigLeftStairGroup> {
public:
    ~BigLeftStairGroup() override;
    bool init() override;
};

class BigRightStairGroup : public BlockShape<BigRightStairGroup> {
public:
    ~BigRightStairGroup() override;
    bool init() override;
};

class CrossGroup : public BlockShape<CrossGroup> {
public:
    ~CrossGroup() override;
    bool init() override;
};

class TGroup : public BlockShape<TGroup> {
public:
    ~TGroup() override;
    bool init() override;
};

class ConcaveGroup : public BlockShape<ConcaveGroup> {
public:
    ~ConcaveGroup() override;
    bool init() override;
};

class LeftThreeGroup : public BlockShape<LeftThreeGroup> {
public:
    ~LeftThreeGroup() override;
    bool init() override;
};

class RightThreeGroup : public BlockShape<RightThreeGroup> {
public:
    ~RightThreeGroup() override;
    bool init() override;
};

// Kind 15: one cell like DotGroup, but marked as able to pass through.
class PassDotGroup : public BlockShape<PassDotGroup> {
public:
    ~PassDotGroup() override;
    bool init() override;
};

// Kind 16, a piece with the block-removing skill that is marked as not to be added to the board.
class ReduceGroup : public BlockShape<ReduceGroup> {
public:
    ~ReduceGroup() override;
    bool init() override;
};

// Kind 17, the highest number the factory accepts.
class PlusGroup : public BlockShape<PlusGroup> {
public:
    ~PlusGroup() override;
    bool init() override;
};
