#include "toolkit/RHSoundEngine.h"

namespace {

RHSoundEngine* instance = nullptr;

// TEMPORARY: the audio player and the settings store are not in the tree yet. Until they are, nothing
// plays (the player's failure id -1) and the switches are not persisted.
int audioPlay(const std::string& /*path*/, bool /*loop*/) {
    return -1;
}
void audioStop(int /*id*/) {}
void audioPause(int /*id*/) {}
void audioResume(int /*id*/) {}
bool audioIsPlaying(int /*id*/) {
    return false;
}
void audioSetVolume(int /*id*/, float /*volume*/) {}
bool storeGetBool(const char* /*key*/, bool fallback) {
    return fallback;
}
void storeSetBool(const char* /*key*/, bool /*value*/) {}
void storeFlush() {}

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
