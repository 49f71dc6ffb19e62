// The chest claim screen: rewards granted as they are created, the opening animation, claim
// and claim x2.
#include "level/UIChestClaimScreen.h"

#include <cstdio>

#include "ads/AdsManager.h"
#include "board/TextureStoreController.h"
#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "framework/SoundManager.h"
#include "level/UICollectibleItem.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/GameDataFilePath.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
constexpr const char* kTag = "[UIChestClaimScreen] ";
constexpr const char* kItemCoin = "Prefabs/ChestClaim/ItemCoin";
constexpr const char* kItemBooster = "Prefabs/ChestClaim/ItemBooster";
constexpr const char* kItemLife = "Prefabs/ChestClaim/ItemLife";
constexpr const char* kItemTile = "Prefabs/ChestClaim/ItemTile";
constexpr const char* kItemTheme = "Prefabs/ChestClaim/ItemTheme";
constexpr const char* kSprBooster[] = {"Textures/UI/booster_undo", "Textures/UI/booster_shuffle",
                                       "Textures/UI/booster_pop"};
constexpr int kThemeIconCount = 8;

void AddBoosters(ProfileManager& p, BoosterType type, int count) {
    switch (type) {
        case BoosterType::Undo:
            p.SetUndoCount(p.UndoCount() + count);
            break;
        case BoosterType::Shuffle:
            p.SetShuffleCount(p.ShuffleCount() + count);
            break;
        case BoosterType::Pop:
            p.SetPopCount(p.PopCount() + count);
            break;
        case BoosterType::ExtraSlot:
            p.SetExtraSlotCount(p.ExtraSlotCount() + count);
            break;
        case BoosterType::AutoSelect:
            p.SetAutoSelecCount(p.AutoSelecCount() + count);
            break;
    }
}
}  // namespace

BoosterType UIChestClaimScreen::DrawBooster(int r, int undoRatio, int shuffleRatio) {
    if (r < undoRatio) return BoosterType::Undo;
    if (r < undoRatio + shuffleRatio) return BoosterType::Shuffle;
    return BoosterType::Pop;
}

void UIChestClaimScreen::BindButtons() {
    FindParts();
    BindButton("OnButtonClaim", [this] { OnButtonClaim(); });
    BindButton("OnButtonClaimX2", [this] { OnButtonClaimX2(); });
}

void UIChestClaimScreen::FindParts() {
    engine::Node& n = GetNode();
    m_chest = n.FindDeep("Chest");
    if (m_chest) {
        m_chestAnim = m_chest->GetBehaviour<engine::SkeletonAnimation>();
        if (!m_chestAnim) m_chestAnim = &m_chest->AddBehaviour<engine::SkeletonAnimation>("Animations/chest");
    }
    m_groupReward = n.FindDeep("GroupReward");
    m_btnClaim = n.FindDeep("BtnClaim");
    m_btnClaimX2 = n.FindDeep("BtnClaimX2");
    // A tap on the backdrop while the chest opens skips to its buttons (the tap itself
    // presses nothing: the buttons are not there yet).
    if (engine::Node* dim = n.Find("Dim")) {
        engine::PointerReceiver* p = dim->GetPointer() ? dim->GetPointer() : &dim->AddPointer();
        p->onClick = [this](const engine::PointerEvent&) { m_skip = true; };
    }
    m_transItem.clear();
    if (engine::Node* slots = n.FindDeep("Slots"))
        for (const auto& s : slots->Children()) m_transItem.push_back(s.get());
    if (!n.GetBehaviour<TextureStoreController>()) n.AddBehaviour<TextureStoreController>();
}

void UIChestClaimScreen::ClearItems() {
    for (engine::Node* item : m_items) {
        item->SetActive(false);
        item->Destroy();
    }
    m_items.clear();
    m_slot = 0;
    m_themeWin = -1;
    m_coinBonus = 0;
    m_boosterBonusCount = 0;
}

