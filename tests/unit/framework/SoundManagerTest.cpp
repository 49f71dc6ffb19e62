// Sound switches persist and silence effects; the background music starts once and
// follows the music switch through its volume; pooled emitters grow only when allowed.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/SoundIngameController.h"
#include "framework/SoundManager.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using Brivane::Tessly::SessionFixture;

namespace {
// Counts calls in place of real output. Paths are ignored, so the tests can tell how many effects
// were played but not which ones.
struct RecordingBackend : engine::AudioBackend {
    int effects = 0, musicStarts = 0;
    std::vector<float> volumes;  // start volume, then every change
    const char* Name() const override { return "recording"; }
    void PlayEffect(const std::filesystem::path&, float) override { ++effects; }
    void PlayMusic(const std::filesystem::path&, bool, float v) override {
        ++musicStarts;
        volumes.push_back(v);
    }
    void StopMusic() override {}
    void SetMusicVolume(float v) override { volumes.push_back(v); }
    void PauseAll(bool) override {}
};

class SoundTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        UseRecordingAudio();
    }
    void TearDown() override {
        // Detached before the audio is freed: the sound manager was given a plain pointer, and the
        // session outlives the audio until the base TearDown runs.
        S().Sound().SetAudio(nullptr);
        audio.reset();
        SessionFixture::TearDown();
    }
    // The session's sound plays through a recording backend.
    void UseRecordingAudio() {
        auto b = std::make_unique<RecordingBackend>();
        // The plain pointer is taken before ownership moves into the audio. It is valid only as
        // long as that audio lives, so each new audio has to set it again.
        backend = b.get();
        audio = std::make_unique<engine::Audio>(E().Res(), std::move(b));
    }
    SoundManager& Sound() {
        SoundManager& s = S().Sound();
        // Attached on every call because a restart brings a new session, whose sound manager has
        // not been given this audio. Tests should reach the manager through here.
        s.SetAudio(audio.get());
        return s;
    }
    // A new process over the same data folder.
    void Restart() {
        // Same order as in TearDown: detach, free, then replace the session. The new backend
        // starts with all its counts at zero.
        S().Sound().SetAudio(nullptr);
        audio.reset();
        RestartSession();
        UseRecordingAudio();
    }

    RecordingBackend* backend = nullptr;
    std::unique_ptr<engine::Audio> audio;
};
}  // namespace

TEST_F(SoundTest, SoundSwitchSilencesEffectsButNotForcedOnesAndPersists) {
    EXPECT_TRUE(Sound().IsSoundOn());
    Sound().PlayButtonSound();
    EXPECT_EQ(backend->effects, 1);

    // The return value is the new state, stored as 0 or 1. Reading with a default of -1 tells a
    // stored 0 from a key that was never written.
    EXPECT_FALSE(Sound().ChangeSoundSetting());
    EXPECT_EQ(S().Prefs().GetInt("sound_status", -1), 0);
    Sound().PlayButtonSound();
    Sound().PlaySound(SoundManager::ITEM_CLICK);
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    // None of the three calls above adds to the count: with the switch off, button sounds, plain
    // sounds and held instances are all silent.
    EXPECT_EQ(backend->effects, 1);
    // The second argument forces the effect past the switch.
    Sound().PlaySound(SoundManager::ITEM_CLICK, true);
    EXPECT_EQ(backend->effects, 2);

    Restart();
    EXPECT_FALSE(Sound().IsSoundOn());
    EXPECT_TRUE(Sound().ChangeSoundSetting());
    EXPECT_EQ(S().Prefs().GetInt("sound_status", -1), 1);
}

