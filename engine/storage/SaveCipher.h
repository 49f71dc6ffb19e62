// The sealed container of one save file, and the keys that open it.
//
// Layout: "TSSV" | version (1 byte) | iterations (4 bytes, big-endian) | salt (16) | IV (12) |
// AES-256-GCM ciphertext | tag (16). The 9 header bytes are authenticated as additional data.
// The key is PBKDF2-HMAC-SHA256(password, salt, iterations). Derived keys are cached per salt,
// and every file this object seals uses one salt, so a process derives a key once or twice.
// Thread-safe: a key can be derived ahead on another thread (Prepare), and a seal or open
// that needs it while it is being derived waits for it instead of deriving it again.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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

    // Derives the key of a container's header ahead of its first use: true when the
    // header is one of ours, with the settings' work factor. Without a header, the key of
    // the salt that the first seal will use.
    bool Prepare(std::string_view header = {});

    // How many keys were derived so far (a figure for tests and benchmarks).
    int DerivationCount() const;

  private:
    using Key = std::array<std::uint8_t, 32>;
    using Salt = std::array<std::uint8_t, kSaltSize>;
    using KeyId = std::pair<Salt, std::uint32_t>;

    // The cached key; a key being derived on another thread is waited for.
    const Key* KeyFor(const Salt& salt, std::uint32_t iterations, std::string& error);
    std::optional<Salt> WriteSalt(std::string& error);

    SaveSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_derived;
    std::map<KeyId, Key> m_keys;  // entries are never removed, so a returned key stays put
    std::set<KeyId> m_deriving;
    std::optional<Salt> m_writeSalt;
    int m_derivations = 0;
};

}  // namespace engine
