/*
 * Exercises AudioEngine's static interface over a headless backend that plays nothing aloud but
 * records what was started. The tests start sounds by file name, keep the returned ids, and
 * compare the engine's view of each id with the backend's. An id whose sound has ended, was
 * stopped or never existed reports ERROR, so that state doubles as the check that a playback is
 * gone. Sounds that run out are simulated by calling finish on the backend.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "SoundFilesFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/files/FileUtils.h"

using engine::AudioEngine;
using engine::AudioState;
using engine::HeadlessAudioBackend;

namespace {

class AudioTest : public bvtest::SoundFilesTest<HeadlessAudioBackend> {
protected:
    bvtest::LogCapture log;
};

TEST_F(AudioTest, PlaysRecordFileNamesAndGiveDistinctIds) {
    const int move = AudioEngine::play2d("sounds/effect_move.wav");
    const int music = AudioEngine::play2d("sounds/bgm_menu.mp3", true, 0.5f);
    const int again = AudioEngine::play2d("sounds/effect_move.wav");
    // The same file is played twice, so three distinct ids show that an id names a playback and
    // not a file.
    EXPECT_EQ(std::set<int>({move, music, again}).size(), 3u);
    for (int id : {move, music, again}) {
        EXPECT_GE(id, 0);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    }
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.5f);
    EXPECT_EQ(backend->takeStartedFiles(),
              (std::vector<std::string>{"sounds/effect_move.wav", "sounds/bgm_menu.mp3",
                                        "sounds/effect_move.wav"}));
    // Taking the started names empties the record, so a second take finds nothing.
    EXPECT_TRUE(backend->takeStartedFiles().empty());
    EXPECT_TRUE(log.take().empty());
}

TEST_F(AudioTest, MissingFileCannotStart) {
    EXPECT_EQ(AudioEngine::play2d("sounds/absent.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(backend->takeStartedFiles().empty());
    // One log entry for each refused call: the absent file and the empty name.
    EXPECT_EQ(log.take().size(), 2u);
    EXPECT_EQ(AudioEngine::getState(AudioEngine::INVALID_AUDIO_ID), AudioState::ERROR);
}

TEST_F(AudioTest, PauseResumeStopAndFinishChangeTheState) {
    const int a = AudioEngine::play2d("sounds/effect_move.wav", true);
    const int b = AudioEngine::play2d("sounds/effect_down.mp3");
    const int c = AudioEngine::play2d("sounds/bgm_menu.mp3", true);

    AudioEngine::pause(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::PAUSED);
    EXPECT_TRUE(backend->isPaused(a));
    AudioEngine::resume(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::PLAYING);
    EXPECT_FALSE(backend->isPaused(a));

    // c is paused on its own before pauseAll, and resumeAll still wakes it: the engine does not
    // remember which sounds were paused individually.
    AudioEngine::pause(c);
    AudioEngine::pauseAll();
    for (int id : {a, b, c}) {
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    }
    AudioEngine::resumeAll();
    for (int id : {a, b, c}) {
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
        EXPECT_FALSE(backend->isPaused(id));
    }

    ASSERT_TRUE(backend->finish(b));  // the sound ran out
    EXPECT_EQ(AudioEngine::getState(b), AudioState::ERROR);
    // Resuming an ended sound must not bring it back; its id stays in ERROR.
    AudioEngine::resume(b);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::ERROR);

    AudioEngine::stop(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::ERROR);
    EXPECT_FALSE(backend->finish(a));  // the backend let go of it as well
    EXPECT_EQ(AudioEngine::getState(c), AudioState::PLAYING);

    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(c), AudioState::ERROR);
    EXPECT_FALSE(backend->finish(c));
    // An id that none of the plays above returned is answered like an ended one.
    EXPECT_EQ(AudioEngine::getState(12345), AudioState::ERROR);
}

TEST_F(AudioTest, VolumeIsClampedAndReachesTheBackend) {
    // The volume passed at the start is clamped too: 3.0 becomes 1.0 before any setVolume call.
    const int id = AudioEngine::play2d("sounds/effect_move.wav", false, 3.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
    const struct {
        float set;
        float expected;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        AudioEngine::setVolume(id, c.set);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.expected);
        // Reading the backend as well shows that the clamped value was passed on, not just stored
        // by the engine.
        EXPECT_FLOAT_EQ(backend->getVolume(id), c.expected);
    }
    AudioEngine::stop(id);
    // A stopped id has no volume left to report, so the answer is 0 rather than the last value
    // set.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
}

TEST_F(AudioTest, BackendThatCannotStartGivesInvalidId) {
    // This replaces the backend that the fixture's pointer refers to, so the test goes on through
    // AudioEngine alone.
    AudioEngine::setBackend(std::make_unique<bvtest::RefusingAudioBackend>());
    EXPECT_EQ(AudioEngine::play2d("sounds/effect_move.wav"), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioTest, ReplacingTheBackendEndsEveryPlayback) {
    const int id = AudioEngine::play2d("sounds/bgm_menu.mp3", true);
    AudioEngine::setBackend(std::make_unique<HeadlessAudioBackend>());
    // The id came from the old backend, and the new one does not take over its looping music.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_NE(AudioEngine::getBackend(), nullptr);
}

// A long headless run keeps only a bounded record: old one-shot sounds end as if they ran out,
// looping music plays on, and only the latest names wait to be taken.
TEST_F(AudioTest, AHeadlessRecordStaysBoundedHoweverManySoundsPlay) {
    const int music = AudioEngine::play2d("sounds/bgm_menu.mp3", true);
    // Three times the limit makes sure that the earliest shots are pushed out of the record.
    const size_t shots = 3 * HeadlessAudioBackend::kMaxStartedFiles;
    int first = AudioEngine::INVALID_AUDIO_ID;
    int last = AudioEngine::INVALID_AUDIO_ID;
    for (size_t i = 0; i < shots; ++i) {
        last = AudioEngine::play2d(i % 2 ? "sounds/effect_move.wav" : "sounds/effect_down.mp3");
        // Keeps the id of shot 0 only; later passes assign first to itself.
        first = i == 0 ? last : first;
    }
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(last), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::ERROR);  // ran out long ago
    EXPECT_FALSE(backend->finish(first));
    EXPECT_TRUE(backend->finish(last));

    const std::vector<std::string> started = backend->takeStartedFiles();
    ASSERT_EQ(started.size(), HeadlessAudioBackend::kMaxStartedFiles);
    // The last index must be odd for this name, which holds while the limit is even: a limit of 4
    // gives 12 shots, ending at i = 11.
    EXPECT_EQ(started.back(), "sounds/effect_move.wav");  // the newest are the ones kept
    EXPECT_TRUE(backend->takeStartedFiles().empty());
}

}  // namespace
