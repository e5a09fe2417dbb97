#include "engine/backend/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/backend/sdl/MixerLibrary.h"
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

// The game's sounds are all mono: a mono mix holds each decoded effect at half the size (all the
// pack's effects: 1 MB instead of 2) and both speakers still play the same.
constexpr int kOutputChannels = 1;

// Sound libraries below SDL print their own complaints for every device they try and fail on; the
// one line the backend logs says it better. Only the main thread at start-up is silenced.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string& detail) {
    const MixerLibrary* library = MixerLibrary::get(detail);
    if (library == nullptr) {
        return nullptr;
    }
    const MixerLibrary& mix = *library;
    bool opened = false;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            detail = SDL_GetError();
        } else if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, kOutputChannels, 1024) != 0) {
            detail = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            opened = true;
        }
    }
    if (!opened) {
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((mix.Init(wanted) & wanted) != wanted) {
        engine::log("audio: some decoders are missing: %s", Mix_GetError());
    }
    std::unique_ptr<SdlMixerAudio> self(new SdlMixerAudio(mix));
    {
        std::lock_guard<std::mutex> lock(ends().mutex);
        ends().channels.clear();
    }
    ends().music = false;
    self->channelOwner_.assign(static_cast<size_t>(mix.AllocateChannels(kInitialChannels)), -1);
    mix.ChannelFinished(onChannelFinished);
    mix.HookMusicFinished(onMusicFinished);
    engine::log("audio: SDL_mixer on the %s driver", SDL_GetCurrentAudioDriver());
    return self;
}

SdlMixerAudio::~SdlMixerAudio() {
    mix_.ChannelFinished(nullptr);
    mix_.HookMusicFinished(nullptr);
    mix_.HaltChannel(-1);
    mix_.HaltMusic();
    if (music_ != nullptr) {
        mix_.FreeMusic(music_);
    }
    for (auto& entry : chunks_) {
        mix_.FreeChunk(entry.second);
    }
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::start(int id, const std::string& /*file*/, const std::string& fullPath, bool loop,
                          float volume) {
    collectEnds();
    if (loop && fileBytes(fullPath) >= kStreamBytes) {
        return startMusic(id, fullPath, volume);
    }
    return startEffect(id, fullPath, loop, volume);
}

bool SdlMixerAudio::startMusic(int id, const std::string& fullPath, float volume) {
    if (music_ != nullptr) {
        // The engine still counts the older track as playing; tell it that it ended.
        finished_.push_back(musicId_);
        endMusic();
    }
    music_ = mix_.LoadMUS(fullPath.c_str());
    if (music_ == nullptr) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return false;
    }
    mix_.VolumeMusic(mixVolume(volume));
    if (mix_.PlayMusic(music_, -1) != 0) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        mix_.FreeMusic(music_);
        music_ = nullptr;
        return false;
    }
    musicId_ = id;
    return true;
}

void SdlMixerAudio::endMusic() {
    if (music_ == nullptr) {
        return;
    }
    mix_.HaltMusic();
    mix_.FreeMusic(music_);
    music_ = nullptr;
    ends().music = false;
    musicId_ = -1;
}

bool SdlMixerAudio::startEffect(int id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (chunk == nullptr) {
        return false;
    }
    // A channel is reused only after the main thread has collected the end of its previous play, so
    // an end reported late can never be taken for the end of a newer play.
    const int channel = freeChannel();
    mix_.Volume(channel, mixVolume(volume));
    if (mix_.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) != channel) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return false;
    }
    channelOwner_[static_cast<size_t>(channel)] = id;
    channelOf_[id] = channel;
    return true;
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& fullPath) {
    auto found = chunks_.find(fullPath);
    if (found != chunks_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = mix_.LoadWAV_RW(SDL_RWFromFile(fullPath.c_str(), "rb"), 1);
    if (chunk == nullptr) {
        engine::log("audio: cannot load %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(fullPath, chunk);
    return chunk;
}

int SdlMixerAudio::freeChannel() {
    for (size_t c = 0; c < channelOwner_.size(); ++c) {
        if (channelOwner_[c] < 0 && mix_.Playing(static_cast<int>(c)) == 0) {
            return static_cast<int>(c);
        }
    }
    const int first = static_cast<int>(channelOwner_.size());
    channelOwner_.resize(static_cast<size_t>(mix_.AllocateChannels(first * 2)), -1);
    return first;
}

void SdlMixerAudio::collectEnds() {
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
        // A stopped play has already left channelOf_: its end is no news to the engine.
        if (owner >= 0 && channelOf_.erase(owner) > 0) {
            finished_.push_back(owner);
        }
        owner = -1;
    }
    if (ends().music.exchange(false) && music_ != nullptr && mix_.PlayingMusic() == 0) {
        finished_.push_back(musicId_);
        endMusic();
    }
}

std::vector<int> SdlMixerAudio::takeFinished() {
    collectEnds();
    std::vector<int> out;
    out.swap(finished_);
    return out;
}

void SdlMixerAudio::stop(int id) {
    if (isMusic(id)) {
        endMusic();
        return;
    }
    auto found = channelOf_.find(id);
    if (found == channelOf_.end()) {
        return;
    }
    const int channel = found->second;
    channelOf_.erase(found);
    // The channel stays owned until its end is collected.
    mix_.HaltChannel(channel);
}

void SdlMixerAudio::pause(int id) {
    if (isMusic(id)) {
        mix_.PauseMusic();
    } else if (auto found = channelOf_.find(id); found != channelOf_.end()) {
        mix_.Pause(found->second);
    }
}

void SdlMixerAudio::resume(int id) {
    if (isMusic(id)) {
        mix_.ResumeMusic();
    } else if (auto found = channelOf_.find(id); found != channelOf_.end()) {
        mix_.Resume(found->second);
    }
}

void SdlMixerAudio::setVolume(int id, float volume) {
    if (isMusic(id)) {
        mix_.VolumeMusic(mixVolume(volume));
    } else if (auto found = channelOf_.find(id); found != channelOf_.end()) {
        mix_.Volume(found->second, mixVolume(volume));
    }
}

}  // namespace engine::sdl
