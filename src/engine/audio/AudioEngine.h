#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioState {
    ERROR = -1,  // no such playback: never started, stopped, or finished
    INITIALIZING,
    PLAYING,
    PAUSED,
};

// Music and effects, each playback named by an id. One API for both: the backend chooses how to
// play a file.
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;

    // Replaces the backend (stopping every playback); without one a headless backend is made on first use.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();

    // The file is found through the search paths. -1 when it is missing or cannot be started.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void stopAll();
    static void pause(int id);
    static void resume(int id);
    static void pauseAll();
    static void resumeAll();
    static AudioState getState(int id);
    // Volumes are clamped to 0..1; an unknown id reads 0.
    static void setVolume(int id, float volume);
    static float getVolume(int id);
    // Stops everything and drops the backend.
    static void end();
};

}  // namespace engine
