// One reward of the chest claim screen.
#include "level/UICollectibleItem.h"

#include "engine/scene/Node.h"

namespace Brivane::Tessly {

// Fills one reward's node by writing the count into its TxtCount child and the picture into its
// Icon child, adding the text or image component if it lacks one and skipping a child that does
// not exist.
void UICollectibleItem::Setup(const std::string& count) {
    if (engine::Node* txt = GetNode().FindDeep("TxtCount")) {
        txt->SetActive(true);
        engine::Text& t = txt->GetText() ? *txt->GetText() : txt->AddText();
        t.term.clear();
        t.text = count;
    }
}

void UICollectibleItem::Setup(const std::string& count, const std::string& texture) {
    Setup(count);
    SetupPicture(texture);
}

void UICollectibleItem::SetupPicture(const std::string& texture) {
    if (engine::Node* icon = GetNode().FindDeep("Icon")) {
        engine::Image& img = icon->GetImage() ? *icon->GetImage() : icon->AddImage();
        img.texture = texture;
    }
}

}  // namespace Brivane::Tessly
