/*
 * Plays music and effects through the audio engine, subject to three switches that are read from
 * the settings store at construction and written back by their setters. The master switch and the
 * music switch must both be on for the background track, the master and the effect switch for
 * effects. The wanted track is remembered apart from its playing id, so music can start again
 * after being switched off. Looping effects are held by path and are paused, not stopped, while
 * silenced.
 */
#include "toolkit/RHSoundEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/UserDefault.h"

namespace {

RHSoundEngine* instance = nullptr;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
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
    _isSoundEnable = store()->getBoolForKey(data_IsSoundEnable, true);
    _isBGMEnable = store()->getBoolForKey(data_IsBGMEnable, true);
    _isEffectEnable = store()->getBoolForKey(data_IsEffectEnable, true);
}

void RHSoundEngine::saveData() {
    store()->setBoolForKey(data_IsSoundEnable, _isSoundEnable);
    store()->setBoolForKey(data_IsBGMEnable, _isBGMEnable);
    store()->setBoolForKey(data_IsEffectEnable, _isEffectEnable);
    store()->flush();
}

void RHSoundEngine::playBgm(const std::string& path, bool loop) {
    // Asking for the track that is already playing leaves it running instead of starting it from
    // the beginning.
    if (!path.empty() && path == _bgmPath && _bgmId != -1 &&
        engine::AudioEngine::getState(_bgmId) == engine::AudioState::PLAYING) {
        return;
    }
    stopBgm();
    // Remembered even when a switch keeps the track silent, so that turning the switch on later
    // can start it.
    _bgmPath = path;
    if (!path.empty() && _isSoundEnable && _isBGMEnable) {
        _bgmId = engine::AudioEngine::play2d(path, loop, 1.0f);
    }
    _bgmLoop = loop;
}

// Clears the id but keeps the path and loop flag, which the switch setters need to restart the
// track.
void RHSoundEngine::stopBgm() {
    if (_bgmId != -1) {
        engine::AudioEngine::stop(_bgmId);
        _bgmId = -1;
    }
}

void RHSoundEngine::playEffect(const std::string& path) {
    if (path.empty() || !_isSoundEnable || !_isEffectEnable) {
        return;
    }
    engine::AudioEngine::play2d(path, false, 1.0f);
}

void RHSoundEngine::playLoopEffect(const std::string& path) {
    // A path already in the table is not started a second time, as its first id would be
    // overwritten and could no longer be stopped. A request made while effects are off is dropped,
    // not remembered.
    if (path.empty() || !_isSoundEnable || !_isEffectEnable || _loopEffects.count(path) != 0) {
        return;
    }
    _loopEffects[path] = engine::AudioEngine::play2d(path, true, 1.0f);
}

void RHSoundEngine::stopLoopEffect(const std::string& path) {
    auto found = _loopEffects.find(path);
    if (found == _loopEffects.end()) {
        return;
    }
    engine::AudioEngine::stop(found->second);
    _loopEffects.erase(found);
}

void RHSoundEngine::setSoundEnable(bool enable) {
    if (_isSoundEnable == enable) {
        return;
    }
    _isSoundEnable = enable;
    if (enable) {
        if (!_bgmPath.empty()) {
            // playBgm tests both switches itself, so nothing sounds here while music is still off.
            playBgm(_bgmPath, _bgmLoop);
        }
        resumeLoopEffects();
    } else {
        stopBgm();
        // Pausing keeps the entries and their ids, so resumeLoopEffects can continue the same
        // sounds.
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
        engine::AudioEngine::setVolume(_bgmId, volume);
    }
}

void RHSoundEngine::pauseLoopEffects() {
    for (const auto& entry : _loopEffects) {
        // An id of -1 stands for no sound, as it does for _bgmId.
        if (entry.second != -1) {
            engine::AudioEngine::pause(entry.second);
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
            engine::AudioEngine::resume(entry.second);
        }
    }
}
