// Where analytics and attribution events go once they are stamped: a transport takes
// records on the main thread (a cheap hand-over) and does its disk or network work on
// a thread of its own.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "analytics/TrackingTypes.h"

namespace Brivane {

struct EventRecord {
    std::string Stream;  // "analytics" or "attribution"
    std::string Name;
    TrackingParameters Parameters;
    std::int64_t TimeMs = 0;     // UTC, milliseconds since 1970
    std::uint64_t Sequence = 0;  // 1, 2, 3... within the session
};

// Who wrote an event: one id per launch, one per device.
struct EventIdentity {
    std::string Session;
    std::string Device;
};

class IEventTransport {
  public:
    virtual ~IEventTransport() = default;
    // Thread-safe and quick: the record is handed to the transport's thread.
    virtual void Submit(EventRecord record) = 0;
    // Events taken but not yet delivered (written to the file, or accepted by the collector).
    virtual std::size_t Pending() const = 0;
    // Waits (real time, at most `timeout`) until nothing is pending. True when nothing is.
    virtual bool WaitIdle(std::chrono::milliseconds timeout) = 0;
    // Stops the thread after making every taken event durable; idempotent.
    virtual void Stop() = 0;
};

}  // namespace Brivane
