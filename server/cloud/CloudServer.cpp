// Routes, authentication and limits of the cloud-save service. Tokens and link codes are
// only ever compared and stored as hashes, and never written to a log.
#include "CloudServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Secrets.h"

namespace Brivane::Cloud {

using nlohmann::json;

namespace {

// Serves accounts, versioned records and device linking as JSON over HTTP. Start binds the socket,
// registers the routes and runs the listener on its own thread; Stop ends the loop and joins it. A
// request passes the header size check, then the address limit, then its handler, where
// Authenticate turns the headers into a Caller and charges the account's limit. Helpers that
// refuse a request have already written the reply, so their caller must return at once. Handlers
// run on pool threads and share the store, the clock and the limiters.
constexpr size_t ACCOUNT_BYTES = 16;  // 32 hex characters
constexpr size_t TOKEN_BYTES = 32;    // 64 hex characters

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    Reply(res, status, json{{"error", code}, {"message", message}});
}

// Rounds up to whole seconds, so a client that obeys does not come back too early: 1000 ms gives 1
// and 1001 ms gives 2. The lower bound keeps the header from saying 0.
void RateLimited(httplib::Response& res, int64_t waitMs) {
    const int64_t seconds = std::max<int64_t>(1, (waitMs + 999) / 1000);
    res.set_header("Retry-After", std::to_string(seconds));
    Reply(res, 429,
          json{{"error", "rate_limited"},
               {"message", "too many requests; try again later"},
               {"retry_after", seconds}});
}

// Capital letters are refused. The cast matters because isdigit is undefined for a negative char,
// which a header byte above 127 can be.
bool IsHex(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::optional<json> ParseBody(const httplib::Request& req, httplib::Response& res) {
    // With exceptions off, broken JSON comes back as a discarded value and gets a 400; a throw
    // would end in the exception handler as a 500.
    auto body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        Fail(res, 400, "bad_request", "the body must be a JSON object");
        return std::nullopt;
    }
    return body;
}

struct StatusText {
    const char* code;
    const char* message;
};

StatusText DescribeStatus(int status) {
    switch (status) {
        case 400:
            return {"bad_request", "the request could not be read (a body needs a Content-Length)"};
        case 404:
            return {"not_found", "no such request"};
        case 405:
            return {"method_not_allowed", "that method is not served here"};
        case 413:
            return {"body_too_large", "the request's body is too large"};
        case 414:
            return {"uri_too_long", "the request's address is too long"};
        default:
            return {"error", "the request was refused"};
    }
}

}  // namespace

// Returns the reason for refusing, or nothing when listening is allowed.
std::optional<std::string> ListenRefusal(const std::string& host, bool tls) {
    if (tls) {
        return std::nullopt;
    }
    if (host == "localhost" || host == "::1") {
        return std::nullopt;
    }
    in_addr v4{};
    // inet_pton stores the address in network order, so ntohl comes before the shift that picks
    // the first number. The whole 127 block passes. A host name other than localhost does not
    // parse and is refused.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) {
        return std::nullopt;
    }
    return "refusing to listen on " + host +
           " without TLS: give --cert and --key, or listen on a loopback address";
}

// Who signed in and with which token. RedeemLinkCode needs the hash to remove exactly that token.
struct CloudServer::Caller {
    std::string account;
    std::string tokenHash;
};

// The limiters read m_config, because config has been moved from by then; m_config must therefore
// be declared before them in the class.
CloudServer::CloudServer(CloudStore& store, const Clock& clock, CloudConfig config)
    : m_store(store),
      m_clock(clock),
      m_config(std::move(config)),
      m_perAccount(clock, m_config.perAccount),
      m_perAddress(clock, m_config.perAddress),
      m_newAccounts(clock, m_config.newAccountsPerAddress),
      m_linkTriesByAccount(clock, m_config.linkTriesPerAccount),
      m_linkTriesByAddress(clock, m_config.linkTriesPerAddress) {}

CloudServer::~CloudServer() {
    Stop();
}

