#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing: records which files were started and lets a test end a playback.
class HeadlessAudioBackend : public AudioBackend {
public:
    bool start(int id, const std::string& file, const std::string& fullPath, bool loop,
               float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    std::vector<int> takeFinished() override;

    // File names as given to play2d, in start order, since the last call.
    std::vector<std::string> takeStartedFiles();
    // Ends a playback as if the sound had run out; false for an id that is not playing here.
    bool finish(int id);
    bool isPaused(int id) const;
    float getVolume(int id) const;

private:
    struct Playback {
        std::string file;
        bool loop = false;
        bool paused = false;
        float volume = 1;
    };

    std::map<int, Playback> _playbacks;
    std::vector<std::string> _startedFiles;
    std::vector<int> _finished;
};

}  // namespace engine
