// Fetches the remote settings: one HTTP GET of a JSON object from a configured address,
// run on a worker thread, with TLS verified, a time limit and a size limit. The result
// is handed to a callback on the worker thread; the caller posts it to the main thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Brivane::Tessly {

struct RemoteFetchSettings {
    std::string Url;         // empty: the service is unusable
    long TimeoutMs = 10000;  // whole request, connection included
    long ConnectTimeoutMs = 5000;
    std::size_t MaxBytes = 256 * 1024;  // larger answers are refused
};

struct RemoteFetchResult {
    bool Ok = false;
    nlohmann::json Values;  // the answer's JSON object when Ok
    long HttpStatus = 0;    // 0 when no answer arrived
    std::string Error;      // what went wrong when not Ok
};

class RemoteFetch {
  public:
    using Callback = std::function<void(RemoteFetchResult)>;

    explicit RemoteFetch(RemoteFetchSettings settings);
    // Waits for requests in flight (each is bounded by its time limit).
    ~RemoteFetch();
    RemoteFetch(const RemoteFetch&) = delete;
    RemoteFetch& operator=(const RemoteFetch&) = delete;

    // Usable only with an address configured.
    bool IsUsable() const { return !m_settings.Url.empty(); }
    const RemoteFetchSettings& Settings() const { return m_settings; }

    // Starts a fetch on a worker thread and calls `onDone` there with the result.
    // Returns false (and calls nothing) when the service is unusable.
    bool Start(Callback onDone);

    // The same request, on the calling thread. With `keepGoing`, a transfer in flight is
    // abandoned (within about a second) once it turns false.
    static RemoteFetchResult FetchNow(const RemoteFetchSettings& settings,
                                      const std::atomic<bool>* keepGoing = nullptr);

    // Reads the body of a successful answer: Ok with its JSON object, or an error naming
    // `where` when the body is not a JSON object. Never throws.
    static RemoteFetchResult ParseAnswer(std::string_view body, std::string_view where);

    // A redirect is followed only on the same host, and never from https to http (http to
    // https on the same host is fine): an answer from anywhere else is not the settings.
    static bool MayFollowRedirect(const std::string& from, const std::string& to);

  private:
    RemoteFetchSettings m_settings;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
};

}  // namespace Brivane::Tessly
