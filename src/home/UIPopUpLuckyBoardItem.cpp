// A lucky board cell's look.
#include "home/UIPopUpLuckyBoardItem.h"

#include <string>

#include "engine/scene/Node.h"
#include "home/UIPopUpLuckyBoardModel.h"

namespace Brivane::Tessly {
namespace {
// Fills one cell from its saved record and its prize config, then keeps its claimed look in step
// with Data. Setup stores both, sets the background, icon and quantity text, and leaves the
// claimed state to SetClaimed, which can also be called alone later. Child nodes are looked up by
// name on each call, and a missing one is skipped.
constexpr const char* PRIZE_ICONS[] = {"Textures/UI/booster_undo", "Textures/UI/booster_pop",
                                 "Textures/UI/booster_shuffle", "Textures/UI/booster_extraslot",
                                 "Textures/UI/booster_autoselect"};
}

void UILuckyBoardItem::Setup(const ItemLuckyboardData& data, const LuckyBoardItemConfigDataModel* config) {
    Data = data;
    m_config = config;
    engine::Node& n = GetNode();
    // A null config still gives a drawable cell: quantity 0, so the text is "x0", and the icon for
    // GiftTypeDataModel::None.
    const int quantity = config ? config->Quantity : 0;
    if (auto* img = n.GetImage())
        img->texture =
            "Textures/LuckyBoard/cell_" + std::to_string(UIPopUpLuckyBoardModel::BackgroundIndex(quantity));
    if (engine::Node* icon = n.Find("Icon"))
        if (auto* img = icon->GetImage())
            img->texture =
                PRIZE_ICONS[UIPopUpLuckyBoardModel::IconIndex(config ? config->GiftType : GiftTypeDataModel::None)];
    if (engine::Node* txt = n.Find("TxtQuantity"))
        if (auto* t = txt->GetText()) t->text = "x" + std::to_string(quantity);
    SetClaimed(data.Claimed);
}

void UILuckyBoardItem::SetClaimed(bool claimed) {
    Data.Claimed = claimed;
    engine::Node& n = GetNode();
    if (engine::Node* txt = n.Find("TxtQuantity")) txt->SetActive(!claimed);
    if (engine::Node* mark = n.Find("Claimed")) mark->SetActive(claimed);
    if (engine::Node* icon = n.Find("Icon")) icon->opacity = claimed ? 0.45f : 1.0f;
}

}  // namespace Brivane::Tessly
