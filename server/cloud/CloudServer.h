// The cloud-save HTTP service: anonymous accounts, versioned records with optimistic
// concurrency, device linking by short codes, and the limits that keep it healthy.
// Holds no state of its own beyond rate counts, so several instances can share one database.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Clock.h"
#include "CloudStore.h"
#include "RateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Brivane::Cloud {

struct CloudConfig {
    std::string host = "127.0.0.1";
    int port = 0;          // 0 takes any free port
    std::string certFile;  // TLS when both are set
    std::string keyFile;
    // Take the client's address from the last X-Forwarded-For entry (behind a trusted proxy).
    bool trustForwardedFor = false;
    int threads = 64;  // each open keep-alive connection holds one

    size_t maxRecordBytes = 256 * 1024;
    size_t maxBodyBytes = 512 * 1024;
    size_t maxHeaderBytes = 16 * 1024;

    RateRule perAccount{120, 60'000};
    RateRule perAddress{600, 60'000};
    RateRule newAccountsPerAddress{30, 3'600'000};
    RateRule linkTriesPerAccount{5, 600'000};
    RateRule linkTriesPerAddress{10, 600'000};
    int64_t linkCodeLifetimeMs = 600'000;
};

// Why the service must not listen on `host`, or nothing when it may: without TLS only a
// loopback address is allowed.
std::optional<std::string> ListenRefusal(const std::string& host, bool tls);

class CloudServer {
  public:
    CloudServer(CloudStore& store, const Clock& clock, CloudConfig config);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds and starts serving on a background thread. Returns an error text, or nothing.
    std::optional<std::string> Start();
    // The bound port (after Start).
    int Port() const { return m_port; }
    void Stop();

  private:
    struct Caller;
    void Route();
    std::optional<Caller> Authenticate(const httplib::Request& req, httplib::Response& res);
    bool LimitAddress(const httplib::Request& req, httplib::Response& res, RateLimiter& limiter);
    std::string Address(const httplib::Request& req) const;

    void CreateAccount(const httplib::Request& req, httplib::Response& res);
    void ReadRecord(const httplib::Request& req, httplib::Response& res);
    void WriteRecord(const httplib::Request& req, httplib::Response& res);
    void ListHistory(const httplib::Request& req, httplib::Response& res);
    void NewLinkCode(const httplib::Request& req, httplib::Response& res);
    void RedeemLinkCode(const httplib::Request& req, httplib::Response& res);

    CloudStore& m_store;
    const Clock& m_clock;
    CloudConfig m_config;
    RateLimiter m_perAccount;
    RateLimiter m_perAddress;
    RateLimiter m_newAccounts;
    RateLimiter m_linkTriesByAccount;
    RateLimiter m_linkTriesByAddress;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    int m_port = 0;
    int m_listenSocket = -1;
};

}  // namespace Brivane::Cloud
