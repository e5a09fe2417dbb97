/*
 * Plays and draws what the board reports through GameBoardEvents. Sounds go straight to the sound
 * engine, while particles and row lights become children of the board. Praise and the game-over
 * fill are delayed, so they run as actions, the praise on the board and each fill step on its own
 * block.
 */
#include "rules/GameBoardEffects.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/ParticleSystem.h"
#include "rules/GameBoard.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RowClearEffect.h"

namespace {

// Particles and lights are drawn over the board's pictures and blocks.
constexpr int EFFECT_Z_ORDER = 4;
// The middle of a row above its bottom edge at the board's origin.
constexpr int ROW_MIDDLE = 107;

}  // namespace

const char* GameBoardEffects::soundFile(BoardSound sound) {
    switch (sound) {
        case BoardSound::Move:
            return "sounds/effect_move.wav";
        case BoardSound::Down:
            return "sounds/effect_down.mp3";
        case BoardSound::Clear:
            return "sounds/effect_clear.mp3";
        case BoardSound::StartGame:
            return "sounds/effect_start_game.mp3";
        case BoardSound::Fail:
            return "sounds/effect_fail.mp3";
        case BoardSound::Revive:
            return "sounds/effect_revive.wav";
    }
    return "";
}

const char* GameBoardEffects::praiseSoundFor(int rows) {
    switch (rows) {
        case 1:
            return "sounds/effect_good.mp3";
        case 2:
            return "sounds/effect_great.mp3";
        case 3:
            return "sounds/effect_excellent.wav";
        // Four rows or more share this sound; the board does not ask for praise when no row was
        // cleared.
        default:
            return "sounds/effect_amazing.mp3";
    }
}

void GameBoardEffects::onSound(BoardSound sound) {
    RHSoundEngine::getInstance()->playEffect(soundFile(sound));
}

void GameBoardEffects::onBlockBroken(const engine::Vec2& position) {
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create("particles/block_break.plist");
    if (!particles) {
        return;
    }
    // The position is already in the board's coordinates, which suits a direct child of the board.
    particles->setPosition(position);
    particles->setAutoRemoveOnFinish(true);
    board.addChild(particles, EFFECT_Z_ORDER);
}

void GameBoardEffects::onRowCleared(int row) {
    RowClearEffect* effect = RowClearEffect::create();
    if (!effect) {
        return;
    }
    const int width = static_cast<int>(board.getContentSize().width);
    // ROW_MIDDLE is ORIGIN_Y plus half a cell, 86 + 21 = 107, so row 3 gives 42 * 3 + 107 = 233.
    // It has to change together with ORIGIN_Y or CELL_SIZE.
    effect->setPosition(static_cast<float>(width / 2) + GameBoard::ORIGIN_X,
                        static_cast<float>(GameBoard::CELL_SIZE * row + ROW_MIDDLE));
    board.addChild(effect, EFFECT_Z_ORDER);
}

void GameBoardEffects::onPraise(int rows) {
    // The pointer refers to a string literal, which lives as long as the program, so the delayed
    // call can still use it.
    const char* praise = praiseSoundFor(rows);
    board.runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([praise] { RHSoundEngine::getInstance()->playEffect(praise); })));
}

void GameBoardEffects::onFill(BaseBlock* block, float delay, bool isFiller) {
    // The delayed call holds plain pointers to the board and the block, so both must still exist
    // when it fires.
    GameBoard* target = &board;
    block->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::CallFunc::create([target, block, isFiller] {
                                                  if (isFiller) {
                                                      block->setVisible(true);
                                                  } else {
                                                      // Going through the board changes the colour in the
                                                      // grid as well as on screen. A filler was given the
                                                      // fill colour before it was stored and only has to
                                                      // appear.
                                                      target->recolorBlock(block, Grid::FILL_COLOR);
                                                  }
                                                  block->showSpark();
                                              })));
}
