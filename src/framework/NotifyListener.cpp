// Badge registration and recount.
#include "framework/NotifyListener.h"

#include <utility>

#include "framework/NotifyManager.h"

namespace Brivane::Notify {

// Ties a badge to its sources: enabling registers ShowNotify with the service under each source's
// id, and every announcement then recounts the whole list and pushes the result into the two
// sinks. Null sources are skipped throughout, and either sink may be empty.
NotifyListener::NotifyListener(NotifyManager& service, std::vector<BaseNotify*> sources, VisibilitySink badge,
                               TextSink label, bool isShowCount)
    : m_service(service),
      m_listNotify(std::move(sources)),
      m_transNoti(std::move(badge)),
      m_txtNoti(std::move(label)),
      m_isShowCountNoti(isShowCount) {}

NotifyListener::~NotifyListener() {
    // A destroyed badge must not stay in the service's chains.
    if (m_enabled) OnDisable();
}

void NotifyListener::OnEnable() {
    if (m_enabled) return;
    m_enabled = true;
    for (const BaseNotify* source : m_listNotify) {
        if (source) m_service.AddNotify(source->GetNotifyID(), Handler());
    }
    // Announcements made while disabled did not reach this badge, so it recounts at once.
    ShowNotify();
}

void NotifyListener::OnDisable() {
    if (!m_enabled) return;
    m_enabled = false;
    for (const BaseNotify* source : m_listNotify) {
        // Binds a fresh handler, so removal relies on it comparing equal to the one added.
        if (source) m_service.RemoveNotify(source->GetNotifyID(), Handler());
    }
}

void NotifyListener::ShowNotify(const EventParam& /*sender*/) {
    int count = 0;
    for (const BaseNotify* source : m_listNotify) {
        if (source && source->CanShowNotify()) ++count;
    }
    m_countNoti = count;
    if (m_transNoti) m_transNoti(count > 0);
    if (m_txtNoti) m_txtNoti(m_isShowCountNoti ? std::to_string(count) : std::string("!"));
}

}  // namespace Brivane::Notify
