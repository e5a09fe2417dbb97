#include "engine/audio/HeadlessAudioBackend.h"

#include <utility>

namespace engine {

bool HeadlessAudioBackend::start(int id, const std::string& file, const std::string&, bool loop,
                                 float volume) {
    _playbacks[id] = Playback{file, loop, false, volume};
    _startedFiles.push_back(file);
    return true;
}

void HeadlessAudioBackend::stop(int id) {
    _playbacks.erase(id);
}

void HeadlessAudioBackend::pause(int id) {
    const auto it = _playbacks.find(id);
    if (it != _playbacks.end()) {
        it->second.paused = true;
    }
}

void HeadlessAudioBackend::resume(int id) {
    const auto it = _playbacks.find(id);
    if (it != _playbacks.end()) {
        it->second.paused = false;
    }
}

void HeadlessAudioBackend::setVolume(int id, float volume) {
    const auto it = _playbacks.find(id);
    if (it != _playbacks.end()) {
        it->second.volume = volume;
    }
}

std::vector<int> HeadlessAudioBackend::takeFinished() {
    return std::exchange(_finished, {});
}

std::vector<std::string> HeadlessAudioBackend::takeStartedFiles() {
    return std::exchange(_startedFiles, {});
}

bool HeadlessAudioBackend::finish(int id) {
    if (_playbacks.erase(id) == 0) {
        return false;
    }
    _finished.push_back(id);
    return true;
}

bool HeadlessAudioBackend::isPaused(int id) const {
    const auto it = _playbacks.find(id);
    return it != _playbacks.end() && it->second.paused;
}

float HeadlessAudioBackend::getVolume(int id) const {
    const auto it = _playbacks.find(id);
    return it == _playbacks.end() ? 0.0f : it->second.volume;
}

}  // namespace engine
