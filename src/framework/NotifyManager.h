// The badge service: a feature whose answer changed asks every badge that
// depends on it (by NotifyID) to recount and redraw itself.
#pragma once
#include <map>
#include <vector>

#include "framework/EventHandler.h"
#include "framework/NotifyID.h"

namespace Brivane::Notify {

class NotifyManager {
  public:
    using Chain = std::vector<EventHandler>;

    NotifyManager() = default;
    NotifyManager(const NotifyManager&) = delete;
    NotifyManager& operator=(const NotifyManager&) = delete;

    // Appends the handler to the source's chain.
    void AddNotify(NotifyID notifyID, EventHandler callback);
    // Calls the source's handlers (as they stood when the call began) when any
    // are registered; an empty chain is left in place.
    void ShowNotify(NotifyID notifyID, const EventParam& param = {});
    // Takes out the last registration equal to the handler.
    void RemoveNotify(NotifyID notifyID, const EventHandler& callback);
    void RemoveAllNotify();

    std::size_t NotifyCount(NotifyID notifyID) const;

  private:
    std::map<NotifyID, Chain> m_dictNotify;
};

}  // namespace Brivane::Notify
