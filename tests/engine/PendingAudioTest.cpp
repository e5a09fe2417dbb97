/*
 * Checks a backend that accepts sounds before the real player exists and hands them over when it
 * arrives. A test plays through AudioEngine while the backend waits, then calls arrive() with a
 * headless player, a refusing one or none. From then on it compares what the player was told with
 * what the engine reports. One id names a sound on both sides, before and after the handover. A
 * sound that has ended, was stopped or could not start reads as the state ERROR.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundFilesFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/PendingAudio.h"
#include "engine/files/FileUtils.h"

using engine::AudioEngine;
using engine::AudioState;
using engine::HeadlessAudioBackend;
using engine::PendingAudio;

namespace {

class PendingAudioTest : public bvtest::SoundFilesTest<PendingAudio> {
protected:
    // The player arrives: a headless one the test can look into.
    HeadlessAudioBackend* arrive() {
        // Ownership moves to the backend, so the raw pointer has to be taken before the move and
        // is good only while the backend keeps its player.
        auto player = std::make_unique<HeadlessAudioBackend>();
        HeadlessAudioBackend* seen = player.get();
        backend->arrive(std::move(player));
        return seen;
    }
};

TEST_F(PendingAudioTest, SoundsAskedForWhileWaitingStartOnThePlayerInOrder) {
    const int music = AudioEngine::play2d("sounds/bgm_menu.mp3", true);
    const int move = AudioEngine::play2d("sounds/effect_move.wav");
    const int down = AudioEngine::play2d("sounds/effect_down.mp3");
    ASSERT_GE(music, 0);
    ASSERT_GE(move, 0);
    ASSERT_GE(down, 0);
    EXPECT_EQ(AudioEngine::getState(move), AudioState::PLAYING);  // waiting is no end

    HeadlessAudioBackend* player = arrive();
    // Taking the list also empties it, so the later check sees just the one sound started after
    // this point.
    EXPECT_EQ(player->takeStartedFiles(),
              (std::vector<std::string>{"sounds/bgm_menu.mp3", "sounds/effect_move.wav",
                                        "sounds/effect_down.mp3"}));
    // The engine's ids are the player's: ending one there ends it in the engine.
    EXPECT_TRUE(player->finish(move));
    EXPECT_EQ(AudioEngine::getState(move), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);

    // Everything later goes straight to the player.
    const int later = AudioEngine::play2d("sounds/effect_move.wav");
    EXPECT_EQ(player->takeStartedFiles(), (std::vector<std::string>{"sounds/effect_move.wav"}));
    AudioEngine::pause(later);
    EXPECT_TRUE(player->isPaused(later));
    AudioEngine::setVolume(later, 0.5f);
    EXPECT_FLOAT_EQ(player->getVolume(later), 0.5f);
    AudioEngine::stop(later);
    // The stop reached the player: it no longer has this id, so there is nothing left to finish.
    EXPECT_FALSE(player->finish(later));
}

// What was asked of a play before the player came is what the player is told.
TEST_F(PendingAudioTest, APlayKeepsWhatWasAskedOfItWhileWaiting) {
    // Each case replays its steps on a waiting sound; `paused` and `volume` are what the player
    // must report right after it arrives.
    enum Step { Pause, Resume, HalfVolume, Stop };
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool starts;
        bool paused;
        float volume;
    } cases[] = {
        {"nothing", {}, true, false, 1.0f},
        {"paused", {Pause}, true, true, 1.0f},
        {"paused and resumed", {Pause, Resume}, true, false, 1.0f},
        {"a new volume", {HalfVolume}, true, false, 0.5f},
        {"paused at a new volume", {HalfVolume, Pause}, true, true, 0.5f},
        {"stopped", {Pause, Stop}, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a backend that is still waiting, as the one before it has already
        // received its player.
        installBackend();
        const int id = AudioEngine::play2d("sounds/bgm_menu.mp3", true);
        ASSERT_GE(id, 0);
        for (Step step : c.steps) {
            switch (step) {
                case Pause:
                    AudioEngine::pause(id);
                    break;
                case Resume:
                    AudioEngine::resume(id);
                    break;
                case HalfVolume:
                    AudioEngine::setVolume(id, 0.5f);
                    break;
                case Stop:
                    AudioEngine::stop(id);
                    break;
            }
        }
        HeadlessAudioBackend* player = arrive();
        EXPECT_EQ(player->takeStartedFiles().size(), c.starts ? 1u : 0u);
        EXPECT_EQ(player->isPaused(id), c.paused);
        EXPECT_FLOAT_EQ(player->getVolume(id), c.volume);
        // ERROR stands for a sound that is over, here the one stopped before the player came.
        EXPECT_EQ(AudioEngine::getState(id), !c.starts  ? AudioState::ERROR
                                             : c.paused ? AudioState::PAUSED
                                                        : AudioState::PLAYING);
    }
}

// The id was given out before anyone could know the sound would fail, so the failure shows only in
// its state once the player arrives. With the player there, a new play is refused directly with
// the invalid id.
TEST_F(PendingAudioTest, APlayThePlayerCannotStartIsReportedEnded) {
    const int id = AudioEngine::play2d("sounds/effect_move.wav");
    ASSERT_GE(id, 0);
    backend->arrive(std::make_unique<bvtest::RefusingAudioBackend>());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::play2d("sounds/effect_move.wav"), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(PendingAudioTest, WithoutAPlayerTheWaitingSoundsGoOnSilently) {
    const int music = AudioEngine::play2d("sounds/bgm_menu.mp3", true);
    // Null means that no player will come. Sounds keep their ids and states, so game code that
    // asks for them need not care that nothing is heard.
    backend->arrive(nullptr);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    const int later = AudioEngine::play2d("sounds/effect_move.wav");
    EXPECT_GE(later, 0);
    EXPECT_EQ(AudioEngine::getState(later), AudioState::PLAYING);
    AudioEngine::stop(music);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::ERROR);
}

}  // namespace
