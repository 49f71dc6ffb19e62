// The badge service's chains per source.
#include "framework/NotifyManager.h"

#include <algorithm>
#include <memory>

namespace Brivane::Notify {
// Keeps a list of handlers per source id and calls them in the order they were added. The same
// handler may be added several times, and each removal takes out one entry.
void NotifyManager::AddNotify(NotifyID notifyID, EventHandler callback) {
    m_dictNotify[notifyID].push_back(std::move(callback));
}

void NotifyManager::ShowNotify(NotifyID notifyID, const EventParam& param) {
    auto it = m_dictNotify.find(notifyID);
    if (it == m_dictNotify.end() || it->second.empty()) return;
    // Iterates over a copy because a handler may add or remove registrations, which would
    // invalidate iterators into the live vector.
    const Chain snapshot = it->second;
    for (const EventHandler& handler : snapshot) handler(param);
}

void NotifyManager::RemoveNotify(NotifyID notifyID, const EventHandler& callback) {
    auto it = m_dictNotify.find(notifyID);
    if (it == m_dictNotify.end() || it->second.empty()) return;
    auto& chain = it->second;
    auto last = std::find(chain.rbegin(), chain.rend(), callback);
    // A reverse iterator's base lies one element further on, hence the step: in A, B, A this
    // erases index 2.
    if (last != chain.rend()) chain.erase(std::next(last).base());
}

void NotifyManager::RemoveAllNotify() {
    m_dictNotify.clear();
}

std::size_t NotifyManager::NotifyCount(NotifyID notifyID) const {
    auto it = m_dictNotify.find(notifyID);
    return it == m_dictNotify.end() ? 0 : it->second.size();
}

}  // namespace Brivane::Notify
