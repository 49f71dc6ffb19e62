// Event-path audio over a file-playing backend.
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace engine {

// Turns event paths into sound files and hands them to a backend, using the null one when none is
// given, so m_backend needs no check later. Both play calls look the file up first, and a failed
// lookup changes only the set of reported paths. The music's name, volume and pause flag are also
// kept here, which lets IsMusicAudible answer without the backend.
Audio::Audio(const Resources& resources, std::unique_ptr<AudioBackend> backend)
    : m_resources(resources), m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() = default;

std::string Audio::ResourcePathOf(std::string_view eventPath) {
    constexpr std::string_view prefix = "event:/";
    if (eventPath.substr(0, prefix.size()) != prefix || eventPath.size() == prefix.size()) return {};
    return "Sounds/" + std::string(eventPath.substr(prefix.size()));
}

void Audio::Remember(std::string_view eventPath) {
    m_recent.emplace_back(eventPath);
    // Keeps the newest 64 paths; the 65th pushes out the oldest.
    if (m_recent.size() > 64) m_recent.erase(m_recent.begin());
}

bool Audio::PlayOneShot(std::string_view eventPath, float volume) {
    auto file = m_resources.SoundPath(ResourcePathOf(eventPath));
    if (!file) {
        // The set is shared with PlayMusic, so a missing path is logged once whichever call meets
        // it first.
        if (m_reportedMissing.insert(std::string(eventPath)).second)
            Log::Warning("no sound for " + std::string(eventPath));
        return false;
    }
    Remember(eventPath);
    ++m_effectsStarted;
    m_backend->PlayEffect(*file, volume);
    return true;
}

bool Audio::PlayMusic(std::string_view eventPath, bool loop, float volume) {
    auto file = m_resources.SoundPath(ResourcePathOf(eventPath));
    if (!file) {
        if (m_reportedMissing.insert(std::string(eventPath)).second)
            Log::Warning("no music for " + std::string(eventPath));
        return false;
    }
    // Reached only when a file was found, so a failed call leaves the current music and its volume
    // alone.
    m_music = std::string(eventPath);
    m_musicVolume = volume;
    Remember(eventPath);
    m_backend->PlayMusic(*file, loop, volume);
    return true;
}

void Audio::StopMusic() {
    m_music.clear();
    m_backend->StopMusic();
}

void Audio::SetMusicVolume(float volume) {
    m_musicVolume = volume;
    m_backend->SetMusicVolume(volume);
}

void Audio::PauseAll(bool paused) {
    // The flag outlasts a change of music: a track started while paused does not count as audible
    // until PauseAll(false).
    m_paused = paused;
    m_backend->PauseAll(paused);
}

}  // namespace engine
