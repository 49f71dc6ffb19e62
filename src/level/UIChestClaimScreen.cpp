// The chest claim screen: rewards granted as they are created, the opening animation, claim
// and claim x2.
#include "level/UIChestClaimScreen.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdsManager.h"
#include "board/TextureStoreController.h"
#include "engine/EngineCore.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "framework/SoundManager.h"
#include "level/UICollectibleItem.h"
#include "profile/GameDataFilePath.h"

namespace Brivane::Tessly {

namespace {
// Turns a chest's contents into item nodes, plays the opening and then offers the claim buttons.
// ShowChest and ShowCollection take the same path: Open resets the screen and stores the callback,
// the items are built, and OpeningAnimation brings them out. Items and slots are paired by index,
// so creation order decides where a reward lands. The profile is not touched here; what a claim
// does lies in the callbacks, which are dropped once run.
constexpr const char* kTag = "[UIChestClaimScreen] ";
constexpr const char* kItemCoin = "Prefabs/ChestClaim/ItemCoin";
constexpr const char* kItemBooster = "Prefabs/ChestClaim/ItemBooster";
constexpr const char* kItemLife = "Prefabs/ChestClaim/ItemLife";
constexpr const char* kItemTile = "Prefabs/ChestClaim/ItemTile";
constexpr const char* kItemTheme = "Prefabs/ChestClaim/ItemTheme";
// Indexed by the booster's numeric value, which CreateChestRewards clamps to 0..2; a new picture
// needs that clamp widened too.
constexpr const char* kSprBooster[] = {"Textures/UI/booster_undo", "Textures/UI/booster_shuffle",
                                       "Textures/UI/booster_pop"};
// Theme ids 1 to 8 have an icon of their own; a higher id gets the default picture.
constexpr int kThemeIconCount = 8;

}  // namespace

void UIChestClaimScreen::BindButtons() {
    FindParts();
    BindButton("OnButtonClaim", [this] { OnButtonClaim(); });
    BindButton("OnButtonClaimX2", [this] { OnButtonClaimX2(); });
}

// May run more than once: Open calls it again while no chest node is known. Existing behaviours
// are therefore reused and the slot list is rebuilt.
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
        // Sets a flag and nothing else. Beat reads it, and Open clears it for the next opening.
        p->onClick = [this](const engine::PointerEvent&) { m_skip = true; };
    }
    m_transItem.clear();
    if (engine::Node* slots = n.FindDeep("Slots"))
        for (const auto& s : slots->Children()) m_transItem.push_back(s.get());
    // CreateChestContentRewards looks this behaviour up to turn tile ids into pictures.
    if (!n.GetBehaviour<TextureStoreController>()) n.AddBehaviour<TextureStoreController>();
}

// Resets what the getters report about the last opening. The booster type keeps its old value, so
// it means something only while the count is above zero; a theme of -1 stands for none.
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

// The order matters. Open clears m_onTwice, so it is set afterwards; the items must exist before
// the animation starts, because its first step hides them; and coroutines of an earlier opening
// are stopped before the new one begins, or the two would drive the same nodes.
void UIChestClaimScreen::ShowChest(const ChestReward& chest, std::function<void()> onClaim,
                                   std::function<void()> onTwice, engine::Vec2 chestPos) {
    Open(std::move(onClaim), chestPos, false);
    m_onTwice = std::move(onTwice);
    CreateChestRewards(chest);
    StopAllCoroutines();
    StartCoroutine(OpeningAnimation());
}

void UIChestClaimScreen::ShowCollection(const CollectionReward& collection, std::function<void()> onClaim,
                                        engine::Vec2 chestPos) {
    Open(std::move(onClaim), chestPos, true);
    CreateChestContentRewards(collection);
    StopAllCoroutines();
    StartCoroutine(OpeningAnimation());
}

// Brings the screen back to its starting state for both kinds of chest. Claim x2 is hidden here
// and Claim at the start of OpeningAnimation.
void UIChestClaimScreen::Open(std::function<void()> onClaim, engine::Vec2 chestPos, bool isChestContent) {
    if (!m_chest) FindParts();
    m_onClaim = std::move(onClaim);
    m_onTwice = nullptr;
    m_isChestContent = isChestContent;
    if (m_btnClaimX2) m_btnClaimX2->SetActive(false);
    ClearItems();
    if (m_chestAnim) m_chestAnim->SetSkin(isChestContent ? SKIN_CHEST_CONTENT : SKIN_CHEST);
    if (m_chest) {
        m_chest->SetWorldPosition(chestPos);
        // Half size at the start; OpeningAnimation grows the chest to full size while it flies in.
        m_chest->scale = {0.5f, 0.5f};
        m_chest->rotation = 0;
    }
    if (m_chestAnim) {
        // Posed at the first frame of the opening, held until the chest arrives.
        m_chestAnim->SetAnimation(OPEN, false);
        m_chestAnim->SetEnabled(false);
    }
    m_skip = false;
}

// The parent node owns the new item, while m_items keeps a plain pointer that ClearItems drops.
// Returns null without an engine or when the prefab cannot be built; such an item takes no slot,
// so the next one moves up into its place.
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

