#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/testing/TemporaryDir.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace toolkittest {

// A fresh directory, removed with everything in it when the test ends.
class ScratchDir {
public:
    explicit ScratchDir(const char* tag) : _dir(tag) {}

    const std::string& path() const { return _dir.path(); }
    std::string file(const std::string& relative) const { return path() + "/" + relative; }
    void write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path target = file(relative);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << contents;
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(file(relative)); }

private:
    engine::testing::TemporaryDir _dir;
};

// The engine's file, settings and cache singletons pointed at an asset folder and a data folder of
// their own, and torn down again, so each test starts from an empty store and empty caches.
class EngineWorld {
public:
    explicit EngineWorld(const std::string& language = "en") : assets("assets"), data("data") {
        engine::FileUtils::getInstance()->setSearchPaths({assets.path()});
        engine::FileUtils::getInstance()->setWritablePath(data.path());
        engine::UserDefault::destroyInstance();
        engine::Device::setLanguageCode(language);
    }
    ~EngineWorld() {
        engine::AudioEngine::end();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::Device::setLanguageCode("");
        // Without a frame loop nothing else drains what the caches created and handed to the pool.
        engine::AutoreleasePool::getInstance().drain();
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    // Drops the settings store from memory: the next use reads what was flushed to disk.
    static void reopenStore() { engine::UserDefault::destroyInstance(); }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // Whether the key holds a bool at all (its value does not depend on the default given).
    static bool hasBool(const std::string& key) {
        return store()->getBoolForKey(key, true) == store()->getBoolForKey(key, false);
    }

    ScratchDir assets;
    ScratchDir data;
};

}  // namespace toolkittest
