// The sealed container of one save file, and the keys that open it.
//
// Layout: "TSSV" | version (1 byte) | iterations (4 bytes, big-endian) | salt (16) | IV (12) |
// AES-256-GCM ciphertext | tag (16). The 9 header bytes are authenticated as additional data.
// The key is PBKDF2-HMAC-SHA256(password, salt, iterations). Derived keys are cached per salt,
// and every file this object seals uses one salt, so a process derives a key once or twice.
// Not thread-safe on its own: the save storage serialises calls.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/SaveSettings.h"

namespace engine {

class SaveCipher {
  public:
    static constexpr std::size_t kHeaderSize = 9;
    static constexpr std::size_t kSaltSize = 16;
    static constexpr std::size_t kIvSize = 12;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::uint8_t kVersion = 1;

    explicit SaveCipher(SaveSettings settings);
    ~SaveCipher();
    SaveCipher(const SaveCipher&) = delete;
    SaveCipher& operator=(const SaveCipher&) = delete;

    // Seals `plain` into a container. On failure gives nothing and sets `error`.
    std::optional<std::string> Seal(std::string_view plain, std::string& error);
    // Opens a container: the whole plaintext when the tag verifies, otherwise nothing and a
    // reason in `error` (truncated, unknown format, damaged, tampered or wrong password).
    std::optional<std::string> Open(std::string_view container, std::string& error);

    // How many keys were derived so far (a figure for tests and benchmarks).
    int DerivationCount() const { return m_derivations; }

  private:
    using Key = std::array<std::uint8_t, 32>;
    using Salt = std::array<std::uint8_t, kSaltSize>;

    const Key* KeyFor(const Salt& salt, std::uint32_t iterations, std::string& error);

    SaveSettings m_settings;
    std::map<std::pair<Salt, std::uint32_t>, Key> m_keys;
    std::optional<Salt> m_writeSalt;
    int m_derivations = 0;
};

}  // namespace engine
