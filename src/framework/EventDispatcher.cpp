// The event bus: registration, posting over a snapshot of the chain, removal of
// the last equal registration.
#include "framework/EventDispatcher.h"

#include <algorithm>
#include <memory>

namespace Brivane {
namespace {

// Keeps handler chains in two maps, one keyed by enum and one by string, and serves both through
// the same templates. Registering appends to a chain, posting runs a copy of it, and removal takes
// one entry from the back. A chain emptied by removal keeps its map entry until the next post to
// that key erases it. Nothing here locks, so calls from several threads need outside
// synchronisation.
template <class Map, class Key>
void PostTo(Map& map, const Key& key, const EventParam& param) {
    auto it = map.find(key);
    if (it == map.end()) return;
    if (it->second.empty()) {
        map.erase(it);
        return;
    }
    // Handlers may register or remove during the post (or even clear the map):
    // they change the next post, never this one.
    const EventDispatcher::Chain snapshot = it->second;
    // A handler removed earlier in the same post still runs from the copy, so its receiver must
    // stay alive until the post ends.
    for (const EventHandler& handler : snapshot) handler(param);
}

template <class Map, class Key>
void RemoveFrom(Map& map, const Key& key, const EventHandler& callback) {
    auto it = map.find(key);
    if (it == map.end() || it->second.empty()) return;
    auto& chain = it->second;
    auto last = std::find(chain.rbegin(), chain.rend(), callback);
    // A reverse iterator's base() points one past its element, so stepping on first gives the
    // element itself: removing A from A, B, A leaves A, B.
    if (last != chain.rend()) chain.erase(std::next(last).base());
}

// Gives 0 both for an unknown key and for an emptied chain; HasEntry tells them apart.
template <class Map, class Key>
std::size_t CountIn(const Map& map, const Key& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.size();
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    ClearAllListener();
}

void EventDispatcher::RegisterListener(BVEventID eventID, EventHandler callback) {
    m_listenersBV[eventID].push_back(std::move(callback));
}

void EventDispatcher::RegisterListener(std::string_view eventID, EventHandler callback) {
    // The map's transparent comparison looks up the view directly, so a std::string is built only
    // for a new name.
    auto it = m_listenerString.find(eventID);
    if (it == m_listenerString.end()) it = m_listenerString.emplace(std::string(eventID), Chain{}).first;
    it->second.push_back(std::move(callback));
}

void EventDispatcher::PostEvent(BVEventID eventID, const EventParam& param) {
    PostTo(m_listenersBV, eventID, param);
}

void EventDispatcher::PostEvent(std::string_view eventID, const EventParam& param) {
    PostTo(m_listenerString, eventID, param);
}

void EventDispatcher::RemoveListener(BVEventID eventID, const EventHandler& callback) {
    RemoveFrom(m_listenersBV, eventID, callback);
}

void EventDispatcher::RemoveListener(std::string_view eventID, const EventHandler& callback) {
    RemoveFrom(m_listenerString, eventID, callback);
}

void EventDispatcher::ClearAllListener() {
    m_listenersBV.clear();
    m_listenerString.clear();
}

std::size_t EventDispatcher::ListenerCount(BVEventID eventID) const {
    return CountIn(m_listenersBV, eventID);
}

std::size_t EventDispatcher::ListenerCount(std::string_view eventID) const {
    return CountIn(m_listenerString, eventID);
}

}  // namespace Brivane
