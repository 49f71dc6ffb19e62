// Named encrypted save files: entry maps sealed as JSON, replaced atomically on each save.
#include "engine/storage/SaveStorage.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"

namespace engine {
namespace {

constexpr std::size_t kMaxNameLength = 128;
const std::string kTag = "[SaveStorage] ";

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quote(std::string_view file) {
    std::string quoted;
    quoted.reserve(file.size() + 2);
    quoted.append(1, '\'').append(file).append(1, '\'');
    return quoted;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

SaveStorage::SaveStorage(std::filesystem::path folder, SaveSettings settings) : m_folder(std::move(folder)) {
    if (!settings.Valid()) {
        Log::Error(kTag + "the save settings are not usable (empty password or iterations out of range); " +
                   "saved files in '" + m_folder.string() + "' cannot be read or written");
    }
    m_cipher = std::make_unique<SaveCipher>(std::move(settings));
}

SaveStorage::~SaveStorage() = default;

bool SaveStorage::ValidFileName(std::string_view file) {
    if (file.empty() || file.size() > kMaxNameLength || file.front() == '.') return false;
    if (file.find("..") != std::string_view::npos) return false;
    for (char c : file) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool SaveStorage::CheckName(std::string_view file, const char* operation) const {
    if (ValidFileName(file)) return true;
    Log::Error(kTag + operation + ": refused file name " + Quote(file) +
               " (letters, digits, '_', '-', '.' only, not starting with '.')");
    return false;
}

int SaveStorage::DerivationCount() const {
    std::lock_guard lock(m_mutex);
    return m_cipher->DerivationCount();
}

SaveStorage::Read SaveStorage::ReadFile(std::string_view file) const {
    Read read;
    std::string error;
    auto bytes = fileio::ReadAll(m_folder / std::string(file), error);
    if (!bytes) {
        if (!error.empty()) {
            read.status = LoadResult::Status::Unreadable;
            read.message = "save file " + Quote(file) + ": " + error;
        }
        return read;
    }
    read.status = LoadResult::Status::Unreadable;
    auto plain = m_cipher->Open(*bytes, error);
    if (!plain) {
        read.message = "save file " + Quote(file) + " is unreadable: " + error;
        return read;
    }
    auto json = nlohmann::json::parse(*plain, nullptr, false);
    if (!json.is_object()) {
        read.message = "save file " + Quote(file) + " is unreadable: its content is not an entry table";
        return read;
    }
    for (auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            read.message = "save file " + Quote(file) + " is unreadable: entry '" + key + "' is not a string";
            return read;
        }
        read.entries.emplace(key, value.get<std::string>());
    }
    read.status = LoadResult::Status::Ok;
    return read;
}

bool SaveStorage::WriteFile(std::string_view file, const Entries& entries) {
    std::string plain;
    try {
        plain = nlohmann::json(entries).dump();
    } catch (const nlohmann::json::exception&) {
        Log::Error(kTag + "cannot save " + Quote(file) + ": an entry is not valid UTF-8 text");
        return false;
    }
    std::string error;
    auto sealed = m_cipher->Seal(plain, error);
    if (!sealed) {
        Log::Error(kTag + "cannot save " + Quote(file) + ": " + error);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec) {
        Log::Error(kTag + "cannot save " + Quote(file) + ": cannot create folder '" + m_folder.string() +
                   "': " + ec.message());
        return false;
    }
    auto path = m_folder / std::string(file);
    auto temp = m_folder / std::string(".").append(file).append(".tmp");
    if (!fileio::ReplaceAtomically(path, temp, *sealed, error)) {
        Log::Error(kTag + "cannot save " + Quote(file) + ": " + error);
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> SaveStorage::MoveAsideUnlocked(std::string_view file, std::string_view suffix) {
    auto path = m_folder / std::string(file);
    const std::string base = std::string(file).append(1, '.').append(suffix);
    auto aside = m_folder / base;
    for (int n = 1; std::filesystem::exists(aside) && n < 100; ++n) aside = m_folder / (base + "-" + std::to_string(n));
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error(kTag + "cannot move " + Quote(file) + " aside: " + ec.message());
        return std::nullopt;
    }
    Log::Warning(kTag + Quote(file) + " was moved aside to '" + aside.string() + "'");
    return aside;
}

bool SaveStorage::MoveAsideLocked(std::string_view file, std::string_view suffix) {
    return MoveAsideUnlocked(file, suffix).has_value();
}

std::optional<std::filesystem::path> SaveStorage::MoveAside(std::string_view file, std::string_view suffix) {
    if (!CheckName(file, "move aside")) return std::nullopt;
    std::lock_guard lock(m_mutex);
    return MoveAsideUnlocked(file, suffix);
}

bool SaveStorage::Exists(std::string_view file) const {
    if (!CheckName(file, "exists")) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(m_folder / std::string(file), ec);
}

bool SaveStorage::KeyExists(std::string_view file, std::string_view key) const {
    if (!CheckName(file, "key exists")) return false;
    std::lock_guard lock(m_mutex);
    Read read = ReadFile(file);
    return read.status == LoadResult::Status::Ok && read.entries.find(key) != read.entries.end();
}

bool SaveStorage::Save(std::string_view file, std::string_view key, std::string_view value) {
    if (!CheckName(file, "save")) return false;
    std::lock_guard lock(m_mutex);
    Read read = ReadFile(file);
    if (read.status == LoadResult::Status::Unreadable) {
        Log::Warning(kTag + read.message);
        if (!MoveAsideLocked(file, "damaged-" + UtcStamp())) return false;
        read.entries.clear();
    }
    read.entries.insert_or_assign(std::string(key), std::string(value));
    return WriteFile(file, read.entries);
}

LoadResult SaveStorage::Load(std::string_view file, std::string_view key) const {
    LoadResult result;
    if (!CheckName(file, "load")) {
        result.status = LoadResult::Status::Unreadable;
        result.message = "refused file name " + Quote(file);
        return result;
    }
    std::lock_guard lock(m_mutex);
    Read read = ReadFile(file);
    result.status = read.status;
    result.message = std::move(read.message);
    if (read.status == LoadResult::Status::Unreadable) {
        Log::Warning(kTag + result.message);
    } else if (read.status == LoadResult::Status::Ok) {
        auto found = read.entries.find(key);
        if (found == read.entries.end()) {
            result.status = LoadResult::Status::Missing;
        } else {
            result.value = std::move(found->second);
        }
    }
    return result;
}

bool SaveStorage::DeleteFile(std::string_view file) {
    if (!CheckName(file, "delete")) return false;
    std::lock_guard lock(m_mutex);
    std::error_code ec;
    std::filesystem::remove(m_folder / std::string(file), ec);
    if (ec) {
        Log::Error(kTag + "cannot delete " + Quote(file) + ": " + ec.message());
        return false;
    }
    return true;
}

bool SaveStorage::DeleteKey(std::string_view file, std::string_view key) {
    if (!CheckName(file, "delete key")) return false;
    std::lock_guard lock(m_mutex);
    Read read = ReadFile(file);
    if (read.status == LoadResult::Status::Missing) return true;
    if (read.status == LoadResult::Status::Unreadable) {
        Log::Error(kTag + "cannot delete an entry: " + read.message);
        return false;
    }
    auto found = read.entries.find(key);
    if (found == read.entries.end()) return true;
    read.entries.erase(found);
    return WriteFile(file, read.entries);
}

}  // namespace engine