void UIChestClaimScreen::CreateChestRewards(const ChestReward& chest) {
    m_coinBonus = chest.Coins;
    if (UICollectibleItem* item = AddItem(kItemCoin)) item->Setup(std::to_string(m_coinBonus));
    m_boosterBonusType = chest.Booster;
    m_boosterBonusCount = chest.BoosterCount;
    // Limits the picture index only; the stored type stays as given. A value of 4, for example,
    // shows the third picture.
    const int sprite = std::clamp(static_cast<int>(m_boosterBonusType), 0, 2);
    if (UICollectibleItem* item = AddItem(kItemBooster))
        item->Setup("x" + std::to_string(m_boosterBonusCount), kSprBooster[sprite]);
    if (chest.First && chest.LimitlessLifeSeconds > 0) {
        char buf[32];
        const int s = chest.LimitlessLifeSeconds;
        // Minutes are not carried into hours: 900 seconds give "15:00" and 5400 give "90:00".
        std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
        if (UICollectibleItem* item = AddItem(kItemLife)) item->Setup(buf);
    }
}

void UIChestClaimScreen::CreateChestContentRewards(const CollectionReward& content) {
    if (content.ThemeId > 0) {
        const std::string icon = content.ThemeId <= kThemeIconCount
                                     ? GameDataFilePath::MAINGMAE_THEME_ICON + std::to_string(content.ThemeId)
                                     : std::string(TextureStoreController::DEFAULT_PICTURE);
        if (UICollectibleItem* item = AddItem(kItemTheme)) item->SetupPicture(icon);
        // Recorded even if the item could not be built, so ThemeWon still reports the theme.
        m_themeWin = content.ThemeId;
    }
    const TextureStoreController* store = GetNode().GetBehaviour<TextureStoreController>();
    for (int id : content.Tiles) {
        const std::string pic =
            store ? store->LoadSprite(id) : TextureStoreController::PICTURE_PREFIX + std::to_string(id);
        if (UICollectibleItem* item = AddItem(kItemTile)) item->SetupPicture(pic);
    }
}

// One tap ends the running beat and makes the later ones return at once. m_beatEnd is a single
// field, so two beats must not run side by side.
engine::Task UIChestClaimScreen::Beat(double seconds) {
    engine::Engine* e = GetEngine();
    if (!e || m_skip) co_return;
    m_beatEnd = e->Clock().Time() + seconds;
    co_await engine::WaitUntil([this, e] { return m_skip || e->Clock().Time() >= m_beatEnd; });
}

// Beats for the reward chest add up to 0.35 + 0.5 + 0.3 + 0.15 = 1.3 s, with Claim x2 appearing at
// 1.15 s; the collection chest skips the last beat and shows Claim at 1.15 s. A skip shortens the
// waits, not the tweens, which run on to their end.
engine::Task UIChestClaimScreen::OpeningAnimation() {
    engine::Engine* e = GetEngine();
    if (!e) co_return;
    if (m_btnClaim) m_btnClaim->SetActive(false);
    if (m_groupReward) m_groupReward->opacity = 0;
    for (engine::Node* item : m_items) {
        item->SetActive(false);
        // The rewards start from the middle, where the chest arrives, and spread out from there.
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
        // The lambda captures nothing and takes its values as parameters: those are copied into
        // the coroutine, whereas captures would be lost with the temporary lambda during the wait.
        // It uses Wait, not Beat, so a skip does not cut the clip short.
        StartCoroutine([](engine::SkeletonAnimation* anim, float t) -> engine::Task {
            co_await engine::Wait(t);
            anim->SetAnimation(OPEN_IDLE, true);
        }(m_chestAnim, openTime));
    }
    co_await Beat(TIME_LID);

    if (m_groupReward) engine::Tweens::Fade(*e, *m_groupReward, 1.0f, 0.25f);
    m_sound.PlaySound("event:/SFX/open_chest");
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        engine::Node* item = m_items[i];
        item->SetActive(true);
        item->scale = {0.3f, 0.3f};
        engine::Tweens::Scale(*e, *item, 1.0f, TIME_ITEMS).SetEase("OutBack");
        // An item beyond the last slot has no target and stays in the middle.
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

// Clearing the callback keeps a second press from running it again.
void UIChestClaimScreen::OnButtonClaim() {
    if (m_onClaim) m_onClaim();
    m_onClaim = nullptr;
    ClosePopUp(true, false);
}

void UIChestClaimScreen::OnButtonClaimX2() {
    if (m_isChestContent) return;
    m_sound.PlayButtonSound();
    // The extra grant runs before the ordinary claim callback, and the screen closes after both.
    // Until this callback runs, the screen stays open with Claim still usable.
    m_ads.ShowRewardedAds("chest_x2", [this] {
        if (m_onTwice) m_onTwice();
        m_onTwice = nullptr;
        if (m_onClaim) m_onClaim();
        m_onClaim = nullptr;
        ClosePopUp(true, false);
    });
}

}  // namespace Brivane::Tessly
