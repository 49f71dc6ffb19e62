// The plain folder loader: one JSON file per resource path.
#include "framework/TextLoader.h"

#include <fstream>
#include <sstream>

namespace Brivane::Tessly {

TextLoader MakeFolderTextLoader(std::string root) {
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(root + "/" + path + ".json", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

}  // namespace Brivane::Tessly
