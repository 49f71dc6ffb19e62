// libcurl behind one call.
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Runs one blocking libcurl transfer and recognises addresses of the local machine. During the
// transfer libcurl calls back into Collect, which gathers the body through a Sink up to a byte
// limit, and Progress, which watches the caller's abort flag. Either can end the transfer early,
// and the Sink's cut flag then tells an oversized answer from other failures.
struct Sink {
    std::string* out;
    std::size_t limit;
    bool cut = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // A body of exactly the limit still passes. Taking fewer bytes than offered makes libcurl fail
    // the transfer, so the flag is set first to record why.
    if (sink->out->size() + n > sink->limit) {
        sink->cut = true;
        return 0;  // ends the transfer
    }
    sink->out->append(data, n);
    return n;
}

// A non-zero result makes libcurl abort; with a null flag the transfer runs on to its end or its
// timeout.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

bool IsLoopbackUrl(const std::string& url) {
    const std::string u = Lower(url);
    const std::size_t scheme = u.find("://");
    if (scheme == std::string::npos) return false;
    std::string host = u.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string::npos) return false;  // no user parts
    if (!host.empty() && host.front() == '[') return host.rfind("[::1]", 0) == 0;
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    if (host.rfind("127.", 0) != 0) return false;
    // Digits and dots only, since a name such as "127.example.com" also starts with "127." but can
    // resolve to another machine.
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

HttpResponse SendHttp(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the network library could not start";
        return response;
    }
    curl_slist* headers = nullptr;
    // libcurl copies each line, so the temporary string may go; the list itself must live until
    // the transfer is over.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    Sink sink{&response.body, request.maxAnswerBytes};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        // libcurl keeps only this pointer, so the request's body must stay unchanged during the
        // transfer. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    // Connecting gets no longer than the whole exchange: a 2000 ms timeout lowers the default 5000
    // ms to 2000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(request.timeoutMs, request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.abort));
    const CURLcode code = curl_easy_perform(curl);
    // An HTTP error such as 404 is still CURLE_OK here, so it returns with its status and body.
    // The failure branches leave status at 0 and drop any partial body.
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else if (sink.cut) {
        response.error = "the answer is larger than " + std::to_string(request.maxAnswerBytes) + " bytes";
        response.body.clear();
    } else {
        response.error = curl_easy_strerror(code);
        response.body.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine
