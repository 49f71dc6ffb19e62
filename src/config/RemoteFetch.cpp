// The remote settings request over libcurl.
#include "config/RemoteFetch.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"

namespace Brivane::Tessly {
namespace {

// Performs a bounded HTTP GET and turns each outcome into a RemoteFetchResult. Start copies the
// settings into a worker that calls FetchNow; FetchNow sets up one curl handle, Perform runs it
// through any redirects, and ParseAnswer accepts only a JSON object. Failures are reported as text
// in the result, built by Failure. The body buffer and the optional stop flag are shared with
// libcurl through raw pointers, so both must outlive the transfer.
constexpr std::string_view kTag = "[RemoteFetch] ";

void GlobalInit() {
    static std::once_flag once;
    // Several workers may get here together; call_once runs the global set-up one time and makes
    // the others wait until it is finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address without its query, so nothing carried in the query reaches the log.
std::string Where(const std::string& url) {
    // "a/b?k=1" gives "a/b". With neither mark present the search returns npos, and substr keeps
    // the whole text.
    return url.substr(0, url.find_first_of("?#"));
}

struct Body {
    std::string Text;
    std::size_t MaxBytes = 0;
    bool TooLarge = false;
};

// libcurl delivers an answer in pieces, so the limit is tested against the running total before
// each append, and Text never grows past MaxBytes. With a limit of 10 and 8 bytes held, a piece of
// 2 fits and a piece of 3 is refused. The refusal reaches FetchNow as a general write error, which
// is why TooLarge records the cause.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->Text.size() + n > body->MaxBytes) {
        body->TooLarge = true;
        return 0;  // aborts the transfer
    }
    body->Text.append(data, n);
    return n;
}

// Non-zero aborts the transfer: the caller has stopped waiting for it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* keepGoing = static_cast<const std::atomic<bool>*>(user);
    return keepGoing->load() ? 0 : 1;
}

constexpr int kMaxRedirects = 3;

struct UrlParts {
    std::string Scheme, Host, Port;
};

// Gives nullopt when the address does not parse or one of the three parts is absent.
// CURLU_DEFAULT_PORT fills in the scheme's usual port, so an https address without a port compares
// equal to one that spells out 443.
std::optional<UrlParts> PartsOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    for (auto [part, out] :
         {std::pair{CURLUPART_SCHEME, &parts.Scheme}, std::pair{CURLUPART_HOST, &parts.Host},
          std::pair{CURLUPART_PORT, &parts.Port}}) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
        *out = text;
        // libcurl allocated this text, so it is released with curl_free once the string has its
        // own copy.
        curl_free(text);
    }
    return parts;
}

}  // namespace

bool RemoteFetch::MayFollowRedirect(const std::string& from, const std::string& to) {
    auto a = PartsOf(from), b = PartsOf(to);
    if (!a || !b || a->Host != b->Host) return false;
    // Under an unchanged scheme the port must match too: https on 443 to https on 8443 is refused.
    // A step from http to https skips the port test, since the default itself moves from 80 to
    // 443.
    if (a->Scheme == b->Scheme) return a->Port == b->Port;
    return a->Scheme == "http" && b->Scheme == "https";
}

namespace {

// Runs the request, following at most kMaxRedirects redirects that MayFollowRedirect allows, within
// one time limit for all of them. A refused redirect ends the request with its 3xx status
// and the reason in `refused`.
CURLcode Perform(CURL* c, std::string url, long timeoutMs, Body& body, std::string& refused) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // `hop` is the number of redirects already followed. With a limit of 3, the fourth request may
    // still be answered, but if that answer is another redirect it is refused.
    for (int hop = 0;; ++hop) {
        const CURLcode code = curl_easy_perform(c);
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        // A 3xx answer without a target, such as 304, also returns here with CURLE_OK; FetchNow
        // then rejects it by its status.
        if (code != CURLE_OK || status < 300 || status > 399 ||
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            return code;
        // The pointer belongs to the curl handle, so the text is copied before the handle is
        // changed or used again.
        const std::string next = location;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (hop == kMaxRedirects) {
            refused = "more than " + std::to_string(kMaxRedirects) + " redirects";
        } else if (!RemoteFetch::MayFollowRedirect(url, next)) {
            refused = "a redirect to " + Where(next) + " (another host, or from https to http), not followed";
        } else if (left.count() <= 0) {
            // Must be caught here, because libcurl reads a timeout of 0 as no limit. With 10000 ms
            // allowed and 4000 ms spent, the next request gets 6000 ms.
            return CURLE_OPERATION_TIMEDOUT;
        }
        // `code` is CURLE_OK at this point, so the caller learns of a refusal only from `refused`.
        if (!refused.empty()) return code;
        // The next redirect is judged against this address, so after a step up to https a later
        // one cannot lead back to http.
        url = next;
        body.Text.clear();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
}

// Takes the result by value and keeps its HttpStatus, so a status read earlier survives into the
// failure.
RemoteFetchResult Failure(RemoteFetchResult result, std::string error) {
    result.Ok = false;
    result.Values = nullptr;
    result.Error = std::move(error);
    return result;
}

}  // namespace

RemoteFetch::RemoteFetch(RemoteFetchSettings settings) : m_settings(std::move(settings)) {}

RemoteFetch::~RemoteFetch() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        // Moving the threads out lets the joins run without holding the mutex for the length of a
        // request. The joins cannot be dropped: destroying a joinable std::thread terminates the
        // program.
        workers.swap(m_workers);
    }
    for (auto& worker : workers) {
        if (worker.joinable()) worker.join();
    }
}

