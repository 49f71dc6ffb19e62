// Resolving a resource file in one asset root, through folder aliases.
#include "engine/resource/AssetAlias.h"

#include <fstream>
#include <string>

namespace engine {

namespace {

// The folder an alias file names: its first line, trimmed; empty when unreadable or unsafe.
std::string AliasTarget(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '/'))
        line.pop_back();
    if (line.empty() || line.front() == '/' || line.find("..") != std::string::npos) return {};
    return line;
}

}  // namespace

std::optional<std::filesystem::path> ResolveInRoot(const std::filesystem::path& root, std::string_view path,
                                                   std::string_view extension) {
    std::error_code ec;
    std::string name = std::string(path) + std::string(extension);
    std::filesystem::path direct = root / name;
    if (std::filesystem::is_regular_file(direct, ec)) return direct;
    // Only a missing file looks for aliases, so files found directly cost nothing more.
    for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        const std::filesystem::path alias = root / (std::string(path.substr(0, slash)) + ".alias");
        if (!std::filesystem::is_regular_file(alias, ec)) continue;
        const std::string target = AliasTarget(alias);
        if (target.empty()) continue;
        std::filesystem::path aliased =
            root / target / (std::string(path.substr(slash + 1)) + std::string(extension));
        if (std::filesystem::is_regular_file(aliased, ec)) return aliased;
    }
    return std::nullopt;
}

}  // namespace engine
