// The cloud-save service driven over HTTP on 127.0.0.1, against each storage backend.
// PostgreSQL runs when TESSLY_CLOUD_PG holds a connection string (./test.sh starts a
// throwaway cluster and sets it); otherwise those cases are skipped.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "cloud/CloudServer.h"
#include "cloud/Secrets.h"

using namespace Brivane::Cloud;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Drives the cloud-save service over real HTTP, with each fixture test run once per storage
// backend. SetUp opens the store, StartServer puts a server with the test's own limits on top of
// it, and Call sends one request and returns the parsed Answer; NewDevice and Save are built on
// Call. Time comes from a manual clock, so expiry and rate windows move only when a test advances
// it. The tests at the end do without the fixture and check the listen rule, HTTPS and the
// link-code helpers.
struct Device {
    std::string account;
    std::string token;
    // The service wants both headers, and the token has to belong to the named account. Tests
    // build mismatched pairs by hand to see them refused.
    httplib::Headers Headers() const {
        return {{"Tessly-Account", account}, {"Authorization", "Bearer " + token}};
    }
};

// The body is kept as parsed JSON so tests can index into it. retryAfter is empty when the
// response has no such header.
struct Answer {
    int status = 0;
    json body;
    std::string retryAfter;
};

class CloudServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            const char* pg = std::getenv("TESSLY_CLOUD_PG");
            // An empty variable counts as unset. The skip leaves SetUp before a store exists, and
            // TearDown still runs, so it has to cope with null pointers and an empty m_dir.
            if (pg == nullptr || *pg == '\0') {
                GTEST_SKIP() << "TESSLY_CLOUD_PG is not set: no PostgreSQL server to test against "
                                "(./test.sh starts one)";
            }
            m_store = OpenPostgresStore(pg);
        } else {
            m_dir =
                fs::temp_directory_path() / ("tessly-cloud-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(m_dir);
            // The name of a parameterised test contains a slash before the backend, so this path
            // is two levels deep and needs create_directories rather than create_directory.
            fs::create_directories(m_dir);
            m_sqliteFile = (m_dir / "cloud.sqlite").string();
            m_store = OpenSqliteStore(m_sqliteFile);
        }
    }
    void TearDown() override {
        // The server was built on *m_store, so it has to go before the store does.
        m_server.reset();
        m_store.reset();
        // m_dir is set only for SQLite. PostgreSQL leaves it empty, and StoredBytes uses the same
        // sign to choose where to look.
        if (!m_dir.empty()) {
            fs::remove_all(m_dir);
        }
    }

    void StartServer(CloudConfig config = {}) {
        m_server = std::make_unique<CloudServer>(*m_store, m_clock, config);
        const auto error = m_server->Start();
        ASSERT_FALSE(error) << *error;
        // The client is created only after Start succeeded, using the port the server reports.
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->Port());
    }

    // Any method other than GET and PUT is sent as a POST. The default body is a JSON null, so a
    // POST without an explicit body carries the text null rather than nothing. A missing answer is
    // recorded as a failure and returned with status 0, which lets the calling test continue.
    Answer Call(const std::string& method, const std::string& path, const httplib::Headers& headers = {},
                const json& body = nullptr) {
        httplib::Result r = method == "GET" ? m_client->Get(path.c_str(), headers)
                            : method == "PUT"
                                ? m_client->Put(path.c_str(), headers, body.dump(), "application/json")
                                : m_client->Post(path.c_str(), headers, body.dump(), "application/json");
        if (!r) {
            ADD_FAILURE() << method << ' ' << path << " got no answer";
            return {};
        }
        // Parsing with exceptions off turns a body that is not JSON into a discarded value, which
        // the next check reports together with the raw text.
        Answer a{r->status, json::parse(r->body, nullptr, false), r->get_header_value("Retry-After")};
        EXPECT_FALSE(a.body.is_discarded()) << "not JSON: " << r->body;
        return a;
    }

    // Each call registers a new account, which also counts as a request against the address limit.
    // Tests with tight limits have to include it in their sums.
    Device NewDevice() {
        const auto a = Call("POST", "/v1/accounts");
        EXPECT_EQ(a.status, 201);
        return {a.body.value("account", ""), a.body.value("token", "")};
    }

    // base is the version the caller last saw. The service accepts the write only if that is still
    // the current version, and the new version is then base + 1.
    Answer Save(const Device& d, int64_t base, const json& data) {
        return Call("PUT", "/v1/record", d.Headers(), {{"base_version", base}, {"data", data}});
    }

    // The server is given this clock, so a test can cross a ten-minute limit without waiting.
    ManualClock m_clock;
    fs::path m_dir;
    std::string m_sqliteFile;
    std::unique_ptr<CloudStore> m_store;
    std::unique_ptr<CloudServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_P(CloudServerTest, SavesVersionsAndRefusesAWriteBasedOnAnOldOne) {
    StartServer();
    const Device phone = NewDevice();
    ASSERT_EQ(phone.account.size(), 32u);
    ASSERT_EQ(phone.token.size(), 64u);

    auto read = Call("GET", "/v1/record", phone.Headers());
    EXPECT_EQ(read.status, 200);
    // A new account reads as version 0 with null data instead of an error, which gives the first
    // write its base of 0.
    EXPECT_EQ(read.body["version"], 0);
    EXPECT_TRUE(read.body["data"].is_null());

    EXPECT_EQ(Save(phone, 0, {{"Level", 7}}).body["version"], 1);
    read = Call("GET", "/v1/record", phone.Headers());
    EXPECT_EQ(read.body["version"], 1);
    EXPECT_EQ(read.body["data"], (json{{"Level", 7}}));

    // A second device still based on version 0 is refused and told the current version.
    const auto late = Save(phone, 0, {{"Level", 3}});
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.body["error"], "version_conflict");
    EXPECT_EQ(late.body["version"], 1);
    EXPECT_EQ(Call("GET", "/v1/record", phone.Headers()).body["data"]["Level"], 7);

    EXPECT_EQ(Save(phone, 1, {{"Level", 8}}).body["version"], 2);
}

