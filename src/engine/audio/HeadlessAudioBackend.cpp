/*
 * Stands in for a sound device by recording playbacks in memory and making no sound. Time ends
 * nothing here: a playback goes through stop, which reports nothing, or through finish, which
 * queues its id for takeFinished. The names of started files are kept separately, so they outlast
 * their playbacks until taken.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

bool HeadlessAudioBackend::start(int id, const std::string& file, const std::string&, bool loop,
                                 float volume) {
    _playbacks[id] = Playback{file, loop, false, volume};
    if (!loop) {
        _oneShots.push_back(id);
        // Nothing else ends a one-shot by itself, so beyond the limit the oldest is finished and
        // the record stays bounded.
        if (_oneShots.size() > kMaxUnfinished) {
            finish(_oneShots.front());
        }
    }
    _startedFiles.push_back(file);
    if (_startedFiles.size() > kMaxStartedFiles) {
        _startedFiles.pop_front();
    }
    return true;
}

void HeadlessAudioBackend::stop(int id) {
    forget(id);
}

bool HeadlessAudioBackend::forget(int id) {
    // Looping playbacks are not in this list, so finding nothing is normal.
    const auto shot = std::find(_oneShots.begin(), _oneShots.end(), id);
    if (shot != _oneShots.end()) {
        _oneShots.erase(shot);
    }
    return _playbacks.erase(id) > 0;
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
    // Leaves an empty list behind, so each finish is reported once.
    return std::exchange(_finished, {});
}

std::vector<std::string> HeadlessAudioBackend::takeStartedFiles() {
    std::vector<std::string> files(std::make_move_iterator(_startedFiles.begin()),
                                   std::make_move_iterator(_startedFiles.end()));
    _startedFiles.clear();
    return files;
}

bool HeadlessAudioBackend::finish(int id) {
    // An unknown or already ended id is refused, so it cannot be queued twice.
    if (!forget(id)) {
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