void UIChestClaimScreen::Setup(std::function<void()> onClaim, engine::Vec2 chestPos, bool isChestContent) {
    if (!m_chest) FindParts();
    m_onClaim = std::move(onClaim);
    m_isChestContent = isChestContent;
    if (m_btnClaimX2) m_btnClaimX2->SetActive(false);
    ClearItems();
    if (m_chestAnim) m_chestAnim->SetSkin(isChestContent ? SKIN_CHEST_CONTENT : SKIN_CHEST);
    if (isChestContent)
        CreateChestContentRewards();
    else
        CreateChestRewards();
    if (m_chest) {
        m_chest->SetWorldPosition(chestPos);
        m_chest->scale = {0.5f, 0.5f};
        m_chest->rotation = 0;
    }
    if (m_chestAnim) {
        // Posed at the first frame of the opening, held until the chest arrives.
        m_chestAnim->SetAnimation(OPEN, false);
        m_chestAnim->SetEnabled(false);
    }
    m_skip = false;
    StopAllCoroutines();
    StartCoroutine(OpeningAnimation());
    m_services.profile.SaveLocalUserData(true);
}

UICollectibleItem* UIChestClaimScreen::AddItem(const std::string& templateName) {
    engine::Engine* e = GetEngine();
    if (!e) return nullptr;
    auto made = e->Res().Instantiate(templateName);
    if (!made) {
        engine::Log::Error(std::string(kTag) + "cannot build the reward item " + templateName);
        return nullptr;
    }
    engine::Node* parent = m_groupReward ? m_groupReward : &GetNode();
    engine::Node& item = parent->AddChild(std::move(made));
    if (m_slot < int(m_transItem.size()))
        item.SetWorldPosition(m_transItem[std::size_t(m_slot)]->WorldPosition());
    ++m_slot;
    m_items.push_back(&item);
    return &item.AddBehaviour<UICollectibleItem>();
}

void UIChestClaimScreen::CreateChestRewards() {
    ProfileManager& profile = m_services.profile;
    const ChestGiftDataModel& chest = m_services.game.ChestGiftConfig;
    const bool first = !profile.IsTakeFirstChest();

    m_coinBonus = first ? chest.FirstChestCoin : chest.CoinChestMinium;
    if (UICollectibleItem* item = AddItem(kItemCoin)) item->Setup(std::to_string(m_coinBonus));
    profile.CurrencyCoinEarn(m_coinBonus, "chest", profile.Level());
    BVPlayerPrefsDefine::AddEarned(BVPlayerPrefsDefine::EARNED_COIN, m_coinBonus);

    const int total = chest.UndoRatio + chest.ShuffleRatio + chest.PopRatio;
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    m_boosterBonusType = DrawBooster(r, chest.UndoRatio, chest.ShuffleRatio);
    m_boosterBonusCount = m_boosterBonusType == BoosterType::Undo      ? chest.UndoCount
                          : m_boosterBonusType == BoosterType::Shuffle ? chest.ShuffleCount
                                                                       : chest.PopCount;
    AddBoosters(profile, m_boosterBonusType, m_boosterBonusCount);
    if (UICollectibleItem* item = AddItem(kItemBooster))
        item->Setup("x" + std::to_string(m_boosterBonusCount),
                    kSprBooster[static_cast<int>(m_boosterBonusType)]);

    if (first) {
        if (chest.FirstChestLimitlessLifeDuration > 0) {
            m_services.lives.AddUnimilitedLife(chest.FirstChestLimitlessLifeDuration);
            char buf[32];
            const int s = chest.FirstChestLimitlessLifeDuration;
            std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
            if (UICollectibleItem* item = AddItem(kItemLife)) item->Setup(buf);
        }
        profile.SetIsTakeFirstChest(true);
    }
}

void UIChestClaimScreen::CreateChestContentRewards() {
    ProfileManager& profile = m_services.profile;
    const ChestContentBlockStep* step = m_services.game.GetCurrentChestContent();
    if (!step) {
        engine::Log::Warning(std::string(kTag) + "no collection step to open");
        return;
    }
    const ChestContentBlockStep content = *step;
    if (content.ThemeId > 0) {
        const std::string icon = content.ThemeId <= kThemeIconCount
                                     ? GameDataFilePath::MAINGMAE_THEME_ICON + std::to_string(content.ThemeId)
                                     : std::string(TextureStoreController::DEFAULT_PICTURE);
        if (UICollectibleItem* item = AddItem(kItemTheme)) item->SetupPicture(icon);
        profile.Change(false, [&](UserDataModel& r) { r.ListThemeID.push_back(content.ThemeId); });
        m_themeWin = content.ThemeId;
    }
    const TextureStoreController* store = GetNode().GetBehaviour<TextureStoreController>();
    for (int id : content.ListTile) {
        const std::string pic =
            store ? store->LoadSprite(id) : TextureStoreController::PICTURE_PREFIX + std::to_string(id);
        if (UICollectibleItem* item = AddItem(kItemTile)) item->SetupPicture(pic);
        profile.Change(false, [&](UserDataModel& r) { r.ListTileID.push_back(id); });
    }
    profile.SetCurrentChestContentIndex(profile.CurrentChestContentIndex() + 1);
}

