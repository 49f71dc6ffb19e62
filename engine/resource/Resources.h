// Resources by path without extension ("Config/Level", "Textures/Tiles/tile_3"),
// searched in the asset roots in order: a test's or the command line's --assets
// folders first, then the shipped assets, then the pipeline's generated assets.
// Prefabs are JSON node trees instantiated into nodes.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Node;

class Resources {
public:
    void SetRoots(std::vector<std::filesystem::path> roots) { m_roots = std::move(roots); ClearCache(); }
    void AddRootFront(std::filesystem::path root);
    const std::vector<std::filesystem::path>& Roots() const { return m_roots; }

    // A resource path is relative, without "..", made of [A-Za-z0-9_ ./-] characters.
    static bool IsSafePath(std::string_view path);

    // The file for `path` with the first extension found (e.g. {".png"}), or none.
    std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                 std::initializer_list<const char*> extensions) const;
    // Text assets: .json, then .txt.
    std::optional<std::string> LoadText(std::string_view path) const;
    bool TextExists(std::string_view path) const;
    std::optional<std::filesystem::path> TexturePath(std::string_view path) const { return Resolve(path, {".png"}); }
    std::optional<std::filesystem::path> SoundPath(std::string_view path) const {
        return Resolve(path, {".ogg", ".wav"});
    }

    // Prefabs: "Prefabs/UI_PopUp_Setting" → a node tree, or nullptr with a logged error.
    const nlohmann::json* PrefabJson(std::string_view path) const;
    std::unique_ptr<Node> Instantiate(std::string_view path) const;
    // Builds nodes from an already parsed description.
    std::unique_ptr<Node> Build(const nlohmann::json& description) const;
    void ClearCache() { m_prefabs.clear(); }

private:
    std::vector<std::filesystem::path> m_roots;
    mutable std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> m_prefabs;
};

}  // namespace engine