TEST_P(CloudServerTest, ConcurrentWritesOnOneVersionLetExactlyOneThrough) {
    StartServer();
    const Device d = NewDevice();
    constexpr int WRITERS = 8;
    // Each thread writes only its own element and the vector is read after the joins, so no lock
    // is needed. -1 marks a request that got no answer.
    std::vector<int> statuses(WRITERS);
    std::vector<std::thread> threads;
    for (int i = 0; i < WRITERS; ++i) {
        threads.emplace_back([&, i] {
            // Every writer has its own client, so the requests can overlap instead of queuing on
            // one connection.
            httplib::Client c("127.0.0.1", m_server->Port());
            auto r = c.Put("/v1/record", d.Headers(), json{{"base_version", 0}, {"data", i}}.dump(),
                           "application/json");
            statuses[i] = r ? r->status : -1;
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // All eight writers name base 0. Whichever lands first makes version 1, and the other seven
    // are then out of date and get 409, leaving the version at 1.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), WRITERS - 1);
    EXPECT_EQ(Call("GET", "/v1/record", d.Headers()).body["version"], 1);
}

TEST_P(CloudServerTest, NoAccountReachesAnotherOrGetsInWithoutItsToken) {
    StartServer();
    const Device mine = NewDevice();
    const Device theirs = NewDevice();
    ASSERT_EQ(Save(theirs, 0, "their progress").status, 200);

    // Each entry spoils one part of a valid pair: the wrong token, an invented one, the hash in
    // place of the token, or one header left out. The hash case matters because the hash is what
    // the store holds, and it must not work as a token.
    const std::vector<std::pair<std::string, httplib::Headers>> intruders = {
        {"my token on their account",
         {{"Tessly-Account", theirs.account}, {"Authorization", "Bearer " + mine.token}}},
        {"a made-up token",
         {{"Tessly-Account", theirs.account}, {"Authorization", "Bearer " + std::string(64, 'a')}}},
        {"their token's hash",
         {{"Tessly-Account", theirs.account}, {"Authorization", "Bearer " + Sha256Hex(theirs.token)}}},
        {"no token", {{"Tessly-Account", theirs.account}}},
        {"no account", {{"Authorization", "Bearer " + theirs.token}}},
    };
    for (const auto& [what, headers] : intruders) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Call("GET", "/v1/record", headers).status, 401);
        // The base is the true current version, so a 409 cannot stand in for the 401 that is
        // wanted.
        EXPECT_EQ(Call("PUT", "/v1/record", headers, {{"base_version", 1}, {"data", "stolen"}}).status, 401);
        EXPECT_EQ(Call("GET", "/v1/history", headers).status, 401);
        EXPECT_EQ(Call("POST", "/v1/link", headers).status, 401);
    }
    const auto theirRecord = Call("GET", "/v1/record", theirs.Headers()).body;
    EXPECT_EQ(theirRecord["version"], 1);
    EXPECT_EQ(theirRecord["data"], "their progress");
    // The first entry used this account's token, so its own record is checked too: the refused
    // write landed on neither account.
    EXPECT_EQ(Call("GET", "/v1/record", mine.Headers()).body["version"], 0);
}

// Everything the backend holds, as text: the SQLite files, or PostgreSQL's rows.
std::string StoredBytes(const fs::path& sqliteDir) {
    std::string bytes;
    if (!sqliteDir.empty()) {
        // Reads every file in the directory, so anything SQLite keeps beside the main database
        // file is searched as well.
        for (const auto& entry : fs::directory_iterator(sqliteDir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    }
    PGconn* conn = PQconnectdb(std::getenv("TESSLY_CLOUD_PG"));
    for (const char* table : {"accounts", "tokens", "records", "link_codes"}) {
        // Casting the whole row to text covers every column without naming them, so a column added
        // later is searched too.
        const std::string sql = std::string("SELECT t::text FROM ") + table + " t";
        PGresult* res = PQexec(conn, sql.c_str());
        for (int i = 0; i < PQntuples(res); ++i) {
            bytes += PQgetvalue(res, i, 0);
        }
        PQclear(res);
    }
    PQfinish(conn);
    return bytes;
}

TEST_P(CloudServerTest, StoresTokensAndLinkCodesOnlyAsHashes) {
    StartServer();
    const Device d = NewDevice();
    const std::string code = Call("POST", "/v1/link", d.Headers()).body.value("code", "?");
    m_server.reset();
    m_store.reset();  // closes SQLite, folding the write-ahead log into the file
    const std::string bytes = StoredBytes(m_dir);
    // The three positive checks come first for a reason: they prove the dump really contains this
    // account's rows. Without them, the two absence checks below would also pass on an empty dump.
    EXPECT_NE(bytes.find(d.account), std::string::npos);
    EXPECT_NE(bytes.find(Sha256Hex(d.token)), std::string::npos);
    EXPECT_NE(bytes.find(Sha256Hex(code)), std::string::npos);
    EXPECT_EQ(bytes.find(d.token), std::string::npos);
    EXPECT_EQ(bytes.find(code), std::string::npos);
}

TEST_P(CloudServerTest, LinkCodeMovesADeviceOntoTheAccountOnceWithinTenMinutes) {
    StartServer();
    const Device phone = NewDevice();
    ASSERT_EQ(Save(phone, 0, {{"Coin", 500}}).status, 200);
    const Device tablet = NewDevice();

    const auto link = Call("POST", "/v1/link", phone.Headers());
    ASSERT_EQ(link.status, 201);
    const std::string code = link.body["code"];
    EXPECT_EQ(link.body["expires_in"], 600);
    ASSERT_EQ(code.size(), LINK_CODE_LENGTH);
    EXPECT_EQ(code.find_first_not_of(LINK_CODE_ALPHABET), std::string::npos);

    // Typed in lower case with a dash, on a device that had its own account.
    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    // A code such as ABCDEFGH is now abcd-efgh, so redeeming it relies on the service undoing both
    // the case and the dash.
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    // Nine of the ten minutes pass, so the code is old but still valid.
    m_clock.Advance(9 * 60'000);
    const auto joined = Call("POST", "/v1/link/redeem", tablet.Headers(), {{"code", typed}});
    ASSERT_EQ(joined.status, 200) << joined.body;
    EXPECT_EQ(joined.body["account"], phone.account);
    EXPECT_EQ(joined.body["version"], 1);
    const Device linked{joined.body["account"], joined.body["token"]};
    // Linking issues a token of its own rather than sharing the phone's. Both then work on the
    // same account, as the reads and the save below show.
    EXPECT_NE(linked.token, phone.token);
    EXPECT_EQ(Call("GET", "/v1/record", linked.Headers()).body["data"]["Coin"], 500);
    EXPECT_EQ(Save(linked, 1, {{"Coin", 650}}).status, 200);
    EXPECT_EQ(Call("GET", "/v1/record", phone.Headers()).body["data"]["Coin"], 650);
    EXPECT_EQ(Call("GET", "/v1/record", tablet.Headers()).status, 401) << "the tablet left its old account";

    // Single use.
    const Device third = NewDevice();
    // The clock has not moved since the first redeem, so the code is still within its ten minutes
    // and the refusal can only come from its having been used. Empty headers show that redeeming
    // does not need an account.
    const auto reused = Call("POST", "/v1/link/redeem", {}, {{"code", code}});
    EXPECT_EQ(reused.status, 404);
    EXPECT_EQ(reused.body["error"], "invalid_code");

    // Asking again replaces the account's earlier code.
    const std::string replaced = Call("POST", "/v1/link", phone.Headers()).body["code"];
    const std::string late = Call("POST", "/v1/link", phone.Headers()).body["code"];
    // Both codes are equally fresh here, so age cannot explain why the earlier one is refused.
    EXPECT_EQ(Call("POST", "/v1/link/redeem", {}, {{"code", replaced}}).status, 404);

    // Ten minutes and it is gone.
    m_clock.Advance(10 * 60'000);
    // The code is exactly 600,000 ms old, so the end of its lifetime already counts as expired.
    EXPECT_EQ(Call("POST", "/v1/link/redeem", third.Headers(), {{"code", late}}).status, 404);
    // A failed redeem leaves the device on its own account with its token still working.
    EXPECT_EQ(Call("GET", "/v1/record", third.Headers()).body["version"], 0);
}

TEST_P(CloudServerTest, LinkTriesAreLimitedPerAccountAndPerAddress) {
    CloudConfig config;
    // Each limit is a number of tries and a window in milliseconds. The account limit is the
    // smaller one, so it is reached first and the address limit can be tested afterwards.
    config.linkTriesPerAccount = {3, 600'000};
    config.linkTriesPerAddress = {5, 600'000};
    StartServer(config);
    const Device owner = NewDevice();
    const Device guesser = NewDevice();
    const std::string code = Call("POST", "/v1/link", owner.Headers()).body["code"];
    // The wrong code is well formed, eight characters from the alphabet, and differs from the real
    // one in its first character whatever that is. It therefore reaches the lookup and gets 404.
    const std::string wrong = code[0] == 'A' ? "BBBBBBBB" : "AAAAAAAA";

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call("POST", "/v1/link/redeem", guesser.Headers(), {{"code", wrong}}).status, 404);
    }
    const auto blocked = Call("POST", "/v1/link/redeem", guesser.Headers(), {{"code", code}});
    EXPECT_EQ(blocked.status, 429) << "even the right code waits once the tries are spent";
    EXPECT_FALSE(blocked.retryAfter.empty());

    // Without an account the address still counts: 3 tries above plus 2 more.
    for (int i = 0; i < 2; ++i) {
        // Both of these still get 404, so the try blocked by the account limit did not use up one
        // of the address's five.
        EXPECT_EQ(Call("POST", "/v1/link/redeem", {}, {{"code", wrong}}).status, 404);
    }
    EXPECT_EQ(Call("POST", "/v1/link/redeem", {}, {{"code", code}}).status, 429);

    // This reopens the address window and also brings the code to its full ten minutes. Getting
    // 404 instead of 429 shows that the limit has lifted.
    m_clock.Advance(600'000);
    EXPECT_EQ(Call("POST", "/v1/link/redeem", {}, {{"code", code}}).status, 404)
        << "the code ran out meanwhile";
}

TEST_P(CloudServerTest, RefusesOversizedRecordsBodiesAndHeadersWithJsonErrors) {
    CloudConfig config;
    // The record limit lies well below the body limit so each can be hit alone: a record of 1001
    // bytes fits in a body of 4000, while 5000 characters exceed the body limit first.
    config.maxRecordBytes = 1000;
    config.maxBodyBytes = 4000;
    config.maxHeaderBytes = 2000;
    StartServer(config);
    const Device d = NewDevice();

    EXPECT_EQ(Save(d, 0, std::string(998, 'x')).status, 200) << "1000 bytes as JSON text, quotes included";
    // 999 characters plus two quotes make 1001 bytes, one over the limit.
    const auto big = Save(d, 1, std::string(999, 'x'));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(big.body["error"], "record_too_large");
    EXPECT_EQ(big.body["limit"], 1000);

    const auto huge = Save(d, 1, std::string(5000, 'x'));
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.body["error"], "body_too_large");

    auto headers = d.Headers();
    // The padding alone exceeds the 2000 bytes allowed, whatever the client adds by itself.
    headers.emplace("X-Padding", std::string(2500, 'p'));
    const auto padded = Call("GET", "/v1/record", headers);
    EXPECT_EQ(padded.status, 431);
    EXPECT_EQ(padded.body["error"], "headers_too_large");

    const std::vector<std::pair<std::string, std::string>> badBodies = {
        {"not JSON", "{"},
        {"no base", R"({"data": 1})"},
        {"negative base", R"({"base_version": -1, "data": 1})"},
        {"no data", R"({"base_version": 1})"},
        {"array", "[1]"}};
    for (const auto& [what, body] : badBodies) {
        SCOPED_TRACE(what);
        // Uses the client directly because Call serialises a JSON value and could not send broken
        // text such as a lone brace.
        auto r = m_client->Put("/v1/record", d.Headers(), body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(json::parse(r->body, nullptr, false).value("error", ""), "bad_request");
    }
    EXPECT_EQ(Call("GET", "/v1/record", d.Headers()).body["version"], 1) << "nothing refused was saved";
    EXPECT_EQ(Call("GET", "/v1/nothing", d.Headers()).body["error"], "not_found");
}

TEST_P(CloudServerTest, RateLimitsEachAccountAndEachAddress) {
    CloudConfig config;
    config.perAccount = {3, 60'000};
    // Until the clock is advanced the address makes 7 requests, 2 new accounts and 5 reads. That
    // stays below 12, so the 429 below can only come from the account limit.
    config.perAddress = {12, 60'000};
    StartServer(config);
    const Device busy = NewDevice();
    const Device calm = NewDevice();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call("GET", "/v1/record", busy.Headers()).status, 200);
    }
    const auto limited = Call("GET", "/v1/record", busy.Headers());
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["error"], "rate_limited");
    // The clock has stood still since the first request, so the whole window of 60 seconds is
    // still to run.
    EXPECT_EQ(limited.retryAfter, "60");
    EXPECT_EQ(Call("GET", "/v1/record", calm.Headers()).status, 200) << "other accounts are not held up";

    m_clock.Advance(60'000);
    EXPECT_EQ(Call("GET", "/v1/record", busy.Headers()).status, 200);

    // The address has made one request in this window; the limit of 12 leaves 11.
    int answered = 0;
    // Stops at the first refusal. The bound of 20 keeps the loop finite if the limit never takes
    // effect.
    for (int i = 0; i < 20 && Call("POST", "/v1/accounts").status == 201; ++i) {
        ++answered;
    }
    EXPECT_EQ(answered, 11);
    // This account has made no request in the current window, so the refusal comes from the
    // address limit.
    EXPECT_EQ(Call("GET", "/v1/record", calm.Headers()).status, 429);
}

TEST_P(CloudServerTest, KeepsTheLastTenVersionsForSupportToRestore) {
    StartServer();
    const Device d = NewDevice();
    for (int v = 0; v < 12; ++v) {
        // Level always equals the version being written, so restored data shows which version it
        // came from.
        ASSERT_EQ(Save(d, v, {{"Level", v + 1}}).status, 200);
    }
    const auto history = Call("GET", "/v1/history", d.Headers()).body["versions"];
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front()["version"], 12);
    // Twelve writes with ten kept leave versions 3 to 12, newest first.
    EXPECT_EQ(history.back()["version"], 3);

    // Version 5 is written again as version 13. The ten kept are then 4 to 13, which is why
    // version 3 can no longer be restored below.
    EXPECT_EQ(RestoreVersion(*m_store, d.account, 5, m_clock.NowMs()), 13);
    const auto read = Call("GET", "/v1/record", d.Headers()).body;
    EXPECT_EQ(read["version"], 13);
    EXPECT_EQ(read["data"]["Level"], 5);
    EXPECT_EQ(RestoreVersion(*m_store, d.account, 3, m_clock.NowMs()), std::nullopt)
        << "dropped by the restore";
    EXPECT_EQ(RestoreVersion(*m_store, d.account, 99, m_clock.NowMs()), std::nullopt);
    EXPECT_EQ(Call("GET", "/v1/history", d.Headers()).body["versions"].size(), 10u);
}

// Each value is both what SetUp compares to choose a backend and, through the lambda, the suffix
// of the test name, so it may hold only characters allowed there.
INSTANTIATE_TEST_SUITE_P(Backends, CloudServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(CloudListen, PlainHttpOnlyOnLoopback) {
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"127.0.0.1", false, true}, {"127.8.0.3", false, true},  {"::1", false, true},
        {"localhost", false, true}, {"0.0.0.0", false, false},   {"10.1.2.3", false, false},
        {"::", false, false},       {"128.0.0.1", false, false}, {"0.0.0.0", true, true},
        {"10.1.2.3", true, true},
    };
    for (const auto& [host, tls, allowed] : cases) {
        EXPECT_EQ(!ListenRefusal(host, tls), allowed) << host << (tls ? " with TLS" : " without TLS");
    }
    ManualClock clock;
    auto store = OpenSqliteStore(":memory:");
    CloudConfig config;
    config.host = "0.0.0.0";
    CloudServer server(*store, clock, config);
    // Start applies the same rule itself, so a server built directly is refused as well.
    EXPECT_TRUE(server.Start().has_value());
}

// A throwaway self-signed certificate and its key.
void WriteSelfSignedCertificate(const fs::path& certFile, const fs::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed and lets the
    // client load the same file as its CA.
    X509_set_issuer_name(cert, name);
    // The signature covers the fields set above, so signing has to come last.
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    FILE* out = std::fopen(certFile.c_str(), "wb");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "wb");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    // The certificate holds its own reference to the key, so both are freed. The name belongs to
    // the certificate and is not freed separately.
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(CloudTls, ServesHttpsWhenGivenACertificate) {
    const fs::path dir = fs::temp_directory_path() / ("tessly-cloud-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");
    ManualClock clock;
    auto store = OpenSqliteStore((dir / "cloud.sqlite").string());
    CloudConfig config;
    config.certFile = (dir / "cert.pem").string();
    config.keyFile = (dir / "key.pem").string();
    CloudServer server(*store, clock, config);
    const auto error = server.Start();
    ASSERT_FALSE(error) << *error;

    httplib::SSLClient tls("127.0.0.1", server.Port());
    tls.set_ca_cert_path(config.certFile.c_str());
    tls.enable_server_certificate_verification(false);
    const auto created = tls.Post("/v1/accounts", "{}", "application/json");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201);

    httplib::Client plain("127.0.0.1", server.Port());
    // A server expecting a TLS handshake may leave a plain request unanswered, so the wait is cut
    // to two seconds.
    plain.set_read_timeout(2, 0);
    const auto refused = plain.Post("/v1/accounts", "{}", "application/json");
    EXPECT_TRUE(!refused || refused->status != 201) << "plain HTTP is not answered on the TLS port";

    config.keyFile.clear();
    CloudServer halfConfigured(*store, clock, config);
    EXPECT_TRUE(halfConfigured.Start().has_value()) << "a certificate without its key is refused";
    server.Stop();
    fs::remove_all(dir);
}

TEST(CloudLinkCode, CodesUseOnlyUnambiguousCharactersAndReadBackAsTyped) {
    // Codes are random, so one sample could miss a stray character by luck; 200 make that
    // unlikely.
    for (int i = 0; i < 200; ++i) {
        const auto code = NewLinkCode();
        ASSERT_EQ(code.size(), LINK_CODE_LENGTH);
        ASSERT_EQ(code.find_first_not_of(LINK_CODE_ALPHABET), std::string::npos) << code;
    }
    // These characters are easily confused when read aloud or copied by hand. As the alphabet has
    // none of them, a typed one is refused rather than guessed at, as with ABCDEFG0 below.
    EXPECT_EQ(LINK_CODE_ALPHABET.find_first_of("01OIL"), std::string::npos);
    EXPECT_EQ(NormalizeLinkCode("abcd-efgh"), "ABCDEFGH");
    // Only seven letters here and nine in the next one: a code of the wrong length is neither
    // padded nor cut.
    EXPECT_EQ(NormalizeLinkCode("ABCD EFG"), std::nullopt);
    EXPECT_EQ(NormalizeLinkCode("ABCDEFGHJ"), std::nullopt);
    EXPECT_EQ(NormalizeLinkCode("ABCDEFG0"), std::nullopt);
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    // A matching beginning is not enough; the lengths have to agree too.
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
}

}  // namespace