std::optional<std::string> CloudServer::Start() {
    // Either file alone asks for TLS, so a half-filled configuration ends in the error below and
    // does not fall back to plain HTTP.
    const bool tls = !m_config.certFile.empty() || !m_config.keyFile.empty();
    if (auto refusal = ListenRefusal(m_config.host, tls)) {
        return refusal;
    }
    if (tls) {
        if (m_config.certFile.empty() || m_config.keyFile.empty()) {
            return std::string("TLS needs both a certificate and a key");
        }
        m_http = std::make_unique<httplib::SSLServer>(m_config.certFile.c_str(), m_config.keyFile.c_str());
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    if (!m_http->is_valid()) {
        return std::string("cannot load the TLS certificate or key");
    }
    const int threads = std::max(1, m_config.threads);
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    m_http->set_payload_max_length(m_config.maxBodyBytes);
    m_http->set_read_timeout(10, 0);
    m_http->set_write_timeout(10, 0);
    m_http->set_keep_alive_timeout(5);
    m_http->set_keep_alive_max_count(1000);
    m_http->set_tcp_nodelay(true);  // answers leave at once, not after a delayed acknowledgement
    // Runs on the listening socket before it is bound, and is how Start gets the descriptor for
    // the wider queue below. SO_REUSEADDR lets a restarted server bind while old connections are
    // still in TIME_WAIT.
    m_http->set_socket_options([this](int sock) {
        const int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        m_listenSocket = sock;
    });
    // Handlers are in place before the listening thread starts, so no request can arrive ahead of
    // its route.
    Route();

    if (m_config.port == 0) {
        // Port 0 lets the system choose, and m_port keeps the port actually bound.
        m_port = m_http->bind_to_any_port(m_config.host);
        if (m_port <= 0) {
            return "cannot bind to " + m_config.host;
        }
    } else if (m_http->bind_to_port(m_config.host, m_config.port)) {
        m_port = m_config.port;
    } else {
        return "cannot bind to " + m_config.host + ":" + std::to_string(m_config.port);
    }
    // The HTTP library listens with a queue of 5 connections, so a burst of players
    // connecting at once would see resets: widen the queue.
    if (m_listenSocket >= 0) {
        ::listen(m_listenSocket, SOMAXCONN);
    }
    // Binding was done on the calling thread, so a port in use is reported by Start; this thread
    // only runs the accept loop.
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // Serving only counts once the loop runs: a stop that came before it would be lost.
    for (int i = 0; i < 5000 && !m_http->is_running(); ++i) {
        // The wait is bounded at 5000 sleeps of a millisecond, so about five seconds or a little
        // more.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// Can be called before Start or more than once: a null m_http and a joined thread are skipped. The
// loop must be stopped before the join, which would otherwise wait without end. The destructor
// relies on this, since the thread uses m_http.
void CloudServer::Stop() {
    if (m_http) {
        m_http->stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string CloudServer::Address(const httplib::Request& req) const {
    if (m_config.trustForwardedFor && req.has_header("X-Forwarded-For")) {
        std::string chain = req.get_header_value("X-Forwarded-For");
        // Each proxy appends the address it saw, so the last entry comes from the nearest proxy
        // while earlier ones may be whatever the client sent. "a, b" gives "b" once the space is
        // trimmed. An entry of blanks becomes empty and falls back to the connection's address.
        const auto comma = chain.rfind(',');
        std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        last.erase(last.find_last_not_of(' ') + 1);
        if (!last.empty()) {
            return last;
        }
    }
    return req.remote_addr;
}

bool CloudServer::LimitAddress(const httplib::Request& req, httplib::Response& res, RateLimiter& limiter) {
    // Take returns the milliseconds to wait, with 0 meaning the request may go on. On false the
    // 429 is already written.
    if (const int64_t wait = limiter.Take(Address(req))) {
        RateLimited(res, wait);
        return false;
    }
    return true;
}

std::optional<CloudServer::Caller> CloudServer::Authenticate(const httplib::Request& req,
                                                             httplib::Response& res) {
    const std::string account = req.get_header_value("Tessly-Account");
    const std::string auth = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind from position 0 tests whether the header starts with the prefix. A missing header or
    // another scheme gives an empty token, which the length check then refuses before the store is
    // asked.
    const std::string token = auth.rfind(prefix, 0) == 0 ? auth.substr(prefix.size()) : std::string();
    if (!IsHex(account, ACCOUNT_BYTES * 2) || !IsHex(token, TOKEN_BYTES * 2)) {
        Fail(res, 401, "unauthorized", "name the account in Tessly-Account and its token as a Bearer token");
        return std::nullopt;
    }
    Caller caller{account, Sha256Hex(token)};
    if (!m_store.HasToken(caller.account, caller.tokenHash)) {
        Fail(res, 401, "unauthorized", "unknown account or wrong token");
        return std::nullopt;
    }
    // Charged after the token has been checked, so requests with a wrong token do not use up the
    // allowance of the account they name.
    if (const int64_t wait = m_perAccount.Take(caller.account)) {
        RateLimited(res, wait);
        return std::nullopt;
    }
    return caller;
}

void CloudServer::Route() {
    auto& http = *m_http;
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The sum starts with the request target, so a long query counts too. A header named Host
        // with the value localhost adds 4 + 9 + 4 = 17.
        size_t headerBytes = req.target.size();
        for (const auto& [name, value] : req.headers) {
            headerBytes += name.size() + value.size() + 4;
        }
        if (headerBytes > m_config.maxHeaderBytes) {
            Fail(res, 431, "headers_too_large", "the request's headers are too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A reply that already has a body keeps its own error code; this fills in the refusals
        // made by the HTTP library itself, such as an unknown path.
        if (res.body.empty()) {
            const auto text = DescribeStatus(res.status);
            Fail(res, res.status, text.code, text.message);
        }
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) {
                std::rethrow_exception(ep);
            }
        } catch (const std::exception& e) {
            // The exception's text goes to the log alone; the client gets the general message
            // below.
            std::cerr << "[tessly-cloud] request failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "[tessly-cloud] request failed\n";
        }
        Fail(res, 500, "storage_error", "the service could not complete the request; try again");
    });

    // Wraps a member handler so that it runs only after the address limit lets the request
    // through. The inner lambda copies fn, as it outlives this call. The health route is
    // registered without it and so uses up no allowance.
    auto bind = [this](void (CloudServer::*fn)(const httplib::Request&, httplib::Response&)) {
        // Counted once the body is read, so a refused request leaves nothing unread on a
        // kept-alive connection.
        return [this, fn](const httplib::Request& req, httplib::Response& res) {
            if (LimitAddress(req, res, m_perAddress)) {
                (this->*fn)(req, res);
            }
        };
    };
    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        Reply(res, 200, json{{"ok", true}});
    });
    http.Post("/v1/accounts", bind(&CloudServer::CreateAccount));
    http.Get("/v1/record", bind(&CloudServer::ReadRecord));
    http.Put("/v1/record", bind(&CloudServer::WriteRecord));
    http.Get("/v1/history", bind(&CloudServer::ListHistory));
    http.Post("/v1/link", bind(&CloudServer::NewLinkCode));
    http.Post("/v1/link/redeem", bind(&CloudServer::RedeemLinkCode));
}

void CloudServer::CreateAccount(const httplib::Request& req, httplib::Response& res) {
    // A second allowance, on top of the general one for the address that the route has already
    // charged.
    if (!LimitAddress(req, res, m_newAccounts)) {
        return;
    }
    const std::string account = RandomHex(ACCOUNT_BYTES);
    const std::string token = RandomHex(TOKEN_BYTES);
    // The store gets the hash alone, so the reply below is the one time this token can be read; a
    // client that loses it cannot ask for it again.
    m_store.CreateAccount(account, Sha256Hex(token), m_clock.NowMs());
    Reply(res, 201, json{{"account", account}, {"token", token}, {"version", 0}});
}

void CloudServer::ReadRecord(const httplib::Request& req, httplib::Response& res) {
    const auto caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    const auto record = m_store.Latest(caller->account);
    // Version 0 means nothing has been saved yet, and data stays null. Otherwise the stored text
    // is parsed, so that it goes out as nested JSON and not as a quoted string.
    json data = nullptr;
    if (record.version > 0) {
        data = json::parse(record.data, nullptr, false);
    }
    Reply(res, 200, json{{"version", record.version}, {"saved_at", record.savedAtMs}, {"data", data}});
}

// Saves by version, so one device does not silently overwrite another. If two devices both read
// version 4 and both send base_version 4, the later one gets 409 with the current version and has
// to merge before trying again.
void CloudServer::WriteRecord(const httplib::Request& req, httplib::Response& res) {
    const auto caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    const auto body = ParseBody(req, res);
    if (!body) {
        return;
    }
    const auto base = body->find("base_version");
    const auto data = body->find("data");
    // The end checks come first because the iterators are dereferenced right after them. A base
    // such as 1.0 is not an integer and is refused. Null data is refused too, as ReadRecord uses
    // null for an account without a record.
    if (base == body->end() || !base->is_number_integer() || base->get<int64_t>() < 0 ||
        data == body->end() || data->is_null()) {
        Fail(res, 400, "bad_request", "give base_version (the version this record was based on) and data");
        return;
    }
    // The limit applies to this compact text, which is also what is stored, so spaces and line
    // breaks in the request's JSON do not count.
    const std::string text = data->dump();
    if (text.size() > m_config.maxRecordBytes) {
        Reply(res, 413,
              json{{"error", "record_too_large"},
                   {"message",
                    "the record is larger than " + std::to_string(m_config.maxRecordBytes) + " bytes"},
                   {"limit", m_config.maxRecordBytes}});
        return;
    }
    const auto outcome = m_store.Write(caller->account, base->get<int64_t>(), text, m_clock.NowMs());
    switch (outcome.result) {
        case WriteResult::Written:
            Reply(res, 200, json{{"version", outcome.version}});
            return;
        case WriteResult::Conflict:
            Reply(res, 409,
                  json{{"error", "version_conflict"},
                       {"message", "another device saved first; read the current version and merge"},
                       {"version", outcome.version}});
            return;
        // Authenticate found the account a moment ago, so this answers for one that was gone by
        // the time of the write.
        case WriteResult::NoAccount:
            Fail(res, 401, "unauthorized", "unknown account");
            return;
    }
}

void CloudServer::ListHistory(const httplib::Request& req, httplib::Response& res) {
    const auto caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    json versions = json::array();
    for (const auto& record : m_store.History(caller->account)) {
        // Lists the size in bytes of the stored text instead of the record itself, which keeps the
        // reply short.
        versions.push_back(
            {{"version", record.version}, {"saved_at", record.savedAtMs}, {"size", record.data.size()}});
    }
    Reply(res, 200, json{{"versions", versions}});
}

void CloudServer::NewLinkCode(const httplib::Request& req, httplib::Response& res) {
    const auto caller = Authenticate(req, res);
    if (!caller) {
        return;
    }
    // The leading :: is needed: inside this method the plain name means the method itself, not the
    // function that makes a code.
    const std::string code = ::Brivane::Cloud::NewLinkCode();
    const int64_t now = m_clock.NowMs();
    // Stores the code's hash with an absolute expiry time; the plain code appears only in the
    // reply. A lifetime of 600000 ms is told to the client as 600 seconds.
    m_store.PutLinkCode({Sha256Hex(code), caller->account, now + m_config.linkCodeLifetimeMs}, now);
    Reply(res, 201, json{{"code", code}, {"expires_in", m_config.linkCodeLifetimeMs / 1000}});
}

void CloudServer::RedeemLinkCode(const httplib::Request& req, httplib::Response& res) {
    // A device that already has an account signs in, so its tries count against it too,
    // and it leaves that account once it joins the other.
    std::optional<Caller> caller;
    // One of the two headers is enough to demand a full sign-in, so a request with only half of
    // them gets a 401 and is not treated as a new device.
    if (req.has_header("Tessly-Account") || req.has_header("Authorization")) {
        caller = Authenticate(req, res);
        if (!caller) {
            return;
        }
        if (const int64_t wait = m_linkTriesByAccount.Take(caller->account)) {
            RateLimited(res, wait);
            return;
        }
    }
    // The tries are charged before the body is read as JSON, so malformed codes count as well as
    // wrong ones.
    if (!LimitAddress(req, res, m_linkTriesByAddress)) {
        return;
    }
    const auto body = ParseBody(req, res);
    if (!body) {
        return;
    }
    const auto typed = body->find("code");
    // A missing code, one that is not a string and one that NormalizeLinkCode rejects end alike in
    // an empty optional and a 400.
    const auto code = typed != body->end() && typed->is_string()
                          ? NormalizeLinkCode(typed->get<std::string>())
                          : std::nullopt;
    if (!code) {
        Fail(res, 400, "bad_request", "a link code is 8 letters and digits");
        return;
    }
    // Looked up by hash, so the lookup's time says nothing about the code; the hash is
    // then compared in constant time.
    const std::string hash = Sha256Hex(*code);
    const auto entry = m_store.TakeLinkCode(hash);
    // The entry is tested first because the other checks dereference it. A code is refused from
    // the very millisecond of its expiry. The three cases share one reply, so the client is not
    // told which applied.
    if (!entry || !ConstantTimeEquals(entry->codeHash, hash) || entry->expiresAtMs <= m_clock.NowMs()) {
        Fail(res, 404, "invalid_code", "the link code is wrong, used or expired; ask for a new one");
        return;
    }
    // The joining device gets a token of its own, as the store holds only hashes and could not
    // hand out an existing one.
    const std::string token = RandomHex(TOKEN_BYTES);
    m_store.AddToken(entry->account, Sha256Hex(token), m_clock.NowMs());
    // The old token goes only after the new one is stored, so a failure in AddToken leaves the
    // device signed in as before. A device that redeems a code of its own account keeps its old
    // token too.
    if (caller && caller->account != entry->account) {
        m_store.RemoveToken(caller->account, caller->tokenHash);
    }
    // Tells the device which version it joins at; 0 means that the account has no record to read
    // yet.
    const auto latest = m_store.Latest(entry->account);
    Reply(res, 200, json{{"account", entry->account}, {"token", token}, {"version", latest.version}});
}

}  // namespace Brivane::Cloud
