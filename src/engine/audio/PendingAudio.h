#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Stands in for a player that is still being opened: it keeps what is asked of it, and once the
// player arrives, starts there, in order, what is still wanted (paused ones paused, at their latest
// volume) and hands every later call on. Plays stopped meanwhile never start; a play the player cannot
// start is reported as ended.
class PendingAudio : public AudioBackend {
public:
    // Null: no player could be opened, and a silent one stands in for good.
    void arrive(std::unique_ptr<AudioBackend> player);

    bool start(int id, const std::string& file, const std::string& fullPath, bool loop,
               float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    std::vector<int> takeFinished() override;

private:
    struct Waiting {
        int id;
        std::string file;
        std::string fullPath;
        bool loop;
        float volume;
        bool paused;
    };

    Waiting* find(int id);

    std::unique_ptr<AudioBackend> player_;
    std::vector<Waiting> waiting_;  // in start order
    std::vector<int> unstarted_;    // ids the player could not start
};

}  // namespace engine