bool RemoteFetch::Start(Callback onDone) {
    if (!IsUsable()) {
        engine::Log::Info(std::string(kTag) + "no settings address configured; remote settings are off");
        return false;
    }
    std::lock_guard lock(m_mutex);
    // The worker owns copies of the settings and the callback and does not touch the RemoteFetch
    // object. Its thread stays in m_workers until the destructor joins it.
    m_workers.emplace_back([settings = m_settings, onDone = std::move(onDone)] {
        RemoteFetchResult result = FetchNow(settings);
        if (onDone) onDone(std::move(result));
    });
    return true;
}

RemoteFetchResult RemoteFetch::FetchNow(const RemoteFetchSettings& settings,
                                        const std::atomic<bool>* keepGoing) {
    RemoteFetchResult result;
    if (settings.Url.empty()) return Failure(std::move(result), "no settings address configured");
    GlobalInit();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return Failure(std::move(result), "could not start an HTTP request");

    Body body;
    body.MaxBytes = settings.MaxBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, settings.Url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // Perform follows the safe ones itself
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, settings.TimeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, settings.ConnectTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which is needed because this code runs on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the announced length is already too large; OnWrite covers answers that
    // announce none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.MaxBytes));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    if (keepGoing) {
        // libcurl leaves the progress callback off by default, so without this line `keepGoing`
        // would have no effect.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, keepGoing);
    }

    std::string refusedRedirect;
    const CURLcode code = Perform(c, settings.Url, settings.TimeoutMs, body, refusedRedirect);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.HttpStatus);
    const std::string where = Where(settings.Url);
    // Tested first because a refused redirect comes with CURLE_OK and would otherwise be reported
    // as a plain HTTP status.
    if (!refusedRedirect.empty())
        return Failure(std::move(result), "the answer from " + where + " is " + refusedRedirect);

    if (code == CURLE_ABORTED_BY_CALLBACK)
        return Failure(std::move(result), "the request to " + where + " was cancelled");
    // Has to come before the general error test, or an oversized answer would be reported as an
    // unreachable host.
    if (body.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return Failure(std::move(result), "the answer from " + where + " is larger than " +
                                              std::to_string(settings.MaxBytes) + " bytes");
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        return Failure(std::move(result),
                       "no answer from " + where + " within " + std::to_string(settings.TimeoutMs) + " ms");
    }
    if (code != CURLE_OK) {
        const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return Failure(std::move(result), "could not reach " + where + ": " + detail);
    }
    // To libcurl a 404 or 500 is a completed transfer, so the status needs its own test.
    if (result.HttpStatus != 200) {
        return Failure(std::move(result),
                       "HTTP status " + std::to_string(result.HttpStatus) + " from " + where);
    }
    RemoteFetchResult parsed = ParseAnswer(body.Text, where);
    // ParseAnswer starts from a fresh result whose status is 0, so the real one is put back, also
    // when parsing failed.
    parsed.HttpStatus = result.HttpStatus;
    return parsed;
}

RemoteFetchResult RemoteFetch::ParseAnswer(std::string_view body, std::string_view where) {
    RemoteFetchResult result;
    if (std::string tooLarge = engine::CheckJsonLimits(body, "the answer from " + std::string(where));
        !tooLarge.empty()) {
        return Failure(std::move(result), tooLarge);
    }
    // With exceptions turned off, bad text yields a discarded value. Valid JSON of another kind,
    // such as an array, is turned away by the same test below.
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return Failure(std::move(result), "the answer from " + std::string(where) + " is not a JSON object");
    }
    result.Ok = true;
    result.Values = std::move(json);
    return result;
}

}  // namespace Brivane::Tessly
