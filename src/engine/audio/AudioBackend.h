#pragma once

#include <string>
#include <vector>

namespace engine {

// What plays the sounds. The audio engine hands out the ids and keeps their states; a backend
// only starts and steers playbacks and tells which ones ended by themselves.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `file` is the name the caller gave, `fullPath` the resolved file. False when it cannot start.
    virtual bool start(int id, const std::string& file, const std::string& fullPath, bool loop,
                       float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    // Ids whose playback ended by itself since the last call. May be filled from an audio thread,
    // but is only called on the main thread.
    virtual std::vector<int> takeFinished() = 0;
};

}  // namespace engine
