#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine::sdl {

// SDL_mixer's functions, looked up in the library at run time. Linked in, the library and its decoders
// (about forty libraries) would be loaded and relocated before main, ahead of the first frame; looked up,
// they load only when sound is wanted, and may load on any thread.
struct MixerLibrary {
    // The table, loaded on first call and kept to the end of the program; null, with the reason, when
    // the library or one of its functions is missing. Safe to call from several threads at once.
    static const MixerLibrary* get(std::string& error);

    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_ChannelFinished) ChannelFinished;
    decltype(&Mix_HookMusicFinished) HookMusicFinished;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_PlayingMusic) PlayingMusic;
};

}  // namespace engine::sdl
