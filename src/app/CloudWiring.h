// Cloud save in the game: the player's record as the sync sees it, and the sync made for
// this session with the service's address (--cloud, then TESSLY_CLOUD_URL, then the
// assets' Settings/Cloud).
#pragma once
#include <memory>
#include <string>

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class CloudSync;
class Session;

// The session's cloud save: the sync over the player's record, started once start-up has
// loaded the record (so nothing is ever sent before it is read), told of every save of the
// record and ticked every frame. When another device's progress waits for the player's
// choice, the choice dialog opens on home or once a level is over.
class CloudSave {
  public:
    // `commandLineUrl` is --cloud; without it the address is TESSLY_CLOUD_URL, then the assets'
    // Settings/Cloud `serviceUrl`. With none, cloud save cannot be turned on, and says why.
    CloudSave(Session& session, const std::string& commandLineUrl);
    ~CloudSave();
    CloudSave(const CloudSave&) = delete;
    CloudSave& operator=(const CloudSave&) = delete;
    CloudSync& Sync() { return *m_sync; }
    void OnForeground();
    // The choice dialog with made-up sides on the shown screen, whatever it shows (a look at
    // the dialog); false when the screen has no popups.
    bool PreviewChoice();

  private:
    class Record;
    class Ticker;
    void OnRecordSaved();
    Session& m_session;
    std::unique_ptr<Record> m_record;
    std::unique_ptr<CloudSync> m_sync;
    engine::Node* m_ticker = nullptr;
};

}  // namespace Brivane::Tessly
