/*
 * Tracks the state and volume of playbacks by id and forwards commands to a replaceable backend.
 * The shared state sits in one function-local object. Playbacks can end by themselves, so calls
 * that look up or change them first collect the finished ids from the backend and drop their
 * entries. An id that is absent from the map is therefore treated as unknown, whether it ended,
 * was stopped or never started.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

struct Playback {
    AudioState state = AudioState::PLAYING;
    float volume = 1;
};

struct AudioWorld {
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Playback> playbacks;
    int nextId = 0;
};

AudioWorld& world() {
    static AudioWorld instance;
    return instance;
}

AudioBackend& backend() {
    AudioWorld& w = world();
    if (!w.backend) {
        w.backend = std::make_unique<HeadlessAudioBackend>();
    }
    return *w.backend;
}

// Forgets playbacks that ran out by themselves.
void collectFinished() {
    AudioWorld& w = world();
    // Without a backend nothing can be playing, so none is created just to ask.
    if (!w.backend) {
        return;
    }
    for (int id : w.backend->takeFinished()) {
        w.playbacks.erase(id);
    }
}

// Collects first, so a finished playback is not found; the pointer holds until its entry is
// erased.
Playback* find(int id) {
    collectFinished();
    auto& playbacks = world().playbacks;
    const auto it = playbacks.find(id);
    return it == playbacks.end() ? nullptr : &it->second;
}

}  // namespace

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
    // The old backend must stop its playbacks before it is replaced, as the new one does not know
    // their ids.
    stopAll();
    world().backend = std::move(newBackend);
}

AudioBackend* AudioEngine::getBackend() {
    return &backend();
}

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
    collectFinished();
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) {
        return INVALID_AUDIO_ID;
    }
    AudioWorld& w = world();
    const int id = w.nextId;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The id is used up only after a successful start, so a failed one leaves it for the next
    // call.
    if (!backend().start(id, file, fullPath, loop, volume)) {
        return INVALID_AUDIO_ID;
    }
    // Wraps to 0 because going past the maximum would overflow, and negative values must stay
    // clear of INVALID_AUDIO_ID.
    w.nextId = w.nextId == std::numeric_limits<int>::max() ? 0 : w.nextId + 1;
    w.playbacks[id] = Playback{AudioState::PLAYING, volume};
    return id;
}

void AudioEngine::stop(int id) {
    if (find(id)) {
        backend().stop(id);
        world().playbacks.erase(id);
    }
}

void AudioEngine::stopAll() {
    collectFinished();
    AudioWorld& w = world();
    for (const auto& [id, playback] : w.playbacks) {
        // Entries exist only after a backend has started them, so the pointer is set whenever this
        // loop runs.
        w.backend->stop(id);
    }
    w.playbacks.clear();
}

void AudioEngine::pause(int id) {
    Playback* playback = find(id);
    // Only a playing entry is passed on, so a repeated pause reaches the backend once.
    if (playback && playback->state == AudioState::PLAYING) {
        backend().pause(id);
        playback->state = AudioState::PAUSED;
    }
}

void AudioEngine::resume(int id) {
    Playback* playback = find(id);
    if (playback && playback->state == AudioState::PAUSED) {
        backend().resume(id);
        playback->state = AudioState::PLAYING;
    }
}

void AudioEngine::pauseAll() {
    collectFinished();
    for (auto& [id, playback] : world().playbacks) {
        if (playback.state == AudioState::PLAYING) {
            backend().pause(id);
            playback.state = AudioState::PAUSED;
        }
    }
}

void AudioEngine::resumeAll() {
    collectFinished();
    for (auto& [id, playback] : world().playbacks) {
        // Playbacks paused one by one resume here too, as the state does not record how they were
        // paused.
        if (playback.state == AudioState::PAUSED) {
            backend().resume(id);
            playback.state = AudioState::PLAYING;
        }
    }
}

AudioState AudioEngine::getState(int id) {
    const Playback* playback = find(id);
    return playback ? playback->state : AudioState::ERROR;
}

void AudioEngine::setVolume(int id, float volume) {
    Playback* playback = find(id);
    if (playback) {
        playback->volume = std::clamp(volume, 0.0f, 1.0f);
        backend().setVolume(id, playback->volume);
    }
}

float AudioEngine::getVolume(int id) {
    const Playback* playback = find(id);
    return playback ? playback->volume : 0.0f;
}

void AudioEngine::end() {
    stopAll();
    // The id counter is kept, so later playbacks do not start again from 0.
    world().backend.reset();
}

}  // namespace engine
