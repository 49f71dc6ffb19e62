// A decorate entry button.
#include "home/UIButtonDecorateHome.h"

#include <string>

#include "analytics/TrackingManager.h"
#include "engine/scene/Node.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "home/DecorateDatabase.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// A missing node or one without a text component is skipped silently, so a prefab may leave the
// label out.
void SetText(engine::Node& root, const char* name, const std::string& text) {
    if (engine::Node* n = root.FindDeep(name))
        if (auto* t = n->GetText()) t->text = text;
}
}  // namespace

void UIButtonDecorateHome::SetName(int mapNumber) {
    m_mapNumber = mapNumber;
    // The number goes in twice: as the argument of the "MAP_N" term and inside the plain string,
    // such as "Map 3".
    if (engine::Node* n = GetNode().FindDeep("TxtName"))
        if (auto* t = n->GetText())
            t->Bind("MAP_N", {std::to_string(mapNumber)}, "Map " + std::to_string(mapNumber));
}

void UIButtonDecorateHome::SetUp(int mapNumber, int progress, bool isCompleted) {
    m_mapNumber = mapNumber;
    // The last map keeps the normal look even when complete, because there is no next map to
    // unlock; OnButtonUnlockMap then returns at once.
    m_isCompleted = isCompleted && mapNumber < DecorateConstants::Decorate_LevelMax;
    engine::Node& n = GetNode();
    if (engine::Node* normal = n.Find("Normal")) normal->SetActive(!m_isCompleted);
    if (engine::Node* done = n.Find("Completed")) done->SetActive(m_isCompleted);
    SetText(n, "TxtProgress",
            std::to_string(progress) + "/" + std::to_string(DecorateConstants::PROGRESS_TOTAL));
    // Both operands are cast because integer division would give 0 for any unfinished map; 6 of 15
    // fills 0.4 of the bar.
    if (engine::Node* bar = n.FindDeep("BarFill"))
        if (auto* img = bar->GetImage())
            img->fillAmount = float(progress) / float(DecorateConstants::PROGRESS_TOTAL);
}

void UIButtonDecorateHome::OnButtonUnlockMap() {
    if (!m_isCompleted) return;
    m_sound.PlayButtonSound();
    m_isCompleted = false;  // one unlock per completed map, however often it is tapped
    m_profile.SetDecorate_CurrentLevel(m_profile.Decorate_CurrentLevel() + 1);
    // Logged after the level was raised, so the event carries the newly unlocked level: going from
    // 4 to 5 reports 5.
    m_tracking.LogEvent("decorate_unlock_level", "level", std::to_string(m_profile.Decorate_CurrentLevel()));
    m_loading.LoadScene(SceneID::MenuHome, nullptr, false);
}

}  // namespace Brivane::Tessly
