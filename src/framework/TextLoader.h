// How the board and the databases read their text assets: by resource path without extension ("LevelDataDefault/3").
// The engine's resources resolve "X" to X.json in its assets roots; tests and tools use the
// plain folder loader below.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Brivane::Tessly {

// Returns the text of the asset, or nothing when the asset does not exist.
using TextLoader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads <root>/<path>.json from disk, through the root's folder aliases (engine/resource/AssetAlias.h).
TextLoader MakeFolderTextLoader(std::string root);

}  // namespace Brivane::Tessly
