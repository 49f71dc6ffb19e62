// The cloud save service's requests, one blocking call each (run them on a worker thread):
// a new anonymous account, the account's record and its version, a write based on a
// version, a link code, and joining an account with a code. The token travels only in the
// Authorization header, and only over https or to this machine.
#pragma once
#include <atomic>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace Brivane::Tessly {

struct CloudCredentials {
    std::string account;
    std::string token;
    bool Valid() const { return !account.empty() && !token.empty(); }
};

struct CloudAnswer {
    enum class Kind {
        Ok,           // 2xx, `body` holds the answer
        Conflict,     // 409: another device wrote first; `version` is the server's
        Refused,      // 4xx/5xx other than 409; `message` says why
        Unreachable,  // no answer (down, timed out, refused connection)
    };
    Kind kind = Kind::Unreachable;
    long status = 0;
    std::int64_t version = 0;
    std::string message;
    nlohmann::json body;
    bool Ok() const { return kind == Kind::Ok; }
};

class CloudClient {
  public:
    // `baseUrl` like "https://saves.example.com" (no trailing path); `abort`, when set,
    // ends a request in progress.
    CloudClient(std::string baseUrl, const std::atomic<bool>* abort, long timeoutMs = 10000);

    // "" when the address may carry a token (https anywhere, http only to this machine);
    // otherwise why not.
    static std::string CheckAddress(const std::string& url);

    CloudAnswer CreateAccount() const;
    CloudAnswer ReadRecord(const CloudCredentials& who) const;
    CloudAnswer WriteRecord(const CloudCredentials& who, std::int64_t baseVersion,
                            const nlohmann::json& data) const;
    CloudAnswer NewLinkCode(const CloudCredentials& who) const;
    // `who` may be invalid (a device without an account joins one).
    CloudAnswer RedeemLinkCode(const CloudCredentials& who, const std::string& code) const;

  private:
    CloudAnswer Send(const std::string& method, const std::string& path, const CloudCredentials* who,
                     const std::string& body) const;
    std::string m_base;
    const std::atomic<bool>* m_abort;
    long m_timeoutMs;
};

}  // namespace Brivane::Tessly
