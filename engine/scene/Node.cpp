// Node tree, transforms and behaviour life cycle.
//
// Sections:
//   1. Affine: products, inverse, making one
//   2. the tree: destruction, path, children, parents, sibling order
//   3. finding nodes (Find, FindDeep), ancestry
//   4. activity (SetActive, ActiveInHierarchy)
//   5. layout and transforms: stretch, rects, matrices, world position, opacity, scale
//   6. components (image, text, pointer)
//   7. the engine and the live root
//   8. behaviours: attaching, their life cycle (awake, enable, disable)
//   9. the frame update, destruction
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

// Keeps a tree in which parents own their children, and derives placement and behaviour callbacks
// from the chain of parents. Matrices, sizes and opacity are computed on demand by walking that
// chain, with nothing cached. Changes of activity, parent or live root end in RefreshLife, which
// works out whether the node should be alive and lets SetLife fire Awake, OnEnable or OnDisable
// down the subtree. UpdateTree then runs only behaviours marked live. Destroy disables the node at
// once but leaves deleting a live one to the engine's sweep.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis makes the matrix singular; the identity is returned, so
    // WorldToLocal then hands back world coordinates unchanged.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::Make(Vec2 t, float rotationDeg, Vec2 s) {
    float r = rotationDeg * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
    // Every behaviour of the subtree is told first, while the whole subtree still exists,
    // so OnDisable / OnDestroy may still touch child nodes; then the memory goes.
    FireDestroy();
    while (!m_children.empty()) m_children.pop_back();
    // The children were emptied inside the body, so each child's own GetEngine could still climb
    // through this node.
    if (Engine* engine = GetEngine()) engine->ForgetNode(this);
}

std::string Node::Path() const {
    if (!m_parent) return m_name;
    return m_parent->Path() + "/" + m_name;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node& ref = *child;
    child->m_parent = this;
    m_children.push_back(std::move(child));
    // Must follow the linking, because liveness is read through m_parent. Under a live, active
    // parent the child's Awake and OnEnable run before this returns.
    ref.RefreshLife();
    return ref;
}

Node& Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

std::unique_ptr<Node> Node::Detach() {
    if (!m_parent) return nullptr;
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent = nullptr;
    // Unless it is a live root itself, the node is no longer alive without a parent, so OnDisable
    // fires and its coroutines stop before the caller receives it.
    RefreshLife();
    return self;
}

void Node::SetParent(Node& parent, bool keepWorld) {
    // Moving under itself or a descendant would form a cycle, so it is ignored; naming the current
    // parent leaves the sibling order as it was.
    if (&parent == m_parent || parent.IsDescendantOf(*this) || &parent == this) return;
    Vec2 world = WorldPosition();
    std::unique_ptr<Node> self;
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        return;  // a root is owned by whoever made it; attach it with AddChild
    }
    self->m_parent = &parent;
    parent.m_children.push_back(std::move(self));
    if (keepWorld) SetWorldPosition(world);
    // Life is refreshed only once the new link is in place, so a move between two live, active
    // parents fires no OnDisable or OnEnable, unlike Detach followed by AddChild.
    RefreshLife();
}

int Node::SiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C leaves
    // B, C, and inserting at 2 gives B, C, A.
    s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()) - 1);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    // An empty path returns this node. A missing step leaves cur null, which ends the loop and
    // returns nullptr; among equal names the first sibling wins.
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : m_children) {
        if (c->m_name == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* p = m_parent; p; p = p->m_parent)
        if (p == &other) return true;
    return false;
}

void Node::SetActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    RefreshLife();
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_active) return false;
    return true;
}

// Insets become an offset and a negative extra size. With a centred pivot and a parent 400 wide,
// insets of 10 and 20 give position -5 and size -30: the node is 370 wide and spans -190 to 180
// inside -200 to 200.
void Node::Stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    position = {(insetMin.x - insetMax.x) / 2, (insetMin.y - insetMax.y) / 2};
    size = {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)};
}

Vec2 Node::RectSize() const {
    // When the anchors differ on one axis only, the formula below still holds for the other: its
    // anchor span is 0, which leaves the plain size.
    if (!m_parent || (anchorMin == anchorMax)) return size;
    Vec2 p = m_parent->RectSize();
    return {p.x * (anchorMax.x - anchorMin.x) + size.x, p.y * (anchorMax.y - anchorMin.y) + size.y};
}

Rect Node::LocalRect() const {
    Vec2 s = RectSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine Node::LocalMatrix() const {
    Vec2 origin = position;
    if (m_parent) {
        Rect pr = m_parent->LocalRect();
        // Anchors are turned into points in the parent's space. For a 200 by 100 parent with a
        // centred pivot, both anchors at (1, 1) give (100, 50), and a position of (-20, -10) puts
        // the origin at (80, 40).
        Vec2 aMin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
        Vec2 aMax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
        origin = Vec2{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y} + position;
    }
    return Affine::Make(origin, rotation, scale);
}

Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    // The parent's matrix goes on the left because it applies after the child's.
    for (const Node* p = m_parent; p; p = p->m_parent) m = p->LocalMatrix() * m;
    return m;
}

