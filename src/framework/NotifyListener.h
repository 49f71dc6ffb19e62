// A badge (dot or counter on a button) that recounts its sources whenever one
// of them announces a change through the badge service, and while enabled.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/BaseNotify.h"
#include "framework/EventHandler.h"

namespace Brivane::Notify {

class NotifyManager;

class NotifyListener {
  public:
    using VisibilitySink = std::function<void(bool)>;
    using TextSink = std::function<void(const std::string&)>;

    // sources are not owned; they must outlive the listener's enabled period, and the
    // badge service the listener.
    NotifyListener(NotifyManager& service, std::vector<BaseNotify*> sources, VisibilitySink badge,
                   TextSink label = {}, bool isShowCount = false);
    ~NotifyListener();
    NotifyListener(const NotifyListener&) = delete;
    NotifyListener& operator=(const NotifyListener&) = delete;

    // Registers once per source (two sources with one id register twice), then recounts.
    void OnEnable();
    // Removes one registration per source.
    void OnDisable();
    // Recounts: shows the badge when any source answers true and writes the count
    // (or "!") into the label. `sender` is ignored.
    void ShowNotify(const EventParam& sender = {});

    int CountNoti() const { return m_countNoti; }
    bool IsEnabled() const { return m_enabled; }

  private:
    EventHandler Handler() { return EventHandler::Bind<&NotifyListener::ShowNotify>(this); }

    NotifyManager& m_service;
    std::vector<BaseNotify*> m_listNotify;
    VisibilitySink m_transNoti;
    TextSink m_txtNoti;
    bool m_isShowCountNoti = false;
    int m_countNoti = 0;
    bool m_enabled = false;
};

}  // namespace Brivane::Notify
