#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlMixerAudio.h"
#include "support/TempDir.h"

namespace {

using engine::sdl::PlaybackState;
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

// Peak absolute sample of a raw 16-bit stream, as the disk driver writes it.
int peakOf(const std::string& rawPath) {
    std::ifstream in(rawPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own disk file, so suites running at once never share one.
        rawPath_ = dir_.path() + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rawPath_.c_str(), 1);
        std::string detail;
        audio_ = SdlMixerAudio::open(detail);
        ASSERT_NE(audio_, nullptr) << detail;
    }

    // Waits for the mixing thread, not for the clock: the disk driver writes as fast as it can.
    bool waitUntilFinished(int id) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (audio_->getState(id) != PlaybackState::Finished) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::yield();
            audio_->update();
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
    std::unique_ptr<SdlMixerAudio> audio_;
};

TEST_F(SdlMixerAudioTest, EffectReachesTheDeviceAndFinishes) {
    const int id = audio_->play(wav("tone.wav", 0.1f), false, 1.0f);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(audio_->isMusic(id));
    ASSERT_TRUE(waitUntilFinished(id));
    audio_.reset();  // closes the device and with it the disk file
    EXPECT_GT(peakOf(rawPath_), 6000);
}

TEST_F(SdlMixerAudioTest, SilentVolumeWritesSilence) {
    const int id = audio_->play(wav("tone.wav", 0.1f), false, 0.0f);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntilFinished(id));
    audio_.reset();
    EXPECT_EQ(peakOf(rawPath_), 0);
}

TEST_F(SdlMixerAudioTest, StatesThroughPauseResumeAndStop) {
    const std::string tone = wav("tone.wav", 0.2f);
    const int a = audio_->play(tone, true, 0.5f);
    const int b = audio_->play(tone, true, 1.0f);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(audio_->getState(a), PlaybackState::Playing);
    EXPECT_FLOAT_EQ(audio_->getVolume(a), 0.5f);

    audio_->pause(a);
    EXPECT_EQ(audio_->getState(a), PlaybackState::Paused);
    EXPECT_EQ(audio_->getState(b), PlaybackState::Playing);
    audio_->pauseAll();
    EXPECT_EQ(audio_->getState(b), PlaybackState::Paused);
    audio_->resumeAll();
    EXPECT_EQ(audio_->getState(a), PlaybackState::Playing);
    EXPECT_EQ(audio_->getState(b), PlaybackState::Playing);

    audio_->setVolume(b, 3.0f);
    EXPECT_FLOAT_EQ(audio_->getVolume(b), 1.0f);
    audio_->stop(a);
    EXPECT_EQ(audio_->getState(a), PlaybackState::Finished);
    EXPECT_EQ(audio_->getVolume(a), 0.0f);
    audio_->stopAll();
    EXPECT_EQ(audio_->getState(b), PlaybackState::Finished);
    EXPECT_EQ(audio_->play(dir_.path() + "/missing.wav", false, 1.0f), -1);
}

TEST_F(SdlMixerAudioTest, ReusedChannelKeepsTheNewPlayAlive) {
    const std::string tone = wav("tone.wav", 0.2f);
    // Fill every channel, stop them all, then play again before collecting the ends: the late
    // ends of the old plays must not end the new ones.
    std::vector<int> first;
    for (int i = 0; i < 16; ++i) {
        first.push_back(audio_->play(tone, true, 1.0f));
    }
    audio_->stopAll();
    const int again = audio_->play(tone, true, 1.0f);
    audio_->update();
    EXPECT_EQ(audio_->getState(again), PlaybackState::Playing);
    for (int id : first) {
        EXPECT_EQ(audio_->getState(id), PlaybackState::Finished);
    }
}

TEST_F(SdlMixerAudioTest, LongLoopStreamsAsTheOneMusicTrack) {
    // Seven seconds of 22 kHz 16-bit mono are larger than the streaming threshold.
    const std::string song = wav("song.wav", 7.0f);
    const std::string other = wav("other.wav", 7.0f);
    const int music = audio_->play(song, true, 1.0f);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(audio_->isMusic(music));
    EXPECT_FALSE(audio_->isMusic(audio_->play(song, false, 1.0f)));

    audio_->pauseAll();
    EXPECT_EQ(audio_->getState(music), PlaybackState::Paused);
    audio_->resumeAll();
    EXPECT_EQ(audio_->getState(music), PlaybackState::Playing);

    const int next = audio_->play(other, true, 0.25f);
    EXPECT_TRUE(audio_->isMusic(next));
    EXPECT_EQ(audio_->getState(music), PlaybackState::Finished);
    audio_->update();
    EXPECT_EQ(audio_->getState(next), PlaybackState::Playing);
}

}  // namespace
