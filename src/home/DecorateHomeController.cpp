// A decorate map's scene object.
#include "home/DecorateHomeController.h"

#include <string>

#include "engine/scene/Node.h"
#include "home/DecorateHomeItem.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
void Collect(engine::Node& node, std::vector<DecorateHomeItem*>& out) {
    if (auto* item = node.GetBehaviour<DecorateHomeItem>()) {
        item->Prepare();
        out.push_back(item);
    }
    for (const auto& child : node.Children()) Collect(*child, out);
}
}  // namespace

void DecorateHomeController::Awake() {
    Prepare();
}

void DecorateHomeController::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    m_listItem.clear();
    Collect(GetNode(), m_listItem);
    m_objIsland = GetNode().Find("Island");
}

void DecorateHomeController::SetUp(const DecorateMapData* data) {
    Prepare();
    m_mapData = data;
    if (m_objIsland) m_objIsland->position = {0, 0};
    RefreshItems();
}

void DecorateHomeController::RefreshItems() {
    if (!m_mapData) return;
    for (DecorateHomeItem* item : m_listItem) {
        const DecorateItemData* data = m_mapData->Item(item->ID);
        if (!data) continue;  // items without data stay as they are
        item->SetUp(data, m_profile.DecorateLevelItem(item->ID));
    }
}

void DecorateHomeController::UpgradeItem(int id, int level) {
    // The profile stores the level, saves and reports the upgrade (and a completed item)
    // itself; reporting here as well would count every upgrade twice.
    m_profile.UpgradeDecorateItem(id, level);
    for (DecorateHomeItem* item : m_listItem)
        if (item->ID == id) item->StartCoroutine(item->PlayUpgrade(level));
}

}  // namespace Brivane::Tessly
