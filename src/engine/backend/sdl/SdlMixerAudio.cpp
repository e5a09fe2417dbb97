#include "engine/backend/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/base/Log.h"

namespace engine::sdl {

namespace {

// SDL_mixer reports ends on its mixing thread through plain function pointers; the ends wait here
// until the main thread collects them.
struct Ends {
    std::mutex mutex;
    std::vector<int> channels;
    std::atomic<bool> music{false};
};

Ends& ends() {
    static Ends instance;
    return instance;
}

void onChannelFinished(int channel) {
    std::lock_guard<std::mutex> lock(ends().mutex);
    ends().channels.push_back(channel);
}

void onMusicFinished() {
    ends().music = true;
}

long fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

constexpr int kInitialChannels = 16;

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string& detail) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        detail = SDL_GetError();
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & wanted) != wanted) {
        engine::log("audio: some decoders are missing: %s", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        detail = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudio> self(new SdlMixerAudio);
    {
        std::lock_guard<std::mutex> lock(ends().mutex);
        ends().channels.clear();
    }
    ends().music = false;
    self->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
    engine::log("audio: %s", SDL_GetCurrentAudioDriver());
    return self;
}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
    }
    for (auto& entry : chunks_) {
        Mix_FreeChunk(entry.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerAudio::play(const std::string& fullPath, bool loop, float volume) {
    update();
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (loop && fileBytes(fullPath) >= kStreamBytes) {
        return playMusic(fullPath, volume);
    }
    return playEffect(fullPath, loop, volume);
}

int SdlMixerAudio::playMusic(const std::string& fullPath, float volume) {
    endMusic();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (music_ == nullptr) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return -1;
    }
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music_, -1) != 0) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return -1;
    }
    musicId_ = nextId_++;
    playbacks_[musicId_] = Playback{-1, volume, false};
    return musicId_;
}

void SdlMixerAudio::endMusic() {
    if (music_ == nullptr) {
        return;
    }
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    ends().music = false;
    playbacks_.erase(musicId_);
    musicId_ = 0;
}

int SdlMixerAudio::playEffect(const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (chunk == nullptr) {
        return -1;
    }
    // A channel is reused only after the main thread has seen its previous play end, so an end
    // reported late can never be taken for the end of a newer play.
    const int channel = freeChannel();
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return -1;
    }
    const int id = nextId_++;
    channelOwner_[static_cast<size_t>(channel)] = id;
    playbacks_[id] = Playback{channel, volume, false};
    return id;
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& fullPath) {
    auto found = chunks_.find(fullPath);
    if (found != chunks_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (chunk == nullptr) {
        engine::log("audio: cannot load %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(fullPath, chunk);
    return chunk;
}

int SdlMixerAudio::freeChannel() {
    for (size_t c = 0; c < channelOwner_.size(); ++c) {
        if (channelOwner_[c] == 0 && Mix_Playing(static_cast<int>(c)) == 0) {
            return static_cast<int>(c);
        }
    }
    const int first = static_cast<int>(channelOwner_.size());
    channelOwner_.resize(static_cast<size_t>(Mix_AllocateChannels(first * 2)), 0);
    return first;
}

void SdlMixerAudio::update() {
    std::vector<int> ended;
    {
        std::lock_guard<std::mutex> lock(ends().mutex);
        ended.swap(ends().channels);
    }
    for (int channel : ended) {
        if (channel < 0 || static_cast<size_t>(channel) >= channelOwner_.size()) {
            continue;
        }
        int& owner = channelOwner_[static_cast<size_t>(channel)];
        playbacks_.erase(owner);
        owner = 0;
    }
    if (ends().music.exchange(false) && music_ != nullptr && Mix_PlayingMusic() == 0) {
        endMusic();
    }
}

void SdlMixerAudio::stop(int id) {
    auto found = playbacks_.find(id);
    if (found == playbacks_.end()) {
        return;
    }
    if (found->second.channel < 0) {
        endMusic();
        return;
    }
    // The channel stays owned until its end is collected in update().
    Mix_HaltChannel(found->second.channel);
    playbacks_.erase(found);
}

void SdlMixerAudio::stopAll() {
    endMusic();
    Mix_HaltChannel(-1);
    playbacks_.clear();
}

void SdlMixerAudio::pause(int id) {
    auto found = playbacks_.find(id);
    if (found == playbacks_.end() || found->second.paused) {
        return;
    }
    found->second.paused = true;
    if (found->second.channel < 0) {
        Mix_PauseMusic();
    } else {
        Mix_Pause(found->second.channel);
    }
}

void SdlMixerAudio::resume(int id) {
    auto found = playbacks_.find(id);
    if (found == playbacks_.end() || !found->second.paused) {
        return;
    }
    found->second.paused = false;
    if (found->second.channel < 0) {
        Mix_ResumeMusic();
    } else {
        Mix_Resume(found->second.channel);
    }
}

void SdlMixerAudio::pauseAll() {
    for (auto& entry : playbacks_) {
        pause(entry.first);
    }
}

void SdlMixerAudio::resumeAll() {
    for (auto& entry : playbacks_) {
        resume(entry.first);
    }
}

void SdlMixerAudio::setVolume(int id, float volume) {
    auto found = playbacks_.find(id);
    if (found == playbacks_.end()) {
        return;
    }
    found->second.volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(found->second);
}

void SdlMixerAudio::applyVolume(const Playback& playback) const {
    if (playback.channel < 0) {
        Mix_VolumeMusic(mixVolume(playback.volume));
    } else {
        Mix_Volume(playback.channel, mixVolume(playback.volume));
    }
}

float SdlMixerAudio::getVolume(int id) const {
    auto found = playbacks_.find(id);
    return found == playbacks_.end() ? 0.0f : found->second.volume;
}

PlaybackState SdlMixerAudio::getState(int id) const {
    auto found = playbacks_.find(id);
    if (found == playbacks_.end()) {
        return PlaybackState::Finished;
    }
    return found->second.paused ? PlaybackState::Paused : PlaybackState::Playing;
}

bool SdlMixerAudio::isMusic(int id) const {
    auto found = playbacks_.find(id);
    return found != playbacks_.end() && found->second.channel < 0;
}

}  // namespace engine::sdl
