// One blocking HTTP exchange over libcurl, for worker threads: a method, an address, headers
// and a body in; the status, the body and, when no answer came, why. Only http and https
// are spoken, certificates are checked, redirects are not followed, and the answer's size
// is capped. A set abort flag ends a transfer in progress within a fraction of a second.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeoutMs = 10000;
    long connectTimeoutMs = 5000;
    std::size_t maxAnswerBytes = 1 << 20;
    const std::atomic<bool>* abort = nullptr;
};

struct HttpResponse {
    long status = 0;  // 0: no answer (see error)
    std::string body;
    std::string error;  // why no answer came, or why the answer was cut off
    bool Answered() const { return status != 0; }
};

HttpResponse SendHttp(const HttpRequest& request);

// Whether `url` names this machine (127.0.0.0/8, ::1 or localhost), where plain http is safe.
bool IsLoopbackUrl(const std::string& url);

}  // namespace engine
