// Sound switches persist and silence effects; the background music starts once and
// follows the music switch through its volume; pooled emitters grow only when allowed.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/GameServices.h"
#include "framework/SoundIngameController.h"
#include "framework/SoundManager.h"
#include "support/SessionFixture.h"

using namespace Brivane;

namespace {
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

class SoundTest : public ::testing::Test {
  protected:
    SoundTest() : engine(Options()) {
        dir =
            std::filesystem::temp_directory_path() /
            ("tessly-sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        session = std::make_unique<Tessly::Session>(engine, Tessly::TestSessionOptions(dir));
        auto b = std::make_unique<RecordingBackend>();
        backend = b.get();
        audio = std::make_unique<engine::Audio>(engine.Res(), std::move(b));
    }
    ~SoundTest() override {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.headless = true;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        return o;
    }
    SoundManager& Sound() {
        SoundManager& s = SoundManager::Instance();
        s.SetAudio(audio.get());
        return s;
    }
    // A new process over the same data folder.
    void Restart() {
        session.reset();
        session = std::make_unique<Tessly::Session>(engine, Tessly::TestSessionOptions(dir));
    }

    engine::Engine engine;
    std::filesystem::path dir;
    std::unique_ptr<Tessly::Session> session;
    RecordingBackend* backend = nullptr;
    std::unique_ptr<engine::Audio> audio;
};
}  // namespace

TEST_F(SoundTest, SoundSwitchSilencesEffectsButNotForcedOnesAndPersists) {
    EXPECT_TRUE(Sound().IsSoundOn());
    Sound().PlayButtonSound();
    EXPECT_EQ(backend->effects, 1);

    EXPECT_FALSE(Sound().ChangeSoundSetting());
    EXPECT_EQ(GameServices::Prefs().GetInt("sound_status", -1), 0);
    Sound().PlayButtonSound();
    Sound().PlaySound(SoundManager::ITEM_CLICK);
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    EXPECT_EQ(backend->effects, 1);
    Sound().PlaySound(SoundManager::ITEM_CLICK, true);
    EXPECT_EQ(backend->effects, 2);

    Restart();
    EXPECT_FALSE(Sound().IsSoundOn());
    EXPECT_TRUE(Sound().ChangeSoundSetting());
    EXPECT_EQ(GameServices::Prefs().GetInt("sound_status", -1), 1);
}

TEST_F(SoundTest, MusicOffAtStartRisesWithoutRestartingAndStartsOnce) {
    GameServices::Prefs().SetInt("music_status", 0);
    Sound().LoadMusicBG();
    ASSERT_EQ(backend->musicStarts, 1);
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.0f);

    EXPECT_TRUE(Sound().ChangeMusicSetting());
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.6f);
    EXPECT_EQ(GameServices::Prefs().GetInt("music_status", -1), 1);
    EXPECT_FALSE(Sound().ChangeMusicSetting());
    EXPECT_FLOAT_EQ(backend->volumes.back(), 0.0f);

    Sound().LoadMusicBG();  // back on the home screen
    EXPECT_EQ(backend->musicStarts, 1);
    EXPECT_FALSE(Sound().IsMuiscOn);

    Restart();
    EXPECT_FALSE(Sound().IsMuiscOn);  // a toggle before the music starts flips the stored value
    EXPECT_TRUE(Sound().ChangeMusicSetting());
    EXPECT_EQ(GameServices::Prefs().GetInt("music_status", -1), 1);
}

TEST_F(SoundTest, InstancesAreHeldPerPathUntilStopped) {
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    Sound().PlaySoundInstance(SoundManager::LUCKYBOARD_ROLL);
    EXPECT_EQ(backend->effects, 2);
    EXPECT_TRUE(Sound().HasSoundInstance(SoundManager::LUCKYBOARD_ROLL));
    Sound().StopSound(SoundManager::LUCKYBOARD_ROLL);
    EXPECT_FALSE(Sound().HasSoundInstance(SoundManager::LUCKYBOARD_ROLL));
    Sound().StopSound(SoundManager::GAME_WIN);  // nothing held: nothing happens
}

TEST_F(SoundTest, EmitterPoolGrowsOnlyWhenAllowedAndFreesAfterTheClip) {
    Sound();
    engine.Scenes().Register(0, "S", [](engine::Node&) {});
    engine.Scenes().LoadScene(0);
    engine.Step(0);
    auto& pool = engine.SceneRoot()->CreateChild("Sounds").AddBehaviour<SoundIngameController>(
        std::vector<SoundIngameData>{{std::string(SoundManager::ITEM_TAKE), 2, false},
                                     {std::string(SoundManager::ITEM_CLICK), 2, true},
                                     {"", 3, true}});
    EXPECT_EQ(pool.GetNode().ChildCount(), 4u);
    EXPECT_EQ(pool.GetNode().Child(0).Name(), "Sfx");

    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 0);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), -1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 0);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 1);
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_CLICK), 2);
    EXPECT_EQ(pool.PlaySound(SoundManager::GAME_WIN), -1);

    EXPECT_TRUE(pool.StopSound(SoundManager::ITEM_TAKE, 1, false));
    EXPECT_FALSE(pool.StopSound(SoundManager::ITEM_TAKE, 2, false));
    EXPECT_FALSE(pool.StopSound(SoundManager::GAME_WIN, 0, true));
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 1);

    engine.Advance(5.0);  // every clip has ended
    EXPECT_FALSE(pool.IsPlaying(SoundManager::ITEM_TAKE, 0));
    EXPECT_EQ(pool.PlaySound(SoundManager::ITEM_TAKE), 0);
    EXPECT_TRUE(pool.StopSound(SoundManager::ITEM_CLICK, 0, true));
    EXPECT_FALSE(pool.IsPlaying(SoundManager::ITEM_CLICK, 2));
}