void Node::SetWorldPosition(Vec2 world) {
    // position counts from the anchor point, not from the parent's origin, so the difference
    // between two points in parent space is added instead of assigning the target.
    Vec2 target = m_parent ? m_parent->WorldToLocal(world) : world;
    Vec2 current = m_parent ? m_parent->WorldToLocal(WorldPosition()) : WorldPosition();
    position += target - current;
}

float Node::WorldOpacity() const {
    float o = 1;
    for (const Node* n = this; n; n = n->m_parent) o *= n->opacity;
    return o;
}

Vec2 Node::WorldScale() const {
    Vec2 s = scale;
    for (const Node* p = m_parent; p; p = p->m_parent) s = Vec2::Scale(s, p->scale);
    return s;
}

Image& Node::AddImage() {
    if (!m_image) m_image = std::make_unique<Image>();
    return *m_image;
}
Text& Node::AddText() {
    if (!m_text) m_text = std::make_unique<Text>();
    return *m_text;
}
PointerReceiver& Node::AddPointer() {
    if (!m_pointer) m_pointer = std::make_unique<PointerReceiver>();
    return *m_pointer;
}

Engine* Node::GetEngine() const {
    // The nearest engine up the tree: a live root's, or the one a node last lived in
    // (so a node that never became active is still forgotten by the engine it was made in).
    for (const Node* n = this; n; n = n->m_parent)
        if (n->m_engine) return n->m_engine;
    return nullptr;
}

void Node::MakeLiveRoot(Engine* engine) {
    m_liveRoot = true;
    m_engine = engine;
    RefreshLife();
}

void Node::ClearLiveRoot() {
    // m_engine stays set, so the coroutine stops in this refresh and the destructor's ForgetNode
    // can still find the engine.
    m_liveRoot = false;
    RefreshLife();
}

void Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    b->m_node = this;
    Behaviour& ref = *b;
    m_behaviours.push_back(std::move(b));
    // On a node that is not alive the callbacks wait for SetLife. Awake runs even for a disabled
    // behaviour and may change its state or the node's, hence the second check.
    if (m_alive) {
        ref.m_awoken = true;
        ref.Awake();
        if (ref.m_enabled && m_alive && !ref.m_live) {
            ref.m_live = true;
            ref.OnEnable();
        }
    }
}

void Node::RefreshLife() {
    bool alive = !m_pendingDestroy && IsLive() && ActiveInHierarchy();
    SetLife(alive);
}

void Node::SetLife(bool alive) {
    if (alive != m_alive) {
        m_alive = alive;
        if (alive) {
            // Kept on the node itself so that after Detach has cut the parent link,
            // StopAllCoroutines and the destructor still reach this engine.
            m_engine = GetEngine();
            // Callbacks may attach more behaviours and grow the vector, so it is walked by index.
            // Flags are raised before each call, which keeps nested calls from repeating it.
            for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
                Behaviour& b = *m_behaviours[i];
                if (!b.m_awoken) {
                    b.m_awoken = true;
                    b.Awake();
                }
                if (b.m_enabled && m_alive && !b.m_live) {
                    b.m_live = true;
                    b.OnEnable();
                }
            }
        } else {
            for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
                Behaviour& b = *m_behaviours[i];
                if (b.m_live) {
                    b.m_live = false;
                    b.OnDisable();
                }
                b.StopAllCoroutines();
            }
        }
    }
    // Visited even when this node's own state did not change; a child that is inactive itself
    // stays off under an alive parent.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        Node& c = *m_children[i];
        c.SetLife(alive && c.m_active && !c.m_pendingDestroy);
    }
}

void Node::UpdateTree(float deltaTime) {
    if (!m_alive) return;
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        Behaviour& b = *m_behaviours[i];
        if (!b.m_live || !m_alive) continue;
        // Start is held back until the first update in which the behaviour is live. It may disable
        // the behaviour or its node, and then this frame's Update is skipped.
        if (!b.m_started) {
            b.m_started = true;
            b.Start();
            if (!b.m_live || !m_alive) continue;
        }
        b.Update(deltaTime);
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateTree(deltaTime);
}

void Node::Destroy() {
    if (m_pendingDestroy) return;
    Engine* engine = IsLive() ? GetEngine() : nullptr;
    m_pendingDestroy = true;
    RefreshLife();
    // A node with neither a live world nor a parent is only flagged and disabled; whoever holds it
    // frees it.
    if (engine) {
        engine->RequestDestroySweep();
    } else if (m_parent) {
        Detach();  // the returned owner deletes us here
    }
}

void Node::FireDestroy() {
    // The call from the top of a subtree tells all nodes below it, and each child's destructor
    // calls again later; the flag stops a second round.
    if (m_destroyFired) return;
    m_destroyFired = true;
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        Behaviour& b = *m_behaviours[i];
        if (b.m_live) {
            b.m_live = false;
            b.OnDisable();
        }
        // A behaviour whose Awake never ran gets no OnDestroy either.
        if (b.m_awoken) b.OnDestroy();
    }
    for (auto& b : m_behaviours) b->StopAllCoroutines();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->FireDestroy();
}

}  // namespace engine
