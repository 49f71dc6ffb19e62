// Object pool of template copies.
#include "engine/resource/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace engine {

// Hands out nodes built from prefabs and takes them back for reuse. Spawn notes the template of
// each node it builds in m_origin, which is how Return finds the right idle list. The node tree
// owns the nodes while the pool keeps plain pointers, so Forget must be called before a node's
// memory goes.
void ObjectPool::RegisterTemplate(std::string name, std::string prefabPath) {
    m_paths[std::move(name)] = std::move(prefabPath);
}

std::string ObjectPool::PrefabPath(const std::string& name) const {
    auto it = m_paths.find(name);
    return it != m_paths.end() ? it->second : "Prefabs/" + name;
}

Node* ObjectPool::Spawn(const std::string& name, Node& parent) {
    auto& idle = m_idle[name];
    while (!idle.empty()) {
        Node* n = idle.back();
        idle.pop_back();
        // A node marked for destruction while idle is dropped, and the next one is tried.
        if (n->IsPendingDestroy()) continue;
        n->SetParent(parent);
        // Only the parent and the active flag are set on a reused node; other changes by its last
        // user are not undone here.
        n->SetActive(true);
        return n;
    }
    auto made = m_resources.Instantiate(PrefabPath(name));
    if (!made) {
        Log::Error("object pool: cannot build template " + name);
        return nullptr;
    }
    Node& ref = parent.AddChild(std::move(made));
    m_origin[&ref] = name;
    return &ref;
}

void ObjectPool::Return(Node& node) {
    auto it = m_origin.find(&node);
    if (it == m_origin.end()) {
        node.Destroy();  // not ours: nothing to keep it for
        return;
    }
    node.SetActive(false);
    node.SetParent(m_home);
    auto& idle = m_idle[it->second];
    // Returning a node twice must not list it twice, or two Spawns would hand out the same node.
    if (std::find(idle.begin(), idle.end(), &node) == idle.end()) idle.push_back(&node);
}

std::size_t ObjectPool::IdleCount(const std::string& name) const {
    auto it = m_idle.find(name);
    return it == m_idle.end() ? 0 : it->second.size();
}

void ObjectPool::Prewarm(const std::string& name, int count) {
    for (int i = 0; i < count; ++i)
        if (Node* n = Spawn(name, m_home)) Return(*n);
}

}  // namespace engine

namespace engine {
void ObjectPool::Forget(const Node* node) {
    auto it = m_origin.find(node);
    if (it == m_origin.end()) return;
    auto& idle = m_idle[it->second];
    idle.erase(std::remove(idle.begin(), idle.end(), node), idle.end());
    // Erased last, because the record names the idle list used above. A stale record could also
    // match a new node at the same address.
    m_origin.erase(it);
}
}  // namespace engine
