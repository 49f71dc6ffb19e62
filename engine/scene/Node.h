// The node tree: named nodes with an active flag, a rectangle transform, sibling
// order as draw order and opacity that multiplies down the tree, carrying an image,
// a text, a pointer receiver and behaviours.
//
// Transform: a node sits in its parent's rectangle by anchors (anchorMin/anchorMax,
// 0..1 of the parent's rectangle); when the anchors meet, `position` is the offset of
// the node's pivot from that anchor point and `size` its size; when they differ the
// node stretches with the parent, `size` being the extra size (sizeDelta). World
// units are design-canvas units, y up, the canvas centre at the origin.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Components.h"

namespace engine {

class Engine;

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;  // this after o
    Affine Inverse() const;
    static Affine Make(Vec2 translate, float rotationDeg, Vec2 scale);
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    std::string Path() const;

    // Hierarchy
    Node* Parent() const { return m_parent; }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string name);
    std::unique_ptr<Node> Detach();
    // Moves this node under `parent` (last sibling). keepWorld keeps its world position.
    void SetParent(Node& parent, bool keepWorld = false);
    std::size_t ChildCount() const { return m_children.size(); }
    Node& Child(std::size_t i) const { return *m_children[i]; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // "A/B/C" below this node (direct names at each step).
    Node* Find(std::string_view path) const;
    // First node of that name anywhere below (depth-first).
    Node* FindDeep(std::string_view name) const;
    bool IsDescendantOf(const Node& other) const;

    // Activity
    void SetActive(bool active);
    bool ActiveSelf() const { return m_active; }
    bool ActiveInHierarchy() const;
    // Part of a running world (a loaded scene or the persistent root).
    bool IsLive() const { return m_liveRoot || (m_parent && m_parent->IsLive()); }

    // Transform
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float opacity = 1;   // multiplies down the tree
    // false: pointers pass through this node and everything below it (it is still drawn).
    bool blocksRaycasts = true;
    // Children are drawn and hit only inside this node's rectangle (scroll views).
    bool clipChildren = false;

    // Stretch to fill the parent (anchors 0..1, no extra size).
    void Stretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});
    Vec2 RectSize() const;           // the node's actual size
    Rect LocalRect() const;          // in its own space, pivot at the origin
    Affine LocalMatrix() const;      // own space -> parent space
    Affine WorldMatrix() const;      // own space -> world
    Vec2 WorldPosition() const { return WorldMatrix().Apply({0, 0}); }
    void SetWorldPosition(Vec2 world);
    Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
    float WorldOpacity() const;
    Vec2 WorldScale() const;

    // Components
    Image* GetImage() const { return m_image.get(); }
    Image& AddImage();
    Text* GetText() const { return m_text.get(); }
    Text& AddText();
    PointerReceiver* GetPointer() const { return m_pointer.get(); }
    PointerReceiver& AddPointer();
    void RemovePointer() { m_pointer.reset(); }

    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        AttachBehaviour(std::move(b));
        return ref;
    }
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : m_behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetBehaviourInChildren() const {
        if (auto* t = GetBehaviour<T>()) return t;
        for (auto& c : m_children)
            if (auto* t = c->GetBehaviourInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return m_behaviours; }

    // Destroys the node at the end of the frame (at once when it is not part of an
    // engine). It is deactivated at once.
    void Destroy();
    bool IsPendingDestroy() const { return m_pendingDestroy; }

    Engine* GetEngine() const;
    // Marks a node as the root of a running world (done by the engine for scene roots).
    void MakeLiveRoot(Engine* engine);
    void ClearLiveRoot();

    // Engine use: calls Start/Update of behaviours below, in draw order.
    void UpdateTree(float deltaTime);
    // Re-evaluates activity below after a change and fires enable/disable callbacks.
    void RefreshLife();

private:
    void AttachBehaviour(std::unique_ptr<Behaviour> b);
    void SetLife(bool alive);
    void FireDestroy();

    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    bool m_active = true;
    bool m_alive = false;  // live and active in hierarchy: behaviours enabled
    bool m_liveRoot = false;
    bool m_pendingDestroy = false;
    bool m_destroyFired = false;  // OnDisable/OnDestroy already told
    Engine* m_engine = nullptr;  // set on live roots
    std::unique_ptr<Image> m_image;
    std::unique_ptr<Text> m_text;
    std::unique_ptr<PointerReceiver> m_pointer;
    std::vector<std::unique_ptr<Behaviour>> m_behaviours;
};

}  // namespace engine
