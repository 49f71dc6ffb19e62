// The event bus: any object posts an application event (a BVEventID or a string
// name) with an optional payload, and every handler registered for it runs at
// once, on the posting thread, in registration order.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/EventHandler.h"
#include "framework/EventID.h"

namespace Brivane {

class EventDispatcher {
  public:
    using Chain = std::vector<EventHandler>;

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Appends the handler; an equal handler registered again is called twice.
    void RegisterListener(BVEventID eventID, EventHandler callback);
    void RegisterListener(std::string_view eventID, EventHandler callback);

    // Calls the chain as it stood when the post began. An entry whose chain is
    // empty is dropped. A handler that throws ends the post; the exception
    // reaches the poster.
    void PostEvent(BVEventID eventID, const EventParam& param = {});
    void PostEvent(std::string_view eventID, const EventParam& param = {});

    // Takes out the last registration equal to the handler; the entry stays
    // even when its chain becomes empty.
    void RemoveListener(BVEventID eventID, const EventHandler& callback);
    void RemoveListener(std::string_view eventID, const EventHandler& callback);

    void ClearAllListener();

    // What is registered, for tests and the debug panel.
    bool HasEntry(BVEventID eventID) const { return m_listenersBV.contains(eventID); }
    bool HasEntry(std::string_view eventID) const { return m_listenerString.contains(eventID); }
    std::size_t ListenerCount(BVEventID eventID) const;
    std::size_t ListenerCount(std::string_view eventID) const;

  private:
    std::map<BVEventID, Chain> m_listenersBV;
    std::map<std::string, Chain, std::less<>> m_listenerString;
};

}  // namespace Brivane
