// Sound switches, music and effects over the engine's event-path audio.
#include "framework/SoundManager.h"

#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/Common.h"

namespace Brivane {
namespace {
// Effects and music take separate paths to the same audio object. An effect passes the sound
// switch (unless forced), is noted in the recent list and goes out as a one-shot. Music is a
// single instance that keeps running while its switch is off, at volume zero. OnCreated reads both
// switches from the preferences, LoadMusicBG starts the music, and until then track and volume
// changes are only stored.
constexpr std::string_view kTag = "[SoundManager]";
}

void SoundManager::OnCreated() {
    if (m_isInit) return;
    m_isInit = true;
    m_isSoundOn = m_prefs.GetInt(SOUND_STATUS, 1) == 1;
    // Read now as well as when the music starts, so a toggle before the music has
    // started flips the stored value, not the default.
    LoadMusicSetting();
}

// Audio given through SetAudio wins over the engine's; with neither the result is null, which
// callers must check.
engine::Audio* SoundManager::GetAudio() const {
    if (m_audio) return m_audio;
    if (engine::Engine* e = GetEngine()) return &e->GetAudio();
    return nullptr;
}

// Drops the oldest entry once the limit is passed: the 33rd effect pushes out the first.
void SoundManager::Remember(std::string_view path) {
    m_recent.emplace_back(path);
    if (m_recent.size() > RECENT_EFFECTS) m_recent.pop_front();
}

void SoundManager::PlaySound(std::string_view path, bool forceSound) {
    if (!m_isSoundOn && !forceSound) return;
    // Noted before the audio is looked up, so the list holds requests even when there is no audio
    // to play them.
    Remember(path);
    if (engine::Audio* audio = GetAudio()) audio->PlayOneShot(path);
}

void SoundManager::StartInstance(EventInstance& instance) {
    instance.playing = true;
    Remember(instance.path);
    if (engine::Audio* audio = GetAudio()) audio->PlayOneShot(instance.path, instance.volume);
}

void SoundManager::PlaySoundInstance(std::string_view path, bool forceSound) {
    if (!m_isSoundOn && !forceSound) return;
    auto it = m_dicEventInstance.find(path);
    // The first play of a path creates its instance; later plays reuse it until StopSound erases
    // it.
    if (it == m_dicEventInstance.end()) {
        EventInstance made;
        made.path = std::string(path);
        it = m_dicEventInstance.emplace(made.path, made).first;
    }
    StartInstance(it->second);
}

void SoundManager::StopSound(std::string_view path) {
    auto it = m_dicEventInstance.find(path);
    if (it == m_dicEventInstance.end()) return;
    // Stopped at once and released; a one-shot already in the mixer finishes on its own.
    m_dicEventInstance.erase(it);
}

void SoundManager::LoadMusicSetting() {
    IsMuiscOn = m_prefs.GetInt(MUSIC_STATUS, 1) == 1;
}

void SoundManager::LoadMusicBG() {
    // Comes before the early return, so a repeated call still refreshes the switch from the
    // preferences.
    LoadMusicSetting();
    if (m_isPlayMusicBG) return;
    m_musicInstance.volume = IsMuiscOn ? MUSIC_VOLUME : 0.0f;
    m_musicInstance.playing = true;
    // Set whether or not PlayMusic succeeds, so a later LoadMusicBG does not try again;
    // SetMusicTrack with a different path does.
    m_isPlayMusicBG = true;
    engine::Audio* audio = GetAudio();
    if (!audio || !audio->PlayMusic(m_musicInstance.path, true, m_musicInstance.volume))
        Common::LogTag(kTag, "background music {0} is not playing", m_musicInstance.path);
}

void SoundManager::SetMusicTrack(std::string_view path) {
    // Asking for the current piece again must not restart it.
    if (m_musicInstance.path == path) return;
    m_musicInstance.path = std::string(path);
    if (!m_isPlayMusicBG) return;
    engine::Audio* audio = GetAudio();
    if (!audio || !audio->PlayMusic(m_musicInstance.path, true, m_musicInstance.volume))
        Common::LogTag(kTag, "background music {0} is not playing", m_musicInstance.path);
}

void SoundManager::ChangeMusicVolume() {
    m_musicInstance.volume = IsMuiscOn ? MUSIC_VOLUME : 0.0f;
    if (!m_isPlayMusicBG) return;
    if (engine::Audio* audio = GetAudio()) audio->SetMusicVolume(m_musicInstance.volume);
}

bool SoundManager::ChangeMusicSetting() {
    IsMuiscOn = !IsMuiscOn;
    m_prefs.SetInt(MUSIC_STATUS, IsMuiscOn ? 1 : 0);
    ChangeMusicVolume();
    return IsMuiscOn;
}

void SoundManager::MusicBGSetPause(bool isPause) {
    // Only a real change reaches the audio, and a pause asked for before the music has started is
    // not remembered.
    if (!m_isPlayMusicBG || m_musicInstance.paused == isPause) return;
    m_musicInstance.paused = isPause;
    if (engine::Audio* audio = GetAudio()) audio->PauseAll(isPause);
}

bool SoundManager::ChangeSoundSetting() {
    m_isSoundOn = !m_isSoundOn;
    m_prefs.SetInt(SOUND_STATUS, m_isSoundOn ? 1 : 0);
    return m_isSoundOn;
}

}  // namespace Brivane
