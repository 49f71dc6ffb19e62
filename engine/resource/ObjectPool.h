// Spawns and takes back copies of named templates (prefabs), so often-made objects
// such as tiles are reused instead of rebuilt. Idle copies wait, inactive, under the
// pool's own node.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

class Node;
class Resources;

class ObjectPool {
public:
    ObjectPool(Resources& resources, Node& home) : m_resources(resources), m_home(home) {}

    // A template name maps to a prefab path ("UI_Tile" → "Prefabs/UI_Tile") unless
    // registered otherwise.
    void RegisterTemplate(std::string name, std::string prefabPath);
    // A copy of the template under `parent`, active. nullptr (logged) when the
    // template cannot be built.
    Node* Spawn(const std::string& name, Node& parent);
    // Back to the pool: deactivated and kept for the next Spawn of its template.
    void Return(Node& node);
    std::size_t IdleCount(const std::string& name) const;
    // Builds `count` idle copies ahead of time.
    void Prewarm(const std::string& name, int count);
    // A node is being destroyed: drop every reference to it.
    void Forget(const Node* node);

private:
    std::string PrefabPath(const std::string& name) const;
    Resources& m_resources;
    Node& m_home;
    std::map<std::string, std::string> m_paths;
    std::map<std::string, std::vector<Node*>> m_idle;
    std::map<const Node*, std::string> m_origin;
};

}  // namespace engine
