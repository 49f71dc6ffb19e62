// Where analytics and attribution events go once they are stamped: a transport takes
// records on the main thread (a cheap hand-over) and does its disk or network work on
// threads of its own.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "analytics/TrackingTypes.h"
#include "engine/tween/TweenManager.h"

namespace Brivane {

struct EventRecord {
    std::string Stream;  // "analytics" or "attribution"
    std::string Name;
    TrackingParameters Parameters;
    std::int64_t TimeMs = 0;     // UTC, milliseconds since 1970
    std::uint64_t Sequence = 0;  // 1, 2, 3... within the session
    // Logged before the analytics service was ready: kept, but not delivered until
    // the transport is told the service is ready.
    bool Held = false;
    // The event's id as delivered; empty means "<session>-<sequence>".
    std::string Id;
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
    // The analytics service is ready: held events (of this run and earlier ones) may go.
    virtual void Release() {}
    // Events taken but not yet delivered, held ones included.
    virtual std::size_t Pending() const = 0;
    // Events kept until the service is ready.
    virtual std::size_t Held() const { return 0; }
    // Waits (real time, at most `timeout`) until every taken event is stored and every
    // deliverable one delivered. True when so.
    virtual bool WaitIdle(std::chrono::milliseconds timeout) = 0;
    // Waits (at most `timeout`) until every taken event is stored. True when so.
    virtual bool WaitStored(std::chrono::milliseconds timeout) { return WaitIdle(timeout); }
    // Why events cannot be kept safely right now; empty when they can.
    virtual std::string Problem() const { return {}; }
    // Stops the threads after storing every taken event; idempotent.
    virtual void Stop() = 0;
};

}  // namespace Brivane
