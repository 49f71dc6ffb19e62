// The game's sound: background music that starts once and follows the music switch
// through its volume, one-shot effects and effects held as one instance per event
// path, and the player's music and sound switches kept in the preference store.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "framework/PersistentManager.h"

namespace engine {
class Audio;
}

namespace engine {
class PreferenceStore;
}

namespace Brivane {

class SoundManager : public PersistentManager {
  public:
    // The sound and music switches live in `prefs`.
    explicit SoundManager(engine::PreferenceStore& prefs) : m_prefs(prefs) {}

    static constexpr std::string_view BUTTON_SOUND = "event:/Master/button_sound";
    // Each screen has its own piece; the splash and loading screens keep what plays.
    static constexpr std::string_view MUSIC_HOME = "event:/Music/music_home";
    static constexpr std::string_view MUSIC_LEVEL = "event:/Music/music_level";
    static constexpr std::string_view MUSIC_DECORATE = "event:/Music/music_decorate";
    static constexpr std::string_view ITEM_CLICK = "event:/SFX/item_click";
    static constexpr std::string_view ITEM_TAKE = "event:/SFX/item_take";
    static constexpr std::string_view GAME_WIN = "event:/SFX/game_win";
    static constexpr std::string_view OPEN_CHEST = "event:/SFX/open_chest";
    static constexpr std::string_view DH_FIREWORK = "event:/SFX/dh_firework";
    static constexpr std::string_view DH_ITEM_UPGRADE = "event:/SFX/dh_item_upgrade";
    static constexpr std::string_view LUCKYBOARD_ROLL = "event:/SFX/lucky_board_roll";
    static constexpr std::string_view GAME_LOSE = "event:/SFX/game_lose";
    static constexpr std::string_view HOLDER_WARNING = "event:/SFX/holder_warning";
    static constexpr std::string_view REWARD_LAND = "event:/SFX/reward_land";

    static constexpr std::string_view SOUND_STATUS = "sound_status";
    static constexpr std::string_view MUSIC_STATUS = "music_status";
    static constexpr float MUSIC_VOLUME = 0.6f;

    // Music switch (read from the preferences when the music starts).
    bool IsMuiscOn = true;

    void PlaySound(std::string_view path, bool forceSound = false);
    void PlaySoundInstance(std::string_view path, bool forceSound = false);
    void StopSound(std::string_view path);
    void PlayButtonSound() { PlaySound(BUTTON_SOUND, false); }

    // Starts the music (once) with the current piece.
    void LoadMusicBG();
    // Picks the piece for the screen shown; a playing piece is swapped at once, at the
    // music switch's volume.
    void SetMusicTrack(std::string_view path);
    const std::string& MusicTrack() const { return m_musicInstance.path; }
    void LoadMusicSetting();
    bool ChangeMusicSetting();
    void ChangeMusicVolume();
    void MusicBGSetPause(bool isPause);

    bool ChangeSoundSetting();
    bool IsSoundOn() const { return m_isSoundOn; }

    // What the music is doing (the driver and tests).
    bool IsMusicStarted() const { return m_isPlayMusicBG; }
    float MusicVolume() const { return m_musicInstance.volume; }
    bool IsMusicPaused() const { return m_musicInstance.paused; }
    // The latest effects played, oldest first (at most RECENT_EFFECTS).
    static constexpr std::size_t RECENT_EFFECTS = 32;
    const std::deque<std::string>& RecentEffects() const { return m_recent; }
    bool HasSoundInstance(std::string_view path) const {
        return m_dicEventInstance.count(std::string(path)) > 0;
    }

    // The audio the sounds go to; the engine's by default (tests give their own).
    void SetAudio(engine::Audio* audio) { m_audio = audio; }

  protected:
    void OnCreated() override;

  private:
    std::deque<std::string> m_recent;
    void Remember(std::string_view path);
    struct EventInstance {
        std::string path;
        bool playing = false;
        float volume = 1.0f;
        bool paused = false;
    };
    engine::Audio* GetAudio() const;
    void StartInstance(EventInstance& instance);

    bool m_isSoundOn = true;
    EventInstance m_musicInstance{std::string(MUSIC_HOME)};
    bool m_isPlayMusicBG = false;
    std::map<std::string, EventInstance, std::less<>> m_dicEventInstance;
    bool m_isInit = false;
    engine::Audio* m_audio = nullptr;
    engine::PreferenceStore& m_prefs;
};

}  // namespace Brivane
