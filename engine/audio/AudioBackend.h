// Plays sound files. The game addresses sounds by event path through Audio (Audio.h);
// backends only play files: SDL_mixer, or a null backend that records what it was asked.
#pragma once
#include <filesystem>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual void PlayEffect(const std::filesystem::path& file, float volume) = 0;
    virtual void PlayMusic(const std::filesystem::path& file, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void PauseAll(bool paused) = 0;
};

}  // namespace engine
