// The home's picture of the current decorate map.
#include "home/HomeDecorateView.h"

#include <memory>
#include <string>

#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "home/DecorateHomeController.h"
#include "home/DecorateHomeItem.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// The picture only shows: anything of the map that would take a tap (a price button) or
// play an upgrade goes, so taps fall through to the card.
void QuietDown(engine::Node& node) {
    if (node.GetPointer() || node.Name() == "FxUpgrade" || node.Name() == "PosButton") {
        node.SetActive(false);
        return;
    }
    for (const auto& child : node.Children()) QuietDown(*child);
}
}  // namespace

void HomeDecorateView::OnEnable() {
    Refresh();
}

void HomeDecorateView::Refresh() {
    const int number = m_profile.Decorate_CurrentLevel();
    if (!m_map || !m_mapData || m_mapData->Level != number) Build(number);
    if (m_map) m_map->RefreshItems();
}

void HomeDecorateView::Build(int mapNumber) {
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (m_mapObject) m_mapObject->Destroy();
    m_mapObject = nullptr;
    m_map = nullptr;
    std::string error;
    m_mapData = LoadDecorateMapData(e->Res(), mapNumber, &error);
    if (!m_mapData) {
        engine::Log::Warning("[Home] decorate map " + std::to_string(mapNumber) + " not shown: " + error);
        return;
    }
    std::unique_ptr<engine::Node> object = e->Res().Instantiate(m_mapData->PrefabPath);
    if (!object) {
        engine::Log::Warning("[Home] decorate map scene " + m_mapData->PrefabPath + " not found");
        return;
    }
    DecorateHomeItem::AttachAll(*object, m_sound);
    QuietDown(*object);
    m_map = &object->AddBehaviour<DecorateHomeController>(m_profile);
    engine::Node& scene = GetNode();
    engine::Node* parent = scene.Find("Scene");
    if (!parent) parent = &scene;
    parent->clipChildren = true;
    m_mapObject = &parent->AddChild(std::move(object));
    m_map->SetUp(&*m_mapData);
}

}  // namespace Brivane::Tessly
