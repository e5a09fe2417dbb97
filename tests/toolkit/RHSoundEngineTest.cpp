/*
 * Checks which playbacks RHSoundEngine starts, stops, pauses and resumes, and when it stores its
 * three switches. A recording backend sits under the audio engine and notes each request as a
 * short text such as "start file loop", so a test acts, takes the events and compares them with a
 * list. Taking the events empties the record, so each comparison covers only what happened since
 * the last one. The switches are read when the singleton is created, so tests that store them
 * first must do so before getInstance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "support/EngineWorld.h"
#include "support/GameSingletons.h"
#include "toolkit/RHSoundEngine.h"

namespace {

using Events = std::vector<std::string>;

constexpr char kMenuMusic[] = "sounds/bgm_menu.mp3";
constexpr char kGameMusic[] = "sounds/bgm_game.mp3";
constexpr char kMove[] = "sounds/effect_move.wav";
constexpr char kLoop[] = "sounds/effect_loop.wav";

// The headless player, also noting what was asked of each playback.
class RecordingBackend : public engine::HeadlessAudioBackend {
public:
    bool start(int id, const std::string& file, const std::string& fullPath, bool loop,
               float volume) override {
        // stop, pause and resume receive only an id, so the file name is kept here to make their
        // events readable.
        _files[id] = file;
        // A file that is started again overwrites its entry, so idOf returns the id of its latest
        // playback.
        _ids[file] = id;
        // Noted before the base class answers, so the event stands for the request and not for its
        // success.
        _events.push_back("start " + file + (loop ? " loop" : ""));
        return HeadlessAudioBackend::start(id, file, fullPath, loop, volume);
    }
    void stop(int id) override {
        _events.push_back("stop " + _files[id]);
        HeadlessAudioBackend::stop(id);
    }
    void pause(int id) override {
        _events.push_back("pause " + _files[id]);
        HeadlessAudioBackend::pause(id);
    }
    void resume(int id) override {
        _events.push_back("resume " + _files[id]);
        HeadlessAudioBackend::resume(id);
    }
    // Hands the list over and leaves an empty one behind, which stops events of one step from
    // showing up in the next.
    Events takeEvents() { return std::exchange(_events, {}); }
    // Throws std::out_of_range when the file was never started.
    int idOf(const std::string& file) { return _ids.at(file); }

private:
    std::map<int, std::string> _files;
    std::map<std::string, int> _ids;
    Events _events;
};

class RHSoundEngineTest : public ::testing::Test {
protected:
    RHSoundEngineTest() {
        for (const char* file : {kMenuMusic, kGameMusic, kMove, kLoop}) {
            world.assets.write(file, "sound");
        }
        // The audio engine takes ownership of the backend. The raw pointer must be taken before
        // the move, because the unique_ptr is null afterwards.
        auto recording = std::make_unique<RecordingBackend>();
        backend = recording.get();
        engine::AudioEngine::setBackend(std::move(recording));
    }
    ~RHSoundEngineTest() override { releaseGameSingletons(); }

    // Flushes and reopens the store so that an engine created afterwards reads the values back
    // from disk and not from memory. Call it while no RHSoundEngine instance exists.
    static void storeSwitches(bool sound, bool bgm, bool effect) {
        auto* store = toolkittest::EngineWorld::store();
        store->setBoolForKey(data_IsSoundEnable, sound);
        store->setBoolForKey(data_IsBGMEnable, bgm);
        store->setBoolForKey(data_IsEffectEnable, effect);
        store->flush();
        toolkittest::EngineWorld::reopenStore();
    }

    toolkittest::EngineWorld world;
    RecordingBackend* backend = nullptr;
};

TEST_F(RHSoundEngineTest, StoredSwitchesDecideWhatStarts) {
    // Counts through all eight combinations, one bit for each switch. For example, bits 5 is
    // binary 101: sound and effects on, music off, so the two effects start and the music does
    // not.
    for (int bits = 0; bits < 8; ++bits) {
        const bool sound = bits & 1, bgm = bits & 2, effect = bits & 4;
        SCOPED_TRACE("sound " + std::to_string(sound) + " bgm " + std::to_string(bgm) + " effect " +
                     std::to_string(effect));
        storeSwitches(sound, bgm, effect);
        auto* engine = RHSoundEngine::getInstance();
        EXPECT_EQ(engine->isSoundEnable(), sound);
        EXPECT_EQ(engine->isBGMEnable(), bgm);
        EXPECT_EQ(engine->isEffectEnable(), effect);

        engine->playBgm(kMenuMusic, true);
        engine->playEffect(kMove);
        // An empty path adds no event in any combination, which is why the expected list has no
        // entry for it.
        engine->playEffect("");
        engine->playLoopEffect(kLoop);
        Events expected;
        // The sound switch is a master: music needs it together with the music switch, and effects
        // need it together with theirs.
        if (sound && bgm) {
            expected.push_back(std::string("start ") + kMenuMusic + " loop");
        }
        if (sound && effect) {
            expected.push_back(std::string("start ") + kMove);
            expected.push_back(std::string("start ") + kLoop + " loop");
        }
        EXPECT_EQ(backend->takeEvents(), expected);
        // Releasing lets the next round create an engine that reads the new switches. What still
        // plays is then stopped, and the events are drained last so that any stop they cause is
        // not counted in the next round.
        RHSoundEngine::releaseInstance();
        engine::AudioEngine::stopAll();
        backend->takeEvents();
    }
}

TEST_F(RHSoundEngineTest, FreshInstallHasEverythingOnAndWritesNothingUntilAChange) {
    auto* engine = RHSoundEngine::getInstance();
    EXPECT_TRUE(engine->isSoundEnable());
    EXPECT_TRUE(engine->isBGMEnable());
    EXPECT_TRUE(engine->isEffectEnable());
    // Reading a missing switch as on must not store that default.
    for (const char* key : {data_IsSoundEnable, data_IsBGMEnable, data_IsEffectEnable}) {
        EXPECT_FALSE(toolkittest::EngineWorld::hasBool(key)) << key;
    }
    engine->playEffect(kMove);
    EXPECT_EQ(backend->takeStartedFiles(), std::vector<std::string>{kMove});
}

TEST_F(RHSoundEngineTest, SwitchChangesAreWrittenThroughOnlyWhenTheyChangeSomething) {
    auto* engine = RHSoundEngine::getInstance();
    struct Step {
        const char* what;
        // A pointer to member lets one loop drive the three setters, which share a signature.
        void (RHSoundEngine::*setter)(bool);
        bool value;
        // Expected presence of all three keys after the step, since one write stores every switch
        // and not just the changed one.
        bool writes;
    };
    // Steps build on each other: sound is off from the fourth step until the last. Setting effects
    // on while they are on is expected to write, unlike the same call for sound and music.
    const Step steps[] = {
        {"sound on (already)", &RHSoundEngine::setSoundEnable, true, false},
        {"bgm on (already)", &RHSoundEngine::setBGMEnable, true, false},
        {"effect on (already)", &RHSoundEngine::setEffectEnable, true, true},
        {"sound off", &RHSoundEngine::setSoundEnable, false, true},
        {"sound off (again)", &RHSoundEngine::setSoundEnable, false, false},
        {"bgm off", &RHSoundEngine::setBGMEnable, false, true},
        {"effect off", &RHSoundEngine::setEffectEnable, false, true},
        {"sound on", &RHSoundEngine::setSoundEnable, true, true},
    };
    auto* store = toolkittest::EngineWorld::store();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // With the keys deleted first, finding them after the call shows that this very step wrote
        // them.
        for (const char* key : {data_IsSoundEnable, data_IsBGMEnable, data_IsEffectEnable}) {
            store->deleteValueForKey(key);
        }
        (engine->*step.setter)(step.value);
        for (const char* key : {data_IsSoundEnable, data_IsBGMEnable, data_IsEffectEnable}) {
            EXPECT_EQ(toolkittest::EngineWorld::hasBool(key), step.writes) << key;
        }
    }
    // The last write reached the disk: a restart reads sound on, music off, effects off.
    RHSoundEngine::releaseInstance();
    // Dropping the in-memory store makes the checks below depend on what was saved.
    toolkittest::EngineWorld::reopenStore();
    engine = RHSoundEngine::getInstance();
    EXPECT_TRUE(engine->isSoundEnable());
    EXPECT_FALSE(engine->isBGMEnable());
    EXPECT_FALSE(engine->isEffectEnable());
}

TEST_F(RHSoundEngineTest, MusicRestartsOnlyWhenItIsNotPlaying) {
    auto* engine = RHSoundEngine::getInstance();
    const std::string menu = kMenuMusic, game = kGameMusic;
    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // One engine lives through all the steps, so each relies on the state left by the one before.
    // Music asked for while a switch is off is not started but replaces the remembered track, so
    // game and not menu starts at "music on". The pause goes straight to the audio engine, so
    // RHSoundEngine has to notice by itself that its track no longer plays. An empty path stops
    // the track and clears the memory, hence no event when sound goes off and on at the end.
    const std::vector<Step> steps = {
        {"first play", [&] { engine->playBgm(menu, true); }, {"start " + menu + " loop"}},
        {"same while playing", [&] { engine->playBgm(menu, false); }, {}},
        {"paused by the player", [&] { engine::AudioEngine::pause(backend->idOf(menu)); }, {"pause " + menu}},
        {"same while paused",
         [&] { engine->playBgm(menu, true); },
         {"stop " + menu, "start " + menu + " loop"}},
        {"other track", [&] { engine->playBgm(game, false); }, {"stop " + menu, "start " + game}},
        {"sound off", [&] { engine->setSoundEnable(false); }, {"stop " + game}},
        {"play while off", [&] { engine->playBgm(menu, true); }, {}},
        {"sound on restarts remembered", [&] { engine->setSoundEnable(true); }, {"start " + menu + " loop"}},
        {"music off", [&] { engine->setBGMEnable(false); }, {"stop " + menu}},
        {"play while music off", [&] { engine->playBgm(game, false); }, {}},
        {"music on", [&] { engine->setBGMEnable(true); }, {"start " + game}},
        {"stop", [&] { engine->stopBgm(); }, {"stop " + game}},
        {"stop again", [&] { engine->stopBgm(); }, {}},
        {"play after stop", [&] { engine->playBgm(game, false); }, {"start " + game}},
        {"empty path forgets", [&] { engine->playBgm("", true); }, {"stop " + game}},
        {"sound off and on", [&] { engine->setSoundEnable(false), engine->setSoundEnable(true); }, {}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(backend->takeEvents(), step.expected) << step.what;
    }
}

TEST_F(RHSoundEngineTest, FinishedMusicIsStartedAgain) {
    auto* engine = RHSoundEngine::getInstance();
    engine->playBgm(kMenuMusic, false);
    // Ends the playback as if the track had run out. Without that the second playBgm would be
    // ignored as already playing, so a failure here aborts the test.
    ASSERT_TRUE(backend->finish(backend->idOf(kMenuMusic)));
    backend->takeEvents();
    engine->playBgm(kMenuMusic, false);
    // Only a start is expected, with no stop before it, because the old playback has already
    // ended.
    EXPECT_EQ(backend->takeEvents(), Events{std::string("start ") + kMenuMusic});
}

TEST_F(RHSoundEngineTest, MusicVolumeReachesOnlyAPlayingTrack) {
    auto* engine = RHSoundEngine::getInstance();
    engine->setBgmVolume(0.25f);  // nothing playing: nothing to set
    engine->playBgm(kMenuMusic, true);
    const int id = backend->idOf(kMenuMusic);
    // Still the full volume: the earlier 0.25 was dropped and not saved for the next track.
    EXPECT_FLOAT_EQ(backend->getVolume(id), 1.0f);
    engine->setBgmVolume(0.4f);
    EXPECT_FLOAT_EQ(backend->getVolume(id), 0.4f);
    engine->stopBgm();
    engine->setBgmVolume(0.7f);
    // The audio engine reports 0 for a playback that has ended, so 0.7 reached nothing.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(id), 0.0f);
}

TEST_F(RHSoundEngineTest, LoopEffectsStartOnceAndFollowTheSwitches) {
    auto* engine = RHSoundEngine::getInstance();
    const std::string loop = kLoop;
    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // The steps share one engine and run in order. A loop effect is paused when either switch goes
    // off and resumes only once both are on, so turning sound off and on while effects are off
    // produces no event. Stopping forgets the effect, which lets a later call start it afresh;
    // stopping one that is not running does nothing.
    const std::vector<Step> steps = {
        {"start", [&] { engine->playLoopEffect(loop); }, {"start " + loop + " loop"}},
        {"start again", [&] { engine->playLoopEffect(loop); }, {}},
        {"sound off pauses", [&] { engine->setSoundEnable(false); }, {"pause " + loop}},
        {"effects on while sound off", [&] { engine->setEffectEnable(true); }, {}},
        {"sound on resumes", [&] { engine->setSoundEnable(true); }, {"resume " + loop}},
        {"effects off pauses", [&] { engine->setEffectEnable(false); }, {"pause " + loop}},
        {"sound off and on keeps it silent",
         [&] { engine->setSoundEnable(false), engine->setSoundEnable(true); },
         {}},
        {"refused while effects off", [&] { engine->playEffect(kMove); }, {}},
        {"effects on resumes", [&] { engine->setEffectEnable(true); }, {"resume " + loop}},
        {"stop", [&] { engine->stopLoopEffect(loop); }, {"stop " + loop}},
        {"stop unknown", [&] { engine->stopLoopEffect(loop), engine->stopLoopEffect(kMove); }, {}},
        {"start after stop", [&] { engine->playLoopEffect(loop); }, {"start " + loop + " loop"}},
        {"empty path", [&] { engine->playLoopEffect(""); }, {}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(backend->takeEvents(), step.expected) << step.what;
    }
}

}  // namespace
