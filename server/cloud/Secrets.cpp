// Secure randomness and hashing through OpenSSL.
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace Brivane::Cloud {

namespace {

// Turns OpenSSL's random bytes and SHA-256 digests into text. RandomHex and NewLinkCode both draw
// from RandomBytes, while RandomHex and Sha256Hex both print through ToHex. NormalizeLinkCode
// brings typed input to the spelling that NewLinkCode produces, so that the two can be hashed and
// compared. A failing OpenSSL call throws, so no caller goes on with a partly filled buffer.
std::vector<unsigned char> RandomBytes(size_t n) {
    std::vector<unsigned char> out(n);
    if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("secure random source failed");
    }
    return out;
}

std::string ToHex(const unsigned char* data, size_t n) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(DIGITS[data[i] >> 4]);
        out.push_back(DIGITS[data[i] & 0xF]);
    }
    return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    const auto raw = RandomBytes(bytes);
    return ToHex(raw.data(), raw.size());
}

std::string NewLinkCode() {
    // Rejection sampling keeps every letter equally likely.
    const unsigned n = static_cast<unsigned>(LINK_CODE_ALPHABET.size());
    // With 31 letters, 256 % 31 is 8 and limit is 248: bytes 248 to 255 are dropped, which leaves
    // exactly 8 byte values for each letter.
    const unsigned limit = 256 - (256 % n);
    std::string code;
    while (code.size() < LINK_CODE_LENGTH) {
        for (unsigned char b : RandomBytes(16)) {
            if (b < limit && code.size() < LINK_CODE_LENGTH) {
                code.push_back(LINK_CODE_ALPHABET[b % n]);
            }
        }
    }
    return code;
}

std::optional<std::string> NormalizeLinkCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') {
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        // The length test runs before the append, so a ninth letter ends the parse. "abcd-2345"
        // comes out as "ABCD2345".
        if (LINK_CODE_ALPHABET.find(c) == std::string_view::npos || code.size() >= LINK_CODE_LENGTH) {
            return std::nullopt;
        }
        code.push_back(c);
    }
    if (code.size() != LINK_CODE_LENGTH) {
        return std::nullopt;
    }
    return code;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return ToHex(digest, len);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Empty texts are equal without a compare, since their data pointers may be null.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Brivane::Cloud
