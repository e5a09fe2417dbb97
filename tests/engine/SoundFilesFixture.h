#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"

namespace bvtest {

// Three sound files the engine can find, and the audio engine playing on a `Backend` the test can look
// into.
template <typename Backend>
class SoundFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        for (const char* name : {"sounds/effect_move.wav", "sounds/effect_down.mp3", "sounds/bgm_menu.mp3"}) {
            dir.write(name, "sound bytes");
        }
        installBackend();
    }
    void TearDown() override {
        engine::AudioEngine::end();
        engine::FileUtils::destroyInstance();
    }

    // A new backend in place of the one the engine plays on.
    void installBackend() {
        engine::AudioEngine::setBackend(nullptr);
        auto owned = std::make_unique<Backend>();
        backend = owned.get();
        engine::AudioEngine::setBackend(std::move(owned));
    }

    ScratchDir dir;
    Backend* backend = nullptr;
};

// A player that refuses to start anything, as a device without the codec would.
class RefusingAudioBackend : public engine::AudioBackend {
public:
    bool start(int, const std::string&, const std::string&, bool, float) override { return false; }
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, float) override {}
    std::vector<int> takeFinished() override { return {}; }
};

}  // namespace bvtest
