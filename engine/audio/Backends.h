// Audio backends: SDL_mixer when a device opens, otherwise the null backend.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// nullptr with *error set when no audio device can be opened.
std::unique_ptr<AudioBackend> CreateMixerBackend(std::string* error);

}  // namespace engine
