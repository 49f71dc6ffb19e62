// The stand-in home screen.
#include "app/PlaceholderScene.h"

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"

namespace Brivane::Tessly {
namespace {
// Pops the button and counts taps.
class TapCounter : public engine::Behaviour {
public:
    void Start() override {
        // The click handler holds this, and is set only when the node already has a pointer;
        // without one the taps are silently ignored.
        if (auto* p = GetNode().GetPointer())
            p->onClick = [this](const engine::PointerEvent&) { OnTap(); };
    }

private:
    void OnTap() {
        ++m_taps;
        // The label is the button's sibling, not its child, so the search starts from the parent;
        // the button must therefore have one. A missing label skips only the text, and the tap
        // still loads the level.
        if (engine::Node* label = GetNode().Parent()->FindDeep("TapLabel"))
            if (auto* t = label->GetText()) t->text = "Tapped " + std::to_string(m_taps) + (m_taps == 1 ? " time" : " times");
        // Ends a pop still in progress, or two coroutines would write the scale in the same
        // frames. The new one begins again from scale 1.
        StopAllCoroutines();
        StartCoroutine(Pop());
        Brivane::UILoadingSceneController::Instance().LoadScene(Brivane::SceneID::MainGame);
    }
    // Rises and falls in a triangle over eleven steps: i = 2 gives 1.06, i = 5 the peak of 1.15,
    // and i = 10 is back at 1. It advances by frames and not by seconds, so its length follows the
    // frame rate.
    engine::Task Pop() {
        engine::Node& n = GetNode();
        for (int i = 0; i <= 10; ++i) {
            float t = i / 10.0f;
            float s = 1.0f + 0.15f * (t < 0.5f ? t * 2 : (1 - t) * 2);
            n.scale = {s, s};
            co_await engine::NextFrame();
        }
        n.scale = {1, 1};
    }
    int m_taps = 0;
};
}  // namespace

// Opens the curtain once the home screen is up.
class HomeOpener : public engine::Behaviour {
public:
    void Start() override { Brivane::UILoadingSceneController::Instance().CloseLoadingScene(); }
};

// Only builds the tree and attaches the behaviours; the curtain and the tap handling wait for
// their Start.
void BuildPlaceholderScene(engine::Node& root) {
    root.AddBehaviour<HomeOpener>();
    engine::Node& bg = root.CreateChild("Background");
    bg.Stretch();
    auto& bgImage = bg.AddImage();
    bgImage.texture = "Textures/Backgrounds/bg_theme_1";
    bgImage.color = {1, 1, 1, 1};

    engine::Node& panel = root.CreateChild("Panel");
    panel.size = {860, 1100};
    auto& panelImage = panel.AddImage();
    panelImage.texture = "Textures/UI/panel";
    panelImage.color = {1, 0.98f, 0.93f, 1};

    engine::Node& title = panel.CreateChild("Title");
    title.position = {0, 420};
    title.size = {760, 140};
    auto& titleText = title.AddText();
    titleText.text = "Tessly";
    titleText.font = "bold";
    titleText.size = 110;
    titleText.color = {0.16f, 0.42f, 0.55f, 1};

    engine::Node& tile = panel.CreateChild("Tile");
    tile.position = {0, 90};
    tile.size = {256, 280};
    tile.AddImage().texture = "Textures/Tile/face";
    engine::Node& picture = tile.CreateChild("Picture");
    picture.size = {200, 200};
    picture.position = {0, 12};
    auto& pic = picture.AddImage();
    pic.texture = "Textures/Tiles/tile_0";
    pic.preserveAspect = true;
    // Leaves the picture out of pointer hits, as it is decoration lying over the tile.
    pic.raycastTarget = false;

    engine::Node& button = panel.CreateChild("PlayButton");
    button.position = {0, -300};
    button.size = {460, 170};
    auto& bi = button.AddImage();
    bi.texture = "Textures/UI/button_green";
    bi.color = {1, 1, 1, 1};
    auto& pointer = button.AddPointer();
    pointer.handler = "OnButtonPlay";
    pointer.pressFeedback = true;
    engine::Node& label = button.CreateChild("Label");
    label.Stretch();
    auto& lt = label.AddText();
    // The label carries both a literal text and a localisation term; the bounds command passes the
    // two together to Loc().Shown to report what is displayed.
    lt.text = "Play";
    lt.term = "PLAY";
    lt.font = "bold";
    lt.size = 72;
    // Needs the pointer added above, because TapCounter looks for it on this same node when it
    // starts.
    button.AddBehaviour<TapCounter>();

    // TapCounter finds this node by its name under the panel, so renaming or moving it out of the
    // panel stops the count from showing. It is looked up at each tap, so being created after the
    // button does no harm.
    engine::Node& tapLabel = panel.CreateChild("TapLabel");
    tapLabel.position = {0, -460};
    tapLabel.size = {700, 80};
    auto& tt = tapLabel.AddText();
    tt.text = "Tap the button";
    tt.size = 48;
    tt.color = {0.3f, 0.3f, 0.38f, 1};
}

}  // namespace Brivane::Tessly
