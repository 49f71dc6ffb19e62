// The editor screen's assembly and the right-button watch.
#include "editor/EditorScreen.h"

#include <SDL.h>

#include "editor/MapCreator.h"
#include "editor/UIMapConfig.h"
#include "engine/EngineCore.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly::MapEditor {

// Assembles the editor screen and passes right-button presses to it. The map area is created first
// because the panel hangs under its node and keeps working against it. The watch registers its own
// address with SDL for its whole life, so the engine and creator it refers to must outlive it. An
// accepted press is converted to a canvas position and only queued; the creator applies it in its
// next Update.
MapCreator& CreateEditorScreen(engine::Engine& engine, engine::Node& parent,
                               std::filesystem::path outputRoot) {
    MapCreator& creator = MapCreator::Create(engine, parent, std::move(outputRoot));
    UIMapConfig::Create(creator.GetNode(), creator);
    return creator;
}

RightButtonWatch::RightButtonWatch(engine::Engine& engine, MapCreator& creator)
    : m_engine(engine), m_creator(creator) {
    SDL_AddEventWatch(&RightButtonWatch::OnEvent, this);
}

RightButtonWatch::~RightButtonWatch() {
    // SDL removes a watch only when both callback and user data match those registered, so this
    // pair must mirror the constructor's.
    SDL_DelEventWatch(&RightButtonWatch::OnEvent, this);
}

int RightButtonWatch::OnEvent(void* self, SDL_Event* event) {
    auto* watch = static_cast<RightButtonWatch*>(self);
    const SDL_Event& e = *event;
    // Mouse events that SDL synthesises from touch are skipped. The return value is ignored for
    // event watches, so 1 here does not filter anything.
    if (e.type != SDL_MOUSEBUTTONDOWN || e.button.button != SDL_BUTTON_RIGHT ||
        e.button.which == SDL_TOUCH_MOUSEID)
        return 1;
    engine::RenderBackend* backend = watch->m_engine.Renderer();
    SDL_Window* window = SDL_GetWindowFromID(e.button.windowID);
    if (!backend || !window) return 1;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // Window pixels to output pixels to canvas, as the engine maps the left button.
    const engine::Vec2 px{float(e.button.x) * float(backend->Width()) / float(ww),
                          float(e.button.y) * float(backend->Height()) / float(wh)};
    watch->m_creator.QueueRightButton(watch->m_engine.OutputToCanvas(px));
    return 1;
}

}  // namespace Brivane::Tessly::MapEditor
