// JSON lines on a worker thread.
#include "analytics/FileTransport.h"

#include <fstream>

#include "analytics/EventJson.h"
#include "engine/core/Log.h"

namespace Brivane {

// Appends events to per-stream files from one worker thread. Submit only queues under the mutex;
// Run swaps the whole queue out and writes it unlocked, so callers don't wait for the disk. The
// counters behind Pending and WaitIdle share that mutex.
FileTransport::FileTransport(std::filesystem::path folder, EventIdentity identity)
    : m_folder(std::move(folder)), m_identity(std::move(identity)) {
    m_thread = std::thread([this] { Run(); });
}

FileTransport::~FileTransport() {
    Stop();
}

std::filesystem::path FileTransport::FileFor(const std::filesystem::path& folder, std::string_view stream) {
    return folder / (std::string(stream) + "_events.jsonl");
}

void FileTransport::Submit(EventRecord record) {
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(record));
    }
    m_wake.notify_one();
}

std::size_t FileTransport::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_incoming.size() + m_writing;
}

bool FileTransport::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // m_writing covers the batch that has left the queue but is still being written.
    return m_idle.wait_for(lock, timeout, [this] { return m_incoming.empty() && m_writing == 0; });
}

void FileTransport::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void FileTransport::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_incoming.empty(); });
        // Stopping ends the loop only once the queue is empty, so events queued before Stop still
        // reach Write.
        if (m_incoming.empty() && m_stop) break;
        std::vector<EventRecord> batch;
        batch.swap(m_incoming);
        // Set before unlocking: with 5 events swapped out, Pending still says 5.
        m_writing = batch.size();
        lock.unlock();
        Write(batch);
        lock.lock();
        m_writing = 0;
        m_idle.notify_all();
    }
}

void FileTransport::Write(std::vector<EventRecord>& batch) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // Local streams close, and so flush, when Write returns, before Run reports idle.
    std::ofstream analytics, attribution;
    for (const EventRecord& record : batch) {
        std::ofstream& out = record.Stream == "attribution" ? attribution : analytics;
        if (!out.is_open()) out.open(FileFor(m_folder, record.Stream), std::ios::app | std::ios::binary);
        if (!out) {
            // One warning per transport, however many events fail.
            if (!m_warned) engine::Log::Warning("[Analytics] cannot write events in " + m_folder.string());
            m_warned = true;
            continue;
        }
        out << EventToJsonLine(record, m_identity) << '\n';
    }
}

}  // namespace Brivane
