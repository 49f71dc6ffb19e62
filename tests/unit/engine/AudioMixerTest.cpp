// The SDL_mixer backend: opens on the dummy device, plays what decodes and shrugs off
// what does not, and reports a device that cannot open instead of pretending.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/Backends.h"

using namespace engine;

namespace {

void WriteWav(const std::filesystem::path& file, float seconds) {
    const int rate = 44100;
    std::vector<int16_t> samples(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    uint32_t bytes = uint32_t(samples.size() * 2);
    o.write("RIFF", 4), u32(o, 36 + bytes), o.write("WAVEfmt ", 8), u32(o, 16), u16(o, 1), u16(o, 1);
    u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16), o.write("data", 4), u32(o, bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class AudioMixer : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("tessly_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        SDL_Quit();  // what the engine does at exit; frees SDL's own bookkeeping
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(AudioMixer, PlaysOnTheDummyDeviceAndIgnoresBadFiles) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteWav(m_dir / "pop.wav", 0.05f);
    WriteWav(m_dir / "loop.wav", 0.5f);
    std::ofstream(m_dir / "broken.ogg") << "not a sound";
    std::string error;
    auto mixer = CreateMixerBackend(&error);
    ASSERT_NE(mixer, nullptr) << error;
    for (int i = 0; i < 20; ++i) mixer->PlayEffect(m_dir / "pop.wav", 0.5f);  // more than the channels
    mixer->PlayEffect(m_dir / "broken.ogg", 1.0f);
    mixer->PlayEffect(m_dir / "missing.wav", 1.0f);
    mixer->PlayMusic(m_dir / "loop.wav", true, 2.0f);  // clamped
    mixer->SetMusicVolume(-1);
    mixer->PauseAll(true);
    mixer->PauseAll(false);
    mixer->PlayMusic(m_dir / "broken.ogg", true, 1.0f);
    mixer->StopMusic();
    mixer.reset();
    // The device can be opened again after the backend is gone.
    auto again = CreateMixerBackend(&error);
    EXPECT_NE(again, nullptr) << error;
}

TEST_F(AudioMixer, NoDeviceGivesNullAndTheReason) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::string error;
    EXPECT_EQ(CreateMixerBackend(&error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