TEST_F(SoundTest, MusicOffAtStartRisesWithoutRestartingAndStartsOnce) {
    // Stored before the music is loaded, so the track starts while the switch is off. It does
    // start, at volume 0, which lets a later toggle raise it without a restart.
    S().Prefs().SetInt("music_status", 0);
    Sound().LoadMusicBG();
    ASSERT_EQ(backend->musicStarts, 1);
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.0f);

    EXPECT_TRUE(Sound().ChangeMusicSetting());
    // Turning the switch on moves the volume from 0 to 0.6. The start count checked further down
    // stays at 1, so the toggles worked on the running track.
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.6f);
    EXPECT_EQ(S().Prefs().GetInt("music_status", -1), 1);
    EXPECT_FALSE(Sound().ChangeMusicSetting());
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.0f);

    Sound().LoadMusicBG();  // back on the home screen
    EXPECT_EQ(backend->musicStarts, 1);
    EXPECT_FALSE(Sound().IsMuiscOn);

    Restart();
    EXPECT_FALSE(Sound().IsMuiscOn);  // a toggle before the music starts flips the stored value
    EXPECT_TRUE(Sound().ChangeMusicSetting());
    EXPECT_EQ(S().Prefs().GetInt("music_status", -1), 1);
}

TEST_F(SoundTest, InstancesAreHeldPerPathUntilStopped) {
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    // The second call plays again although an instance is already held for that path. One
    // StopSound is still enough to let go of the path.
    EXPECT_EQ(backend->effects, 2);
    EXPECT_TRUE(Sound().HasSoundInstance(SoundManager::LUCKYBOARD_ROLL));
    Sound().StopSound(SoundManager::LUCKYBOARD_ROLL);
    EXPECT_FALSE(Sound().HasSoundInstance(SoundManager::LUCKYBOARD_ROLL));
    Sound().StopSound(SoundManager::GAME_WIN);  // nothing held: nothing happens
}

TEST_F(SoundTest, EmitterPoolGrowsOnlyWhenAllowedAndFreesAfterTheClip) {
    // Called for its side effect: it attaches the recording audio before the pool is given the
    // sound manager.
    Sound();
    E().Scenes().Register(0, "S", [](engine::Node&) {});
    E().Scenes().LoadScene(0);
    E().Step(0);
    // Each entry is a clip, its number of emitters and whether more may be added. The first two
    // entries give 2 + 2 = 4 child nodes; the third adds none.
    auto& pool = E().SceneRoot()->CreateChild("Sounds").AddBehaviour<SoundIngameController>(
        Sound(), std::vector<SoundIngameData>{{std::string(SoundManager::ITEM_TAKE), 2, false},
                                              {std::string(SoundManager::ITEM_CLICK), 2, true},
                                              {"", 3, true}});
    EXPECT_EQ(pool.GetNode().ChildCount(), 4u);
    EXPECT_EQ(pool.GetNode().Child(0).Name(), "Sfx");

    // Returns the index of the emitter used, counted per clip, or -1 when no emitter is free or
    // the clip is not in the pool. The first clip stops at two, while the second grows to a third
    // emitter, index 2.
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 0);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), -1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 0);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 2);
    EXPECT_EQ(pool.PlaySound(SoundManager::GAME_WIN), -1);

    EXPECT_TRUE(pool.StopSound(SoundManager::ITEM_TAKE, 1, false));
    // Index 2 lies past the two emitters of this clip, so nothing is stopped and the result is
    // false.
    EXPECT_FALSE(pool.StopSound(SoundManager::ITEM_TAKE, 2, false));
    EXPECT_FALSE(pool.StopSound(SoundManager::GAME_WIN, 0, true));
    // Emitter 0 is still busy, so the one just stopped is used again.
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 1);

    E().Advance(5.0);  // every clip has ended
    EXPECT_FALSE(pool.IsPlaying(SoundManager::ITEM_TAKE, 0));
    // With both emitters free the lowest index is taken.
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 0);
    EXPECT_TRUE(pool.StopSound(SoundManager::ITEM_CLICK, 0, true));
    EXPECT_FALSE(pool.IsPlaying(SoundManager::ITEM_CLICK, 2));
}
