#include <gtest/gtest.h>

#include <SDL_audio.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlMixerAudio.h"
#include "support/DiskAudio.h"
#include "support/TempDir.h"

namespace {

using bvtest::peakOf;
using engine::AudioEngine;
using engine::AudioState;
using engine::sdl::SdlMixerAudio;

void put16(std::ofstream& out, uint16_t v) {
    out.put(char(v & 0xff)).put(char(v >> 8));
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A mono 16-bit PCM wav of a sine tone.
void writeSineWav(const std::string& path, float seconds, int rate = 22050, float hz = 440) {
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        put16(out, uint16_t(int16_t(12000 * std::sin(2 * M_PI * hz * i / rate))));
    }
}

// Keeps SDL's mixing thread out while in scope: a play started inside cannot run out before the
// checks that follow it, however long the test's own thread is kept off the processor. The mixer
// has one output device open, the one SDL reports as not stopped.
class MixingHeld {
public:
    MixingHeld() {
        for (SDL_AudioDeviceID id = 1; id < 64 && device_ == 0; ++id) {
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) {
                device_ = id;
            }
        }
        if (device_ != 0) {
            SDL_LockAudioDevice(device_);
        }
    }
    ~MixingHeld() {
        if (device_ != 0) {
            SDL_UnlockAudioDevice(device_);
        }
    }
    MixingHeld(const MixingHeld&) = delete;
    MixingHeld& operator=(const MixingHeld&) = delete;
    bool holds() const { return device_ != 0; }

private:
    SDL_AudioDeviceID device_ = 0;
};

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own disk file, so suites running at once never share one.
        rawPath_ = dir_.path() + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rawPath_.c_str(), 1);
        std::string detail;
        auto audio = SdlMixerAudio::open(detail);
        ASSERT_NE(audio, nullptr) << detail;
        audio_ = audio.get();
        AudioEngine::setBackend(std::move(audio));
    }
    void TearDown() override { AudioEngine::end(); }

    // Waits for the mixing thread, not for the clock: the disk driver writes as fast as it can.
    static bool waitUntilOver(int id) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (AudioEngine::getState(id) != AudioState::ERROR) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    std::string wav(const std::string& name, float seconds) {
        const std::string path = dir_.path() + "/" + name;
        writeSineWav(path, seconds);
        return path;
    }

    bvtest::TempDir dir_;
    std::string rawPath_;
    SdlMixerAudio* audio_ = nullptr;  // owned by the audio engine
};

TEST_F(SdlMixerAudioTest, EffectReachesTheDeviceAtItsVolume) {
    struct Case {
        float volume;
        int minPeak, maxPeak;  // the tone's own peak is 12000
    };
    for (const Case& c : {Case{1.0f, 11000, 13000}, Case{0.5f, 5000, 7000}, Case{0.0f, 0, 0}}) {
        SCOPED_TRACE(c.volume);
        TearDown();
        SetUp();
        const std::string tone = wav("tone.wav", 0.1f);
        int id = -1;
        {
            MixingHeld held;
            ASSERT_TRUE(held.holds());
            id = AudioEngine::play2d(tone, false, c.volume);
            ASSERT_GE(id, 0);
            EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
        }
        ASSERT_TRUE(waitUntilOver(id));
        AudioEngine::end();  // closes the device and with it the disk file
        const int peak = peakOf(rawPath_);
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
    }
}

TEST_F(SdlMixerAudioTest, PausedAndLoopingPlaysDoNotEnd) {
    const std::string blip = wav("blip.wav", 0.05f);
    const std::string tone = wav("tone.wav", 2.0f);  // long enough to be paused before it ends
    int looping = -1, paused = -1, marker = -1;
    {
        // The tone is paused before any of it is mixed, so only the marker can end first.
        MixingHeld held;
        ASSERT_TRUE(held.holds());
        looping = AudioEngine::play2d(blip, true);
        paused = AudioEngine::play2d(tone, false);
        marker = AudioEngine::play2d(blip, false);
        AudioEngine::pause(paused);
    }
    ASSERT_TRUE(waitUntilOver(marker));
    EXPECT_EQ(AudioEngine::getState(looping), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(paused), AudioState::PAUSED);
    AudioEngine::pauseAll();
    AudioEngine::resumeAll();
    ASSERT_TRUE(waitUntilOver(paused));
    EXPECT_EQ(AudioEngine::getState(looping), AudioState::PLAYING);
    AudioEngine::stop(looping);
    EXPECT_EQ(AudioEngine::getState(looping), AudioState::ERROR);
    EXPECT_FALSE(audio_->start(99, "x", dir_.path() + "/missing.wav", false, 1));
}

TEST_F(SdlMixerAudioTest, StoppedPlaysAreNotReportedAndChannelsAreNotConfused) {
    const std::string tone = wav("tone.wav", 0.2f);
    // More plays than channels at first; stop them all, then start again at once: the late ends of
    // the stopped plays must neither be reported nor end the new plays on their channels.
    for (int id = 0; id < 20; ++id) {
        ASSERT_TRUE(audio_->start(id, "tone.wav", tone, true, 1));
    }
    for (int id = 0; id < 20; ++id) {
        audio_->stop(id);
    }
    for (int id = 20; id < 40; ++id) {
        ASSERT_TRUE(audio_->start(id, "tone.wav", tone, true, 1));
    }
    EXPECT_TRUE(audio_->takeFinished().empty());
    for (int id = 20; id < 40; ++id) {
        audio_->stop(id);
    }
    EXPECT_TRUE(audio_->takeFinished().empty());
}

TEST_F(SdlMixerAudioTest, OnlyLongLoopsStreamAsTheOneMusicTrack) {
    // Seven seconds of 22 kHz 16-bit mono are larger than the streaming threshold.
    const std::string song = wav("song.wav", 7.0f);
    const std::string other = wav("other.wav", 7.0f);
    const std::string tone = wav("tone.wav", 0.5f);
    struct Case {
        std::string path;
        bool loop;
        bool music;
    };
    int id = 100;
    for (const Case& c : {Case{song, false, false}, Case{tone, true, false}, Case{song, true, true}}) {
        ASSERT_TRUE(audio_->start(++id, "f", c.path, c.loop, 1));
        EXPECT_EQ(audio_->isMusic(id), c.music) << c.path << " loop " << c.loop;
    }
    const int song1 = id;
    audio_->pause(song1);
    audio_->resume(song1);
    EXPECT_TRUE(audio_->takeFinished().empty());
    ASSERT_TRUE(audio_->start(++id, "f", other, true, 0.25f));
    EXPECT_TRUE(audio_->isMusic(id));
    EXPECT_FALSE(audio_->isMusic(song1));
    EXPECT_EQ(audio_->takeFinished(), std::vector<int>{song1});
}

TEST(SdlMixerAudioDriverTest, WorksOnTheDriversOfMachinesWithoutASoundCard) {
    bvtest::TempDir dir;
    const std::string tone = dir.path() + "/tone.wav";
    writeSineWav(tone, 1.0f);
    setenv("SDL_DISKAUDIOFILE", (dir.path() + "/out.raw").c_str(), 1);
    for (const char* driver : {"dummy", "disk"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        std::string detail;
        auto audio = SdlMixerAudio::open(detail);
        ASSERT_NE(audio, nullptr) << detail;
        AudioEngine::setBackend(std::move(audio));
        const int id = AudioEngine::play2d(tone, true);
        ASSERT_GE(id, 0);
        AudioEngine::pauseAll();
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
        AudioEngine::resumeAll();
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
        AudioEngine::stop(id);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
        AudioEngine::end();
    }
}

}  // namespace
