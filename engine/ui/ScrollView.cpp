// The scroll view: wheel, drag with inertia, scroll bar, and the layout of its parts.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

// Builds a clipped view with a content node and a scroll bar, and keeps them in step with one
// scroll offset: 0 shows the top, MaxScroll the bottom. The pointer handlers set here only begin a
// drag; Update then polls the pointer each frame and moves the offset, or lets it glide after
// release. Wheel, drags and glide all go through SetScroll, which clamps the offset and calls
// Layout to place content and handle.
ScrollView& ScrollView::Create(Node& parent, const std::string& name, Vec2 size) {
    Node& n = parent.CreateChild(name);
    n.size = size;
    n.clipChildren = true;
    Image& bg = n.AddImage();
    bg.color = {0, 0, 0, 0.04f};
    n.AddPointer();
    Node& content = n.CreateChild("Content");
    content.anchorMin = content.anchorMax = {0.5f, 1};
    content.pivot = {0.5f, 1};
    content.size = {size.x - BAR_WIDTH, 0};
    Node& track = n.CreateChild("ScrollBar");
    track.anchorMin = track.anchorMax = {1, 0.5f};
    track.pivot = {1, 0.5f};
    track.size = {BAR_WIDTH, size.y};
    track.AddImage().color = {0, 0, 0, 0.08f};
    track.AddPointer();
    Node& handle = track.CreateChild("Handle");
    handle.anchorMin = handle.anchorMax = {0.5f, 1};
    handle.pivot = {0.5f, 1};
    handle.AddImage().color = {0.3f, 0.35f, 0.45f, 0.7f};
    handle.AddPointer();

    ScrollView& s = n.AddBehaviour<ScrollView>();
    s.m_content = &content;
    s.m_track = &track;
    s.m_handle = &handle;
    n.GetPointer()->onDown = [&s](const PointerEvent& e) {
        s.m_dragging = true;
        s.m_velocity = 0;
        // Starting from the press point makes the first Update scroll only by the movement since
        // then.
        s.m_lastY = e.world.y;
    };
    track.GetPointer()->onDown = [&s](const PointerEvent& e) {
        // A press on the track centres the handle there, then drags it.
        s.m_barDragging = true;
        s.m_grab = s.m_handle->RectSize().y / 2;
        s.DragBar(e.world);
    };
    handle.GetPointer()->onDown = [&s](const PointerEvent& e) {
        s.m_barDragging = true;
        s.m_velocity = 0;
        Vec2 local = s.m_handle->WorldToLocal(e.world);
        s.m_grab = -local.y;  // down from the handle's top (its pivot)
    };
    s.Layout();
    return s;
}

void ScrollView::OnEnable() {
    if (Engine* e = GetEngine()) {
        m_input = &e->GetInput();
        m_input->AddWheelReceiver(*this);
    }
}

// Drags are dropped too, so enabling the view again does not resume an old one.
void ScrollView::OnDisable() {
    if (m_input) m_input->RemoveWheelReceiver(*this);
    m_input = nullptr;
    m_dragging = m_barDragging = false;
}

float ScrollView::MaxScroll() const {
    return std::max(0.0f, m_content->size.y - GetNode().RectSize().y);
}

void ScrollView::SetContentHeight(float height) {
    m_content->size.y = std::max(0.0f, height);
    // Clamps again for the new height: with a view of 300 and scroll 500, shrinking the content to
    // 400 pulls the scroll back to 100.
    SetScroll(m_scroll);
}

void ScrollView::SetScroll(float scroll) {
    m_scroll = std::clamp(scroll, 0.0f, MaxScroll());
    Layout();
}

// Scrolls the least distance that reveals the band, and not at all if it is already visible. In a
// view of 300 at scroll 0, a band at 350 of height 50 gives scroll 100.
void ScrollView::ShowBand(float top, float height) {
    float view = GetNode().RectSize().y;
    if (top < m_scroll)
        SetScroll(top);
    else if (top + height > m_scroll + view)
        SetScroll(top + height - view);
}

void ScrollView::OnWheel(float dy) {
    m_velocity = 0;
    SetScroll(m_scroll - dy * WHEEL_STEP);
}

void ScrollView::DragBar(Vec2 world) {
    float trackH = m_track->RectSize().y, handleH = m_handle->RectSize().y;
    // A handle that fills the track has no room to travel, and the division below needs a positive
    // range.
    if (trackH - handleH <= 0) return;
    Vec2 local = m_track->WorldToLocal(world);
    // The track's pivot is at mid-height, so this is the handle top's distance from the track's
    // top. With track 300, handle 100 and MaxScroll 600, a distance of 50 gives 50 / 200 * 600 =
    // 150.
    float fromTop = trackH / 2 - local.y - m_grab;
    SetScroll(fromTop / (trackH - handleH) * MaxScroll());
}

void ScrollView::Update(float deltaTime) {
    bool down = m_input && m_input->IsPointerDown();
    if (m_barDragging) {
        if (down)
            DragBar(m_input->PointerPosition());
        else
            m_barDragging = false;
        return;
    }
    if (m_dragging) {
        if (down) {
            float y = m_input->PointerPosition().y;
            float dy = y - m_lastY;
            m_lastY = y;
            SetScroll(m_scroll + dy);
            // Pointer speed, smoothed over a few frames.
            if (deltaTime > 0) m_velocity = 0.6f * m_velocity + 0.4f * (dy / deltaTime);
            return;
        }
        // Falls through on release, so the glide starts in this same frame with the smoothed
        // speed.
        m_dragging = false;
    }
    if (m_velocity != 0 && deltaTime > 0) {
        float before = m_scroll;
        SetScroll(m_scroll + m_velocity * deltaTime);
        // Exponential decay over elapsed time slows the glide equally at any frame rate.
        m_velocity *= std::exp(-DECELERATION * deltaTime);
        // An unchanged scroll means the clamp stopped it at an end, so the glide ends there too.
        if (std::abs(m_velocity) < 5 || m_scroll == before) m_velocity = 0;
    }
}

void ScrollView::Layout() {
    if (!m_content) return;
    Vec2 size = GetNode().RectSize();
    m_content->position = {-BAR_WIDTH / 2, m_scroll};
    m_content->size.x = size.x - BAR_WIDTH;
    m_track->size = {BAR_WIDTH, size.y};
    float content = std::max(m_content->size.y, 1.0f);
    bool needed = MaxScroll() > 0;
    m_track->SetActive(needed);
    // Leaving here also keeps the division by MaxScroll below from being by zero.
    if (!needed) return;
    // The handle takes the visible share of the content: view 300 over content 900 gives 100,
    // while content 9000 would give 10 and is raised to 40.
    float handleH = std::max(40.0f, size.y * std::min(1.0f, size.y / content));
    m_handle->size = {BAR_WIDTH - 4, handleH};
    m_handle->position = {0, -(size.y - handleH) * (m_scroll / MaxScroll())};
}

}  // namespace engine
