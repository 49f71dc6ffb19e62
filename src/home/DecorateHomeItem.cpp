// One item of a decorate map.
#include "home/DecorateHomeItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

// Animates one map item, from finding its parts by node name to its idle clip and upgrade pop.
// AttachAll gives matching nodes the behaviour, and Prepare then records the child nodes and the
// picture's rest pose. SetUp shows a level at once, while PlayUpgrade is a coroutine that reaches
// the same end state through timed tweens. Both paths use ShowPicture for the look and PlayClip
// for the looping motion, and all motion starts from and returns to the recorded rest pose.
int DecorateHomeItem::IdFromName(const std::string& name) {
    constexpr std::string_view prefix = "Item_";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int id = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        // Builds the number digit by digit: "Item_12" gives 1, then 1 * 10 + 2 = 12, while
        // "Item_1a" has already left with -1.
        id = id * 10 + (name[i] - '0');
    }
    return id;
}

void DecorateHomeItem::AttachAll(engine::Node& map, SoundManager& sound) {
    // A node that already has the behaviour is skipped, so a second pass over the same map adds no
    // duplicates.
    if (IdFromName(map.Name()) >= 0 && !map.GetBehaviour<DecorateHomeItem>())
        map.AddBehaviour<DecorateHomeItem>(sound);
    for (const auto& child : map.Children()) AttachAll(*child, sound);
}

void DecorateHomeItem::Awake() {
    Prepare();
}

void DecorateHomeItem::Prepare() {
    if (m_hasParts) return;
    m_hasParts = true;
    engine::Node& n = GetNode();
    ID = IdFromName(n.Name());
    m_transAnim = n.Find("Anim");
    m_fxUpgrade = n.Find("FxUpgrade");
    m_posButtonUpgrade = n.Find("PosButton");
    m_empty = n.Find("Empty");
    if (m_transAnim) {
        // The rest pose is taken only on the first call, before this class has started any tween.
        // Taken later, it could catch the picture in the middle of a clip and make that the new
        // rest pose.
        m_startScale = m_transAnim->scale;
        m_restPos = m_transAnim->position;
    }
    if (m_fxUpgrade) m_fxUpgrade->SetActive(false);
}

void DecorateHomeItem::SetUp(const DecorateItemData* data, int level) {
    Prepare();
    ItemData = data;
    LevelUnlocked = level;
    ShowLevel(level);
}

void DecorateHomeItem::ShowLevel(int level) {
    // A true result means ItemData is set and has an entry for this level, so the chained
    // dereference needs no check of its own.
    if (ShowPicture(level)) PlayClip(ItemData->LevelData(level)->AnimationName);
}

bool DecorateHomeItem::ShowPicture(int level) {
    Prepare();
    if (!m_transAnim) return false;
    const DecorateItemLevelData* d = ItemData ? ItemData->LevelData(level) : nullptr;
    // The empty spot needs item data as well as a level of 0 or less; an item without data shows
    // neither spot nor picture.
    if (m_empty) m_empty->SetActive(ItemData && level <= 0);
    if (!d) {
        m_transAnim->SetActive(false);
        return false;
    }
    m_transAnim->SetActive(true);
    if (engine::Image* img = m_transAnim->GetImage()) {
        img->texture = d->StaticImage;
        img->preserveAspect = true;
    }
    return true;
}

