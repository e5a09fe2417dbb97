#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine::sdl {

enum class PlaybackState { Playing, Paused, Finished };

// Sound through SDL_mixer. A looping play of a file of at least kStreamBytes streams as the one
// music track (a second such play replaces the first); every other play is an effect: the file is
// decoded once into the chunk cache and mixed on a channel of its own.
class SdlMixerAudio {
public:
    static constexpr long kStreamBytes = 256 * 1024;

    // Opens the default audio device; null with the reason when there is none.
    static std::unique_ptr<SdlMixerAudio> open(std::string& detail);
    ~SdlMixerAudio();
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // A new playback id (from 1 on), or -1 when the file cannot be played.
    int play(const std::string& fullPath, bool loop, float volume);
    void stop(int id);
    void stopAll();
    void pause(int id);
    void resume(int id);
    void pauseAll();
    void resumeAll();
    void setVolume(int id, float volume);
    float getVolume(int id) const;  // 0 for ids that are not alive
    PlaybackState getState(int id) const;
    bool isMusic(int id) const;

    // Marks plays that ended on the mixing thread as finished; called on the main thread each frame.
    void update();

private:
    struct Playback {
        int channel = -1;  // -1: the music track
        float volume = 1;
        bool paused = false;
    };

    SdlMixerAudio() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int playMusic(const std::string& fullPath, float volume);
    int playEffect(const std::string& fullPath, bool loop, float volume);
    int freeChannel();
    void applyVolume(const Playback& playback) const;
    void endMusic();

    int nextId_ = 1;
    std::unordered_map<int, Playback> playbacks_;
    std::vector<int> channelOwner_;  // playback id per channel, 0 when free
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    _Mix_Music* music_ = nullptr;
    int musicId_ = 0;
};

}  // namespace engine::sdl
