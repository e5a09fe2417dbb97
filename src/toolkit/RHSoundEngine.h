#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// Settings-store keys of the three sound switches (bool, default true).
inline constexpr char data_IsSoundEnable[] = "dalfkalkdga1dlenable";
inline constexpr char data_IsBGMEnable[] = "datdajfkladhbe2kjahgyuenable";
inline constexpr char data_IsEffectEnable[] = "datebfakkedh3dgeldenable";

// The game's one way to make sound: the audio player behind three remembered switches (all sound,
// music, effects), one background track and a table of looping effects.
class RHSoundEngine : public engine::Ref {
public:
    static RHSoundEngine* getInstance();
    static void releaseInstance();

    void readData();
    void saveData();

    void playBgm(const std::string& path, bool loop);
    void stopBgm();
    void playEffect(const std::string& path);
    void playLoopEffect(const std::string& path);
    void stopLoopEffect(const std::string& path);

    void setSoundEnable(bool enable);
    bool isSoundEnable() const { return _isSoundEnable; }
    void setBGMEnable(bool enable);
    bool isBGMEnable() const { return _isBGMEnable; }
    void setEffectEnable(bool enable);
    bool isEffectEnable() const { return _isEffectEnable; }

    void setBgmVolume(float volume);

private:
    RHSoundEngine();
    ~RHSoundEngine() override = default;

    void pauseLoopEffects();
    void resumeLoopEffects();

    bool _isSoundEnable = true;
    bool _isBGMEnable = true;
    bool _isEffectEnable = true;
    std::string _bgmPath;
    int _bgmId = -1;
    bool _bgmLoop = false;
    std::map<std::string, int> _loopEffects;
};
