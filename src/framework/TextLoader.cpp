// The plain folder loader: one JSON file per resource path.
#include "framework/TextLoader.h"

#include <fstream>
#include <sstream>

#include "engine/resource/AssetAlias.h"

namespace Brivane::Tessly {

TextLoader MakeFolderTextLoader(std::string root) {
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        auto file = engine::ResolveInRoot(root, path, ".json");
        if (!file) return std::nullopt;
        std::ifstream in(*file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

}  // namespace Brivane::Tessly
