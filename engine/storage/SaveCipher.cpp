// AES-256-GCM sealing of save files with PBKDF2 keys, through OpenSSL's EVP interfaces.
#include "engine/storage/SaveCipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// Turns one save text into an authenticated container and back. Seal and Open both get their key
// from KeyFor, which derives it from the password, a salt and an iteration count and caches it
// under the last two. Seal takes its salt from WriteSalt; Open takes salt and iterations from the
// container, and may hand that salt on to later seals. Prepare walks the same path early, only to
// fill the cache. The mutex guards the keys, the derivations in progress, the write salt and the
// counter, and is released during the slow derivation and all encryption.
constexpr char kMagic[4] = {'T', 'S', 'S', 'V'};
// 9 + 16 + 12 + 16 = 53 bytes: exactly what sealing an empty text gives, so a shorter input cannot
// hold all the fixed fields.
constexpr std::size_t kMinSize =
    SaveCipher::kHeaderSize + SaveCipher::kSaltSize + SaveCipher::kIvSize + SaveCipher::kTagSize;
// EVP update calls take int lengths; feed large texts in pieces.
constexpr std::size_t kChunk = 1 << 20;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* Bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}

// Runs EVP_{En,De}cryptUpdate over `in` in pieces, writing to `out` (same length as `in`).
template <class Update>
bool UpdateAll(EVP_CIPHER_CTX* ctx, Update update, std::string_view in, unsigned char* out) {
    // A text of 2.5 MiB goes through as 1 MiB, 1 MiB and 0.5 MiB. An empty text makes no update
    // call and succeeds.
    std::size_t done = 0;
    while (done < in.size()) {
        std::size_t n = std::min(kChunk, in.size() - done);
        int written = 0;
        if (update(ctx, out + done, &written, Bytes(in) + done, static_cast<int>(n)) != 1) return false;
        if (static_cast<std::size_t>(written) != n) return false;  // GCM is a stream mode
        done += n;
    }
    return true;
}

}  // namespace

SaveCipher::SaveCipher(SaveSettings settings) : m_settings(std::move(settings)) {}

// Wipes the cached keys and the password before their memory is released. Pointers handed out by
// KeyFor end here, so no Seal or Open may still be running.
SaveCipher::~SaveCipher() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, key] : m_keys) OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(m_settings.password.data(), m_settings.password.size());
}

int SaveCipher::DerivationCount() const {
    std::lock_guard lock(m_mutex);
    return m_derivations;
}

// Returns a pointer into the cache that stays valid for the life of this object, or null with
// `error` set. The iteration count is part of the cache key because the same salt with another
// count gives a different key.
const SaveCipher::Key* SaveCipher::KeyFor(const Salt& salt, std::uint32_t iterations, std::string& error) {
    const KeyId id{salt, iterations};
    std::unique_lock lock(m_mutex);
    // Waits only for this very salt and count. If the other thread's derivation failed, the lookup
    // below finds nothing and this caller derives the key itself.
    m_derived.wait(lock, [&] { return !m_deriving.count(id); });
    auto found = m_keys.find(id);
    if (found != m_keys.end()) return &found->second;
    // Claims the key before the lock is released; without this, a second caller would miss the
    // cache and pay for the same derivation.
    m_deriving.insert(id);
    lock.unlock();

    // The work factor is paid outside the lock, so other keys and other files go on.
    Key key{};
    bool derived = false;
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr),
                                                          &EVP_KDF_free);
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!kdf) {
        error = "PBKDF2 is not available";
    } else if (!ctx) {
        error = "out of memory";
    } else {
        std::uint64_t iter = iterations;
        // A writable array, since the parameter constructor takes a non-const char pointer. The
        // size 0 passed with it below makes OpenSSL measure the string itself.
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, m_settings.password.data(),
                                              m_settings.password.size()),
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()),
                                              salt.size()),
            OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iter),
            OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end(),
        };
        derived = EVP_KDF_derive(ctx.get(), key.data(), key.size(), params) == 1;
        if (!derived) error = "key derivation failed";
    }

    lock.lock();
    // Done on failure too: a claim left behind would keep every later caller for this key waiting
    // forever.
    m_deriving.erase(id);
    const Key* result = nullptr;
    if (derived) {
        ++m_derivations;
        result = &m_keys.emplace(id, key).first->second;
    }
    // The cache holds its own copy, so the one on the stack is wiped whether or not the derivation
    // worked.
    OPENSSL_cleanse(key.data(), key.size());
    lock.unlock();
    m_derived.notify_all();
    return result;
}

// Draws a random salt on first use and returns the same one afterwards, unless Open has already
// supplied it. A failed draw stores nothing, so the next call tries again.
std::optional<SaveCipher::Salt> SaveCipher::WriteSalt(std::string& error) {
    std::lock_guard lock(m_mutex);
    if (!m_writeSalt) {
        Salt salt;
        if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
            error = "no random bytes for the salt";
            return std::nullopt;
        }
        m_writeSalt = salt;
    }
    return m_writeSalt;
}

// Fills the key cache and reports only success or failure; error texts are dropped. The header
// needs at least 25 bytes, the fixed fields plus the salt. A file with another work factor is
// turned down, although Open may still accept it and derive its key then.
bool SaveCipher::Prepare(std::string_view header) {
    if (!m_settings.Valid()) return false;
    const auto iterations = static_cast<std::uint32_t>(m_settings.iterations);
    std::string error;
    if (header.empty()) {
        auto salt = WriteSalt(error);
        return salt && KeyFor(*salt, iterations, error);
    }
    if (header.size() < kHeaderSize + kSaltSize) return false;
    const unsigned char* p = Bytes(header);
    if (std::memcmp(p, kMagic, 4) != 0 || p[4] != kVersion) return false;
    std::uint32_t stored = 0;
    // Big-endian: the bytes 00 01 86 A0 build up to 1, 390, then 100000.
    for (int i = 0; i < 4; ++i) stored = (stored << 8) | p[5 + i];
    if (stored != iterations) return false;
    Salt salt;
    std::memcpy(salt.data(), p + kHeaderSize, kSaltSize);
    return KeyFor(salt, iterations, error) != nullptr;
}

