// Folder aliases of an asset root: a file "A/B.alias" whose text is another folder of the
// same root ("LevelDataDefault") makes "A/B/name" read that folder's "name" whenever the
// folder A/B has no such file of its own. One copy of identical folders is shipped.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The file for `path` + `extension` under `root`: the file itself, else the file an alias of
// one of its folders names (the nearest folder first). None when neither exists.
std::optional<std::filesystem::path> ResolveInRoot(const std::filesystem::path& root, std::string_view path,
                                                   std::string_view extension);

}  // namespace engine
