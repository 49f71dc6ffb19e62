// The SDL_mixer audio backend: effects as cached chunks on free channels, one music
// stream at a time. Volumes 0..1 become SDL_mixer's 0..128.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/Backends.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Plays effects and music from file paths, loading each file on first use and keeping its handle
// until the backend is destroyed. CreateMixerBackend calls Open once and hands the object out only
// if the device opened. A play call then gets the cached handle from Chunk or Music and starts it
// at a volume converted here: 0.3 * 128 is 38.4 and becomes 38.
int MixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
  public:
    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        // Set before the device is tried: if Mix_OpenAudio fails, the destructor still releases
        // the subsystem but does not close a mixer that was not opened.
        m_subsystem = true;
        // A buffer of 1024 frames at 44100 Hz holds about 23 ms of sound.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            if (error) *error = Mix_GetError();
            return false;
        }
        m_open = true;
        Mix_AllocateChannels(16);
        return true;
    }

    // Playback stops before the chunks it reads are freed, and the handles are freed before
    // Mix_CloseAudio shuts down the mixer they belong to.
    ~MixerBackend() override {
        if (m_open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        for (auto& [file, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        for (auto& [file, music] : m_music)
            if (music) Mix_FreeMusic(music);
        if (m_open) Mix_CloseAudio();
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "sdl_mixer"; }

    void PlayEffect(const std::filesystem::path& file, float volume) override {
        Mix_Chunk* chunk = Chunk(file);
        if (!chunk) return;
        // -1 asks for a free channel; with all 16 busy the call returns -1 and the effect is
        // dropped.
        int channel = Mix_PlayChannel(-1, chunk, 0);
        // The level stays with the channel, so without this an effect would inherit that of the
        // last one played there.
        if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
    }

    void PlayMusic(const std::filesystem::path& file, bool loop, float volume) override {
        Mix_Music* music = Music(file);
        if (!music) return;
        Mix_VolumeMusic(MixVolume(volume));
        if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
            Log::Warning("music " + file.string() + ": " + Mix_GetError());
    }

    void StopMusic() override { Mix_HaltMusic(); }
    void SetMusicVolume(float volume) override { Mix_VolumeMusic(MixVolume(volume)); }

    void PauseAll(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

  private:
    // A file that fails to decode is remembered as null, reported once.
    Mix_Chunk* Chunk(const std::filesystem::path& file) {
        auto it = m_chunks.find(file.string());
        if (it != m_chunks.end()) return it->second;
        // The stream is closed here rather than by the mixer, which forgets to close it
        // when a file does not decode.
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!chunk) Log::Warning("sound " + file.string() + " cannot be decoded: " + Mix_GetError());
        m_chunks[file.string()] = chunk;
        return chunk;
    }

    // Caches by path as Chunk does, null results included, so a bad file is not opened again on
    // later calls.
    Mix_Music* Music(const std::filesystem::path& file) {
        auto it = m_music.find(file.string());
        if (it != m_music.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(file.string().c_str());
        if (!music) Log::Warning("music " + file.string() + " cannot be decoded: " + Mix_GetError());
        m_music[file.string()] = music;
        return music;
    }

    bool m_subsystem = false;
    bool m_open = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<std::string, Mix_Music*> m_music;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateMixerBackend(std::string* error) {
    auto backend = std::make_unique<MixerBackend>();
    // On failure the partly opened backend is destroyed here, and its destructor undoes what Open
    // managed.
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace engine
