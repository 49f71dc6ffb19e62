// Whole-file reads and crash-safe replacement of a file: the new content goes to a
// temporary file in the same folder, is flushed to the disk, renamed over the old file, and
// the folder is flushed, so a crash at any moment leaves either the old or the new content.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::fileio {

// The whole file, or nothing with `error` set ("" when the file does not exist).
std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string& error);

// Replaces `path` with `content` atomically, through `temp` (same folder). On failure the
// old file is untouched, the temporary file is removed and `error` says why.
bool ReplaceAtomically(const std::filesystem::path& path, const std::filesystem::path& temp,
                       std::string_view content, std::string& error);

}  // namespace engine::fileio
