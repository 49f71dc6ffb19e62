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

    // The process-wide dispatcher, created on first use.
    static EventDispatcher& Instance();
    static bool HasInstance();
    // Destroys the instance (clearing every listener); the next Instance() makes a new one.
    static void ResetInstance();
    // The session's own bus: Instance() answers it while it is installed (nullptr lets it go).
    static void Install(EventDispatcher* instance);

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Does nothing; calling it only makes sure the instance exists.
    void Initialize() {}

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

// The forms the game's components use: the calling object comes first and plays
// no part; each call fetches (or creates) the dispatcher and forwards the rest.
namespace EventDispatcherExtension {

inline void RegisterListener(const void* /*listener*/, BVEventID eventID, EventHandler callback) {
    EventDispatcher::Instance().RegisterListener(eventID, std::move(callback));
}
inline void RegisterListener(const void* /*listener*/, std::string_view eventID, EventHandler callback) {
    EventDispatcher::Instance().RegisterListener(eventID, std::move(callback));
}
inline void PostEvent(const void* /*listener*/, BVEventID eventID, const EventParam& param = {}) {
    EventDispatcher::Instance().PostEvent(eventID, param);
}
inline void PostEvent(const void* /*listener*/, std::string_view eventID, const EventParam& param = {}) {
    EventDispatcher::Instance().PostEvent(eventID, param);
}
inline void RemoveListener(const void* /*listener*/, BVEventID eventID, const EventHandler& callback) {
    EventDispatcher::Instance().RemoveListener(eventID, callback);
}
inline void RemoveListener(const void* /*listener*/, std::string_view eventID, const EventHandler& callback) {
    EventDispatcher::Instance().RemoveListener(eventID, callback);
}

}  // namespace EventDispatcherExtension

}  // namespace Brivane
