// One item of a decorate map.
#include "home/DecorateHomeItem.h"

#include <string>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

int DecorateHomeItem::IdFromName(const std::string& name) {
    constexpr std::string_view prefix = "Item_";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int id = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        id = id * 10 + (name[i] - '0');
    }
    return id;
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
    Prepare();
    if (!m_transAnim) return;
    const DecorateItemLevelData* d = ItemData ? ItemData->LevelData(level) : nullptr;
    if (m_empty) m_empty->SetActive(ItemData && level <= 0);
    if (!d) {
        m_transAnim->SetActive(false);
        return;
    }
    m_transAnim->SetActive(true);
    if (engine::Image* img = m_transAnim->GetImage()) {
        img->texture = d->StaticImage;
        img->preserveAspect = true;
    }
    PlayClip(d->AnimationName);
}

void DecorateHomeItem::PlayClip(const std::string& name) {
    engine::Engine* e = GetEngine();
    if (!e || !m_transAnim) return;
    engine::Node& a = *m_transAnim;
    e->Tweens().Kill(&a);
    a.rotation = 0;
    a.position = m_restPos;
    a.scale = m_startScale;
    if (name == "sway") {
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

engine::Task DecorateHomeItem::PlayUpgrade(int newLevel) {
    engine::Engine* e = GetEngine();
    LevelUnlocked = newLevel;
    if (!e || !m_transAnim) {
        ShowLevel(newLevel);
        co_return;
    }
    m_sound.PlaySound(SoundManager::DH_ITEM_UPGRADE);
    if (m_fxUpgrade) {
        m_fxUpgrade->SetActive(true);
        m_fxUpgrade->scale = {0, 0};
        engine::Tweens::Scale(*e, *m_fxUpgrade, 1.0f, 0.5f).SetEase("OutQuad");
        engine::Tweens::Rotate(*e, *m_fxUpgrade, m_fxUpgrade->rotation + 180.0f, 2.6f);
    }
    e->Tweens().Kill(m_transAnim);
    engine::Tweens::Scale(*e, *m_transAnim, m_startScale * 0.1f, 0.5f).SetEase("InBack");
    co_await engine::Wait(1.5);
    m_transAnim->SetActive(true);
    ShowLevel(newLevel);
    e->Tweens().Kill(m_transAnim);
    m_transAnim->scale = m_startScale * 0.1f;
    engine::Tweens::Scale(*e, *m_transAnim, m_startScale, 0.6f)
        .SetEase("OutBack")
        .OnComplete([this, newLevel] {
            if (const DecorateItemLevelData* d = ItemData ? ItemData->LevelData(newLevel) : nullptr)
                PlayClip(d->AnimationName);
        });
    if (m_fxUpgrade) engine::Tweens::Scale(*e, *m_fxUpgrade, 0.5f, 0.6f);
    co_await engine::Wait(0.6);
    if (m_fxUpgrade) m_fxUpgrade->SetActive(false);
}

}  // namespace Brivane::Tessly
