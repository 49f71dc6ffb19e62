// A small pool of sound emitters for effects that may overlap (one child "Sfx" each),
// set up from the screen's list of pooled effects when the component is created.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

class SoundManager;

struct SoundIngameData {
    std::string Event;
    int NumberPreload = 0;
    bool AllowInstantiateMore = true;
};

class SoundIngameController : public engine::Behaviour {
  public:
    static constexpr std::string_view SFX_NAME = "Sfx";

    explicit SoundIngameController(SoundManager& sound, std::vector<SoundIngameData> listSound = {})
        : m_sound(sound), m_listSound(std::move(listSound)) {}

    void Awake() override;

    // The emitter's index, or -1 when the path has no pool or the pool is busy and may not grow.
    int PlaySound(std::string_view eventPath);
    bool StopSound(std::string_view eventPath, int id, bool stopAll);

    int EmitterCount(std::string_view eventPath) const;
    bool IsPlaying(std::string_view eventPath, int id) const;

  private:
    struct Emitter {
        engine::Node* node = nullptr;
        double playingUntil = -1;  // game time
    };
    double Now() const;
    double ClipLength(const std::string& eventPath);
    Emitter MakeEmitter();

    SoundManager& m_sound;
    std::vector<SoundIngameData> m_listSound;
    std::map<std::string, std::vector<Emitter>, std::less<>> m_dictEventEmitter;
    std::map<std::string, bool, std::less<>> m_dicAllowInstantiateMore;
    std::map<std::string, double, std::less<>> m_clipLength;
};

// Length in seconds of an Ogg Vorbis or WAV file; `fallback` when it cannot be read.
double SoundFileLength(const std::string& file, double fallback);

}  // namespace Brivane