// The salt and key are obtained before the output is built, so a failure there costs no
// allocation. The result is always 53 bytes longer than `plain`.
std::optional<std::string> SaveCipher::Seal(std::string_view plain, std::string& error) {
    if (!m_settings.Valid()) {
        error = "the save settings are not usable (empty password or bad iterations)";
        return std::nullopt;
    }
    const std::optional<Salt> writeSalt = WriteSalt(error);
    if (!writeSalt) return std::nullopt;
    const auto iterations = static_cast<std::uint32_t>(m_settings.iterations);
    const Key* key = KeyFor(*writeSalt, iterations, error);
    if (!key) return std::nullopt;

    std::string out(kMinSize + plain.size(), '\0');
    unsigned char* p = Bytes(out);
    std::memcpy(p, kMagic, 4);
    p[4] = kVersion;
    // The shifts are 24, 16, 8 and 0, highest byte first, matching how Open and Prepare read the
    // count back.
    for (int i = 0; i < 4; ++i) p[5 + i] = static_cast<unsigned char>(iterations >> (24 - 8 * i));
    unsigned char* salt = p + kHeaderSize;
    unsigned char* iv = salt + kSaltSize;
    unsigned char* body = iv + kIvSize;
    unsigned char* tag = body + plain.size();
    std::memcpy(salt, writeSalt->data(), kSaltSize);
    // Every seal needs a fresh IV because all of them share one key: GCM loses both secrecy and
    // authenticity when a key and IV pair is used twice.
    if (RAND_bytes(iv, static_cast<int>(kIvSize)) != 1) {
        error = "no random bytes for the IV";
        return std::nullopt;
    }

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order is fixed by GCM: key and IV, then the header with a null output so that it is
    // authenticated but not encrypted, then the text, then the tag. The final call writes no bytes
    // in this mode; `tag` only gives it a valid address before the real tag is fetched.
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key->data(), iv, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, p, static_cast<int>(kHeaderSize)) != 1 ||
        !UpdateAll(ctx.get(), EVP_EncryptUpdate, plain, body) ||
        EVP_EncryptFinal_ex(ctx.get(), tag, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1) {
        error = "encryption failed";
        return std::nullopt;
    }
    return out;
}

// Rejects by cheap checks first: size, magic, version, iteration range and password all come
// before the costly key derivation. The header is not yet authenticated at that point, so its
// values are bounded before they are used.
std::optional<std::string> SaveCipher::Open(std::string_view container, std::string& error) {
    if (container.size() < kMinSize) {
        error = "truncated (" + std::to_string(container.size()) + " bytes)";
        return std::nullopt;
    }
    const unsigned char* p = Bytes(container);
    if (std::memcmp(p, kMagic, 4) != 0) {
        error = "not a save file (unknown header)";
        return std::nullopt;
    }
    if (p[4] != kVersion) {
        error = "unknown save file version " + std::to_string(p[4]);
        return std::nullopt;
    }
    std::uint32_t iterations = 0;
    for (int i = 0; i < 4; ++i) iterations = (iterations << 8) | p[5 + i];
    // With `iterations` 100000 and `maxIterations` 0, a claim of 100001 is refused; with
    // `maxIterations` 200000 it is accepted.
    if (iterations < 1 || iterations > static_cast<std::uint32_t>(m_settings.ReadableIterations())) {
        error = "damaged header (it claims " + std::to_string(iterations) + " key iterations, outside 1 to " +
                std::to_string(m_settings.ReadableIterations()) + ")";
        return std::nullopt;
    }
    if (m_settings.password.empty()) {
        error = "the save settings have no password";
        return std::nullopt;
    }
    Salt salt;
    std::memcpy(salt.data(), p + kHeaderSize, kSaltSize);
    const unsigned char* iv = p + kHeaderSize + kSaltSize;
    // The body starts at offset 37 and is whatever exceeds the 53 fixed bytes. A container of 60
    // bytes has 7 bytes of body, at 37 to 43, and its tag from 44.
    std::string_view body = container.substr(kHeaderSize + kSaltSize + kIvSize, container.size() - kMinSize);
    unsigned char tag[kTagSize];
    std::memcpy(tag, p + container.size() - kTagSize, kTagSize);

    const Key* key = KeyFor(salt, iterations, error);
    if (!key) return std::nullopt;

    std::string plain(body.size(), '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key->data(), iv, nullptr) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, p, static_cast<int>(kHeaderSize)) == 1 &&
              UpdateAll(ctx.get(), EVP_DecryptUpdate, body, Bytes(plain)) &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + plain.size(), &len) == 1;
    // Decryption fills `plain` before the tag is compared, so on failure it holds unverified text,
    // which is wiped and not returned.
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        error = "authentication failed (damaged, tampered or wrong password)";
        return std::nullopt;
    }
    // A file that opens with our settings lends its salt to our writes, so a start-up that
    // reads and then writes derives a single key.
    std::lock_guard lock(m_mutex);
    // The counts must match because Seal writes the settings' own count beside this salt. A salt
    // already chosen is kept, so later opens do not change the key in use.
    if (!m_writeSalt && iterations == static_cast<std::uint32_t>(m_settings.iterations)) m_writeSalt = salt;
    return plain;
}

}  // namespace engine
