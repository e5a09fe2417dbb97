#include "engine/backend/sdl/MixerLibrary.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine::sdl {

namespace {

#if defined(__EMSCRIPTEN__)
// A page loads no libraries: SDL_mixer is linked in, and the table holds its own functions.
struct Loaded {
    MixerLibrary table{&Mix_OpenAudio,
                       &Mix_CloseAudio,
                       &Mix_Init,
                       &Mix_Quit,
                       &Mix_AllocateChannels,
                       &Mix_ChannelFinished,
                       &Mix_HookMusicFinished,
                       &Mix_LoadWAV_RW,
                       &Mix_FreeChunk,
                       &Mix_LoadMUS,
                       &Mix_FreeMusic,
                       &Mix_PlayChannelTimed,
                       &Mix_PlayMusic,
                       &Mix_HaltChannel,
                       &Mix_HaltMusic,
                       &Mix_Pause,
                       &Mix_Resume,
                       &Mix_PauseMusic,
                       &Mix_ResumeMusic,
                       &Mix_Volume,
                       &Mix_VolumeMusic,
                       &Mix_Playing,
                       &Mix_PlayingMusic};
    std::string error;
    bool ok = true;
};

Loaded load() {
    return Loaded{};
}
#else

// The name SDL_mixer 2's library is installed under on every platform that has it.
const char* const kLibraryName = "libSDL2_mixer-2.0.so.0";

// The outcome of one load: the table is handed out only when ok is true, otherwise error says why.
struct Loaded {
    MixerLibrary table{};
    std::string error;
    bool ok = false;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    // Only the first missing name is recorded; later failures leave the message alone.
    if (out == nullptr && error.empty()) {
        error = std::string(kLibraryName) + " has no " + name;
    }
    return out != nullptr;
}

Loaded load() {
    Loaded loaded;
    // Never closed: its mixing thread and callbacks run until the audio is closed at the very end.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        loaded.error = why != nullptr ? why : std::string("cannot load ") + kLibraryName;
        return loaded;
    }
    MixerLibrary& t = loaded.table;
    std::string& e = loaded.error;
    loaded.ok =
        resolve(library, "Mix_OpenAudio", t.OpenAudio, e) &
        resolve(library, "Mix_CloseAudio", t.CloseAudio, e) & resolve(library, "Mix_Init", t.Init, e) &
        resolve(library, "Mix_Quit", t.Quit, e) &
        resolve(library, "Mix_AllocateChannels", t.AllocateChannels, e) &
        resolve(library, "Mix_ChannelFinished", t.ChannelFinished, e) &
        resolve(library, "Mix_HookMusicFinished", t.HookMusicFinished, e) &
        resolve(library, "Mix_LoadWAV_RW", t.LoadWAV_RW, e) &
        resolve(library, "Mix_FreeChunk", t.FreeChunk, e) & resolve(library, "Mix_LoadMUS", t.LoadMUS, e) &
        resolve(library, "Mix_FreeMusic", t.FreeMusic, e) &
        resolve(library, "Mix_PlayChannelTimed", t.PlayChannelTimed, e) &
        resolve(library, "Mix_PlayMusic", t.PlayMusic, e) &
        resolve(library, "Mix_HaltChannel", t.HaltChannel, e) &
        resolve(library, "Mix_HaltMusic", t.HaltMusic, e) & resolve(library, "Mix_Pause", t.Pause, e) &
        resolve(library, "Mix_Resume", t.Resume, e) & resolve(library, "Mix_PauseMusic", t.PauseMusic, e) &
        resolve(library, "Mix_ResumeMusic", t.ResumeMusic, e) & resolve(library, "Mix_Volume", t.Volume, e) &
        resolve(library, "Mix_VolumeMusic", t.VolumeMusic, e) &
        resolve(library, "Mix_Playing", t.Playing, e) &
        resolve(library, "Mix_PlayingMusic", t.PlayingMusic, e);
    return loaded;
}
#endif

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& error) {
    // A static local is initialised once, with other threads waiting for it to finish. A failure
    // is kept as well: later calls return the same error without trying again.
    static const Loaded loaded = load();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    // Points into the static, so callers may keep it and must not free it; error is left untouched
    // on success.
    return &loaded.table;
}

}  // namespace engine::sdl