engine::Task UIChestClaimScreen::Beat(double seconds) {
    engine::Engine* e = GetEngine();
    if (!e || m_skip) co_return;
    m_beatEnd = e->Clock().Time() + seconds;
    co_await engine::WaitUntil([this, e] { return m_skip || e->Clock().Time() >= m_beatEnd; });
}

engine::Task UIChestClaimScreen::OpeningAnimation() {
    engine::Engine* e = GetEngine();
    if (!e) co_return;
    if (m_btnClaim) m_btnClaim->SetActive(false);
    if (m_groupReward) m_groupReward->opacity = 0;
    for (engine::Node* item : m_items) {
        item->SetActive(false);
        item->SetWorldPosition({0, 0});
    }
    if (m_chest) {
        engine::Tweens::Move(*e, *m_chest, {0, 0}, TIME_CHEST_IN).SetEase("OutQuad");
        engine::Tweens::Scale(*e, *m_chest, 1.0f, TIME_CHEST_IN).SetEase("OutBack");
    }
    co_await Beat(TIME_CHEST_IN);

    if (m_chestAnim) {
        m_chestAnim->SetEnabled(true);
        m_chestAnim->SetAnimation(OPEN, false);
        const float openTime = m_chestAnim->ClipDuration(OPEN);
        StartCoroutine([](engine::SkeletonAnimation* anim, float t) -> engine::Task {
            co_await engine::Wait(t);
            anim->SetAnimation(OPEN_IDLE, true);
        }(m_chestAnim, openTime));
    }
    co_await Beat(TIME_LID);

    if (m_groupReward) engine::Tweens::Fade(*e, *m_groupReward, 1.0f, 0.25f);
    m_services.sound.PlaySound("event:/SFX/open_chest");
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        engine::Node* item = m_items[i];
        item->SetActive(true);
        item->scale = {0.3f, 0.3f};
        engine::Tweens::Scale(*e, *item, 1.0f, TIME_ITEMS).SetEase("OutBack");
        if (i < m_transItem.size()) {
            const engine::Vec2 to = m_transItem[i]->WorldPosition();
            engine::Tweens::MoveWorld(*e, *item, to, TIME_ITEMS).SetEase("OutQuad");
        }
    }
    co_await Beat(TIME_ITEMS);

    if (!m_isChestContent) {
        if (m_btnClaimX2) m_btnClaimX2->SetActive(true);
        co_await Beat(TIME_BUTTON_STEP);
    }
    if (m_btnClaim) m_btnClaim->SetActive(true);
}

void UIChestClaimScreen::OnButtonClaim() {
    if (m_onClaim) m_onClaim();
    m_onClaim = nullptr;
    const int theme = m_themeWin;
    ClosePopUp(true, false);
    if (theme > 0 && m_services.game.RemoteConfigData().ThemeChangeNewReward)
        m_services.profile.SetCurrentThemeID(theme);
}

void UIChestClaimScreen::OnButtonClaimX2() {
    if (m_isChestContent) return;
    m_services.sound.PlayButtonSound();
    m_services.ads.ShowRewardedAds("chest_x2", [this] {
        if (m_onClaim) m_onClaim();
        m_onClaim = nullptr;
        ProfileManager& profile = m_services.profile;
        AddBoosters(profile, m_boosterBonusType, m_boosterBonusCount);
        profile.CurrencyCoinEarn(m_coinBonus, "chest", profile.Level());
        BVPlayerPrefsDefine::AddEarned(BVPlayerPrefsDefine::EARNED_COIN, m_coinBonus);
        ClosePopUp(true, false);
    });
}

}  // namespace Brivane::Tessly
