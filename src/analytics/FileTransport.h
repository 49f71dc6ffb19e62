// The default transport: one JSON line an event, appended on a worker thread to
// "analytics_events.jsonl" or "attribution_events.jsonl" in the player's data folder.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "analytics/EventTransport.h"

namespace Brivane {

class FileTransport : public IEventTransport {
  public:
    FileTransport(std::filesystem::path folder, EventIdentity identity);
    ~FileTransport() override;

    void Submit(EventRecord record) override;
    std::size_t Pending() const override;
    bool WaitIdle(std::chrono::milliseconds timeout) override;
    void Stop() override;

    static std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view stream);

  private:
    void Run();
    void Write(std::vector<EventRecord>& batch);

    std::filesystem::path m_folder;
    EventIdentity m_identity;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<EventRecord> m_incoming;
    std::size_t m_writing = 0;
    bool m_stop = false;
    bool m_warned = false;
    std::thread m_thread;
};

}  // namespace Brivane
