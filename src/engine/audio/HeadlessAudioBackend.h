#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing: records which files were started and lets a test end a playback. What it keeps is
// bounded, so a long headless run costs no more memory than a short one: past kMaxUnfinished
// one-shot sounds the oldest ends as if it had run out, and only the latest kMaxStartedFiles names
// wait to be taken.
class HeadlessAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxUnfinished = 256;
    static constexpr size_t kMaxStartedFiles = 1024;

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

    // Drops a playback; false when there was none.
    bool forget(int id);

    std::map<int, Playback> _playbacks;
    std::deque<int> _oneShots;  // ids of playing one-shot sounds, oldest first
    std::deque<std::string> _startedFiles;
    std::vector<int> _finished;
};

}  // namespace engine
