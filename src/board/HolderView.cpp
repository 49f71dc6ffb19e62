// The holder's slot wells, its growth with the extra slot and its last-slot warning.
#include "board/HolderView.h"

#include "board/BoardLayout.h"
#include "board/BoardModel.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace Brivane::Tessly {

// Draws the holder's frame, its wells and the warning glow. Layout has to run first: it stores the
// model, places the wells, sizes the frame and creates the glow, and until then Update does
// nothing. Update passes the state of the slots to SetWarning each frame, which acts only on a
// change, so a running pulse is not restarted. Wells are created on demand and hidden, not
// destroyed, when there are fewer slots.
engine::Node* HolderView::Well(std::size_t i) {
    while (m_wells.size() <= i) {
        engine::Node& w = GetNode().CreateChild("Slot_" + std::to_string(m_wells.size()));
        engine::Image& img = w.AddImage();
        img.texture = SLOT_TEXTURE;
        img.raycastTarget = false;
        w.blocksRaycasts = false;
        w.size = {BoardLayout::HOLDER_SLOT_STEP, 140};
        m_wells.push_back(&w);
    }
    return m_wells[i];
}

void HolderView::Layout(const BoardModel& model, const std::vector<engine::Vec3>& slots,
                        const engine::Node& slotSpace, bool animate) {
    // Only the address is kept, so the model must outlive its use in Update.
    m_model = &model;
    engine::Node& frame = GetNode();
    if (m_restSlots == 0 || static_cast<int>(slots.size()) <= m_restSlots) {
        m_restSlots = static_cast<int>(slots.size());
        m_restWidth = frame.size.x;
    }
    // With no engine, or without `animate`, e stays null and the branches below set the final
    // values at once.
    engine::Engine* e = animate ? GetEngine() : nullptr;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Read before Well(i), which creates the missing well and would make this false.
        const bool isNew = i >= m_wells.size();
        engine::Node* w = Well(i);
        w->SetActive(true);
        const engine::Vec2 at = frame.WorldToLocal(slotSpace.LocalToWorld(slots[i].xy()));
        if (e) e->Tweens().Kill(w);
        if (e && !isNew) {
            engine::Tweens::Move(*e, *w, at, TIME_GROW).SetEase("OutQuad");
        } else {
            w->position = at;
        }
        if (e && isNew) {
            w->scale = {0.3f, 0.3f};
            engine::Tweens::Scale(*e, *w, 1.0f, TIME_GROW).SetEase("OutBack");
        } else {
            w->scale = {1, 1};
        }
    }
    for (std::size_t i = slots.size(); i < m_wells.size(); ++i) m_wells[i]->SetActive(false);
    // Each slot past the starting ones widens the frame by one slot.
    const int extra = static_cast<int>(slots.size()) - m_restSlots;
    // Measured from the resting width, so repeating a layout with the same extra slot does not
    // widen the frame again. One extra slot adds 0.65 of HOLDER_SLOT_STEP.
    const engine::Vec2 size{m_restWidth + BoardLayout::HOLDER_SLOT_STEP * 0.65f * static_cast<float>(extra),
                            frame.size.y};
    if (e) {
        engine::Node* f = &frame;
        e->Tweens()
            .To<engine::Vec2>(
                f, [f] { return f->size; }, [f](engine::Vec2 v) { f->size = v; }, size, TIME_GROW)
            .SetEase("OutBack");
    } else {
        frame.size = size;
    }
    if (!m_warn) {
        m_warn = &frame.CreateChild("Warn");
        engine::Image& img = m_warn->AddImage();
        img.texture = WARN_TEXTURE;
        img.sliced = true;
        img.slice = {60, 60, 60, 60};
        img.raycastTarget = false;
        img.color = {1, 1, 1, 0};
        m_warn->blocksRaycasts = false;
        m_warn->Stretch();
    }
    // Wells added by a later layout are siblings created after the glow, so it is moved to the end
    // each time.
    m_warn->SetAsLastSibling();
    SetWarning(false);
}

void HolderView::Update(float) {
    if (!m_model) return;
    const int free = m_model->HolderSlotCount() - static_cast<int>(m_model->ListItemOnHolder().size());
    // Eight slots holding seven tiles warn; a full holder or two free slots do not.
    SetWarning(free == 1);
}

void HolderView::SetWarning(bool on) {
    if (on == m_warning || !m_warn) return;
    m_warning = on;
    // The pulse loops without end, so it must stop before the alpha is set, or it would write over
    // the new value.
    m_pulse.Kill();
    engine::Image* img = m_warn->GetImage();
    engine::Engine* e = GetEngine();
    if (!on || !e) {
        if (img) img->color.a = 0;
        return;
    }
    // The starting point of the pulse, which then swings between 0.7 and WARN_ALPHA.
    img->color.a = 0.7f;
    m_pulse = engine::Tweens::FadeImage(*e, *m_warn, WARN_ALPHA, TIME_PULSE)
                  .SetEase("InOutSine")
                  .SetLoops(-1, engine::LoopType::Yoyo);
}

void HolderView::OnDestroy() {
    m_pulse.Kill();
    m_model = nullptr;
}

}  // namespace Brivane::Tessly
