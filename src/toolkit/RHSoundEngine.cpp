#include "toolkit/RHSoundEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/UserDefault.h"

namespace {

RHSoundEngine* instance = nullptr;

int audioPlay(const std::string& path, bool loop) {
    return engine::AudioEngine::play2d(path, loop, 1.0f);
}
void audioStop(int id) {
    engine::AudioEngine::stop(id);
}
void audioPause(int id) {
    engine::AudioEngine::pause(id);
}
void audioResume(int id) {
    engine::AudioEngine::resume(id);
}
bool audioIsPlaying(int id) {
    return engine::AudioEngine::getState(id) == engine::AudioState::PLAYING;
}
void audioSetVolume(int id, float volume) {
    engine::AudioEngine::setVolume(id, volume);
}
bool storeGetBool(const char* key, bool fallback) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, fallback);
}
void storeSetBool(const char* key, bool value) {
    engine::UserDefault::getInstance()->setBoolForKey(key, value);
}
void storeFlush() {
    engine::UserDefault::getInstance()->flush();
}

}  // namespace

RHSoundEngine* RHSoundEngine::getInstance() {
    if (!instance) {
        instance = new RHSoundEngine();
    }
    return instance;
}

void RHSoundEngine::releaseInstance() {
    if (instance) {
        instance->release();
        instance = nullptr;
    }
}

RHSoundEngine::RHSoundEngine() {
    readData();
}

void RHSoundEngine::readData() {
    _isSoundEnable = storeGetBool(data_IsSoundEnable, true);
    _isBGMEnable = storeGetBool(data_IsBGMEnable, true);
    _isEffectEnable = storeGetBool(data_IsEffectEnable, true);
}

void RHSoundEngine::saveData() {
    storeSetBool(data_IsSoundEnable, _isSoundEnable);
    storeSetBool(data_IsBGMEnable, _isBGMEnable);
    storeSetBool(data_IsEffectEnable, _isEffectEnable);
    storeFlush();
}

void RHSoundEngine::playBgm(const std::string& path, bool loop) {
    if (!path.empty() && path == _bgmPath && _bgmId != -1 && audioIsPlaying(_bgmId)) {
        return;
    }
    stopBgm();
    _bgmPath = path;
    if (!path.empty() && _isSoundEnable && _isBGMEnable) {
        _bgmId = audioPlay(path, loop);
    }
    _bgmLoop = loop;
}

void RHSoundEngine::stopBgm() {
    if (_bgmId != -1) {
        audioStop(_bgmId);
        _bgmId = -1;
    }
}

void RHSoundEngine::playEffect(const std::string& path) {
    if (path.empty() || !_isSoundEnable || !_isEffectEnable) {
        return;
    }
    audioPlay(path, false);
}

void RHSoundEngine::playLoopEffect(const std::string& path) {
    if (path.empty() || !_isSoundEnable || !_isEffectEnable || _loopEffects.count(path) != 0) {
        return;
    }
    _loopEffects[path] = audioPlay(path, true);
}

void RHSoundEngine::stopLoopEffect(const std::string& path) {
    auto found = _loopEffects.find(path);
    if (found == _loopEffects.end()) {
        return;
    }
    audioStop(found->second);
    _loopEffects.erase(found);
}

void RHSoundEngine::setSoundEnable(bool enable) {
    if (_isSoundEnable == enable) {
        return;
    }
    _isSoundEnable = enable;
    if (enable) {
        if (!_bgmPath.empty()) {
            playBgm(_bgmPath, _bgmLoop);
        }
        resumeLoopEffects();
    } else {
        stopBgm();
        pauseLoopEffects();
    }
    saveData();
}

void RHSoundEngine::setBGMEnable(bool enable) {
    if (_isBGMEnable == enable) {
        return;
    }
    _isBGMEnable = enable;
    if (enable) {
        if (!_bgmPath.empty()) {
            playBgm(_bgmPath, _bgmLoop);
        }
    } else {
        stopBgm();
    }
    saveData();
}

void RHSoundEngine::setEffectEnable(bool enable) {
    _isEffectEnable = enable;
    if (enable) {
        resumeLoopEffects();
    } else {
        pauseLoopEffects();
    }
    saveData();
}

void RHSoundEngine::setBgmVolume(float volume) {
    if (_bgmId != -1) {
        audioSetVolume(_bgmId, volume);
    }
}

void RHSoundEngine::pauseLoopEffects() {
    for (const auto& entry : _loopEffects) {
        if (entry.second != -1) {
            audioPause(entry.second);
        }
    }
}

void RHSoundEngine::resumeLoopEffects() {
    // Either switch being off keeps them silent, whichever of the two was just turned on.
    if (!_isSoundEnable || !_isEffectEnable) {
        return;
    }
    for (const auto& entry : _loopEffects) {
        if (entry.second != -1) {
            audioResume(entry.second);
        }
    }
}