void DecorateHomeItem::PlayClip(const std::string& name) {
    engine::Engine* e = GetEngine();
    if (!e || !m_transAnim) return;
    engine::Node& a = *m_transAnim;
    // The clips loop without end, so the old one must be stopped before the pose is reset. An
    // unknown name leaves the picture still at rest.
    e->Tweens().Kill(&a);
    a.rotation = 0;
    a.position = m_restPos;
    a.scale = m_startScale;
    if (name == "sway") {
        // Starting at -2.5 and turning to 2.5 makes the back-and-forth loop swing evenly around
        // upright.
        a.rotation = -2.5f;
        engine::Tweens::Rotate(*e, a, 2.5f, 1.6f).SetEase("InOutSine").SetLoops(-1, engine::LoopType::Yoyo);
    } else if (name == "bob") {
        engine::Tweens::Move(*e, a, m_restPos + engine::Vec2{0, 10}, 1.3f)
            .SetEase("InOutSine")
            .SetLoops(-1, engine::LoopType::Yoyo);
    } else if (name == "pulse") {
        engine::Tweens::Scale(*e, a, m_startScale * 1.04f, 1.1f)
            .SetEase("InOutSine")
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

int DecorateHomeItem::SparklesShown() const {
    int shown = 0;
    for (const engine::Node* s : m_sparkles) shown += s->ActiveSelf() ? 1 : 0;
    return shown;
}

void DecorateHomeItem::Sparkle(engine::Engine& e) {
    engine::Node& n = GetNode();
    const float size = std::max(n.size.x, n.size.y);
    // The glint nodes are made on the first burst and reused by later ones.
    if (m_sparkles.empty())
        for (int k = 0; k < kSparkles; ++k) {
            engine::Node& s = n.CreateChild("Sparkle_" + std::to_string(k));
            engine::Image& img = s.AddImage();
            img.texture = "Textures/Home/sparkle";
            img.raycastTarget = false;
            m_sparkles.push_back(&s);
        }
    // Glints fly out from the item's middle in a ring, turning, and fade at the end.
    for (int k = 0; k < kSparkles; ++k) {
        engine::Node& s = *m_sparkles[std::size_t(k)];
        // Tweens left from an earlier burst are stopped first; otherwise an old fade could dim and
        // hide a glint that has just been restarted.
        e.Tweens().Kill(&s);
        // Ten glints stand 36 degrees apart, with the whole ring turned by 0.3 radians. For an
        // item whose longer side is 100, even ones fly 75 and odd ones 55, which gives two rings.
        const float angle = float(k) * 6.2831853f / float(kSparkles) + 0.3f;
        const float reach = size * (k % 2 ? 0.55f : 0.75f);
        const float edge = size * (k % 3 ? 0.2f : 0.3f);
        s.size = {edge, edge};
        s.position = m_restPos;
        s.scale = {0.3f, 0.3f};
        s.rotation = 0;
        s.opacity = 1;
        s.SetActive(true);
        s.SetAsLastSibling();
        engine::Tweens::Move(e, s, m_restPos + engine::Vec2{std::cos(angle), std::sin(angle)} * reach, 0.6f)
            .SetEase("OutQuad");
        engine::Tweens::Scale(e, s, 1.0f, 0.3f).SetEase("OutBack");
        engine::Tweens::Rotate(e, s, k % 2 ? 160.0f : -160.0f, 0.9f);
        // The fade ends at 0.55 + 0.35 = 0.9 seconds, together with the turn, and the node is then
        // switched off so that SparklesShown no longer counts it.
        engine::Tweens::Fade(e, s, 0.0f, 0.35f).SetDelay(0.55f).OnComplete([&s] { s.SetActive(false); });
    }
}

engine::Task DecorateHomeItem::PlayUpgrade(int newLevel) {
    engine::Engine* e = GetEngine();
    LevelUnlocked = newLevel;
    if (!e || !m_transAnim) {
        // Without an engine or a picture node there is nothing to animate, so the level is applied
        // directly, with no sound and without raising m_upgrading.
        ShowLevel(newLevel);
        co_return;
    }
    m_upgrading = true;
    m_sound.PlaySound(SoundManager::DH_ITEM_UPGRADE);
    engine::Node& a = *m_transAnim;
    if (m_fxUpgrade) {
        // A ring of rays opens behind the item, turns, and fades.
        engine::Node& fx = *m_fxUpgrade;
        e->Tweens().Kill(&fx);
        fx.SetActive(true);
        fx.scale = {0.2f, 0.2f};
        fx.opacity = 1;
        fx.rotation = 0;
        engine::Tweens::Scale(*e, fx, 1.0f, 0.35f).SetEase("OutBack");
        engine::Tweens::Rotate(*e, fx, 120.0f, 1.3f);
        engine::Tweens::Fade(*e, fx, 0.0f, 0.4f).SetDelay(0.9f);
    }
    // Squash, then the new look pops out past its size and settles.
    e->Tweens().Kill(&a);
    a.rotation = 0;
    a.position = m_restPos;
    co_await engine::WaitForTween(engine::Tweens::Scale(*e, a, m_startScale * 0.8f, 0.12f).SetEase("InQuad"));
    // The picture changes while it is at its smallest, 0.8 of its size, which hides the swap.
    ShowPicture(newLevel);
    if (m_empty) m_empty->SetActive(false);
    Sparkle(*e);
    co_await engine::WaitForTween(
        engine::Tweens::Scale(*e, a, m_startScale * 1.25f, 0.18f).SetEase("OutQuad"));
    co_await engine::WaitForTween(
        engine::Tweens::Scale(*e, a, m_startScale * 0.94f, 0.14f).SetEase("InOutSine"));
    co_await engine::WaitForTween(engine::Tweens::Scale(*e, a, m_startScale, 0.12f).SetEase("OutQuad"));
    if (const DecorateItemLevelData* d = ItemData ? ItemData->LevelData(newLevel) : nullptr)
        PlayClip(d->AnimationName);
    // The four scale steps take 0.56 seconds, so this wait keeps IsUpgrading true for about 1.26
    // seconds in all, until the rays have nearly faded.
    co_await engine::Wait(0.7);
    if (m_fxUpgrade) m_fxUpgrade->SetActive(false);
    m_upgrading = false;
}

}  // namespace Brivane::Tessly
