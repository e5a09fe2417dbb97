#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine::sdl {

struct MixerLibrary;

// Sound through SDL_mixer. A looping play of a file of at least kStreamBytes streams as the one
// music track (a newer such play ends the older one); every other play is an effect: the file is
// decoded once into the chunk cache and mixed on a channel of its own. The rule keeps long
// background tracks out of memory without tying the engine to any naming of files.
class SdlMixerAudio : public AudioBackend {
public:
    static constexpr long kStreamBytes = 256 * 1024;

    // Opens the default audio device; null with the reason when there is none.
    static std::unique_ptr<SdlMixerAudio> open(std::string& detail);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool start(int id, const std::string& file, const std::string& fullPath, bool loop,
               float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    std::vector<int> takeFinished() override;

    bool isMusic(int id) const { return id == musicId_ && music_ != nullptr; }

private:
    explicit SdlMixerAudio(const MixerLibrary& mix) : mix_(mix) {}
    Mix_Chunk* chunkFor(const std::string& fullPath);
    bool startMusic(int id, const std::string& fullPath, float volume);
    bool startEffect(int id, const std::string& fullPath, bool loop, float volume);
    int freeChannel();
    void collectEnds();
    void endMusic();

    const MixerLibrary& mix_;
    std::unordered_map<int, int> channelOf_;  // live effect id -> channel
    std::vector<int> channelOwner_;           // effect id per channel; -1 when free
    std::vector<int> finished_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    _Mix_Music* music_ = nullptr;
    int musicId_ = -1;
};

}  // namespace engine::sdl
