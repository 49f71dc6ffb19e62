// Sounds by event path: "event:/SFX/item_click" plays Sounds/SFX/item_click(.ogg|.wav)
// from the assets. Missing sounds are reported once each and otherwise ignored.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Resources;

class Audio {
public:
    Audio(const Resources& resources, std::unique_ptr<AudioBackend> backend);
    ~Audio();

    // "event:/A/B" → "Sounds/A/B"; empty when the path is not an event path.
    static std::string ResourcePathOf(std::string_view eventPath);

    bool PlayOneShot(std::string_view eventPath, float volume = 1.0f);
    bool PlayMusic(std::string_view eventPath, bool loop = true, float volume = 1.0f);
    void StopMusic();
    void SetMusicVolume(float volume);
    void PauseAll(bool paused);
    const std::string& CurrentMusic() const { return m_music; }
    // Effects handed to the backend since start, and whether music is audible now
    // (started, not paused, volume above 0): what a player would hear.
    int EffectsStarted() const { return m_effectsStarted; }
    bool IsMusicAudible() const { return !m_music.empty() && !m_paused && m_musicVolume > 0.0f; }
    AudioBackend& Backend() { return *m_backend; }

    // The last event paths played, newest last (kept short), for tests and the driver.
    const std::vector<std::string>& Recent() const { return m_recent; }
    void ClearRecent() { m_recent.clear(); }

private:
    void Remember(std::string_view eventPath);
    const Resources& m_resources;
    std::unique_ptr<AudioBackend> m_backend;
    std::string m_music;
    float m_musicVolume = 0.0f;
    bool m_paused = false;
    int m_effectsStarted = 0;
    std::vector<std::string> m_recent;
    std::set<std::string, std::less<>> m_reportedMissing;
};

// Plays nothing; used headless and when no audio device opens.
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    void PlayEffect(const std::filesystem::path&, float) override {}
    void PlayMusic(const std::filesystem::path&, bool, float) override {}
    void StopMusic() override {}
    void SetMusicVolume(float) override {}
    void PauseAll(bool) override {}
};

}  // namespace engine
