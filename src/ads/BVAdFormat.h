// The base of the single-format advertisement components the adapter owns (app-open,
// collapsible banner): one unit, its loaded and showing marks, and the reload
// back-off of 2^min(6, n) seconds of game time after the n-th failure in a row.
// The adapter forwards the network's callbacks of that format, already on the main
// thread.
#pragma once
#include <string>

#include "ads/AdNetwork.h"
#include "ads/BVAdRecords.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"

namespace Brivane {
struct IScreenPopups;
}

namespace Brivane::Ads {

struct BVAdsEvent;

class BVAdFormat : public engine::Behaviour {
public:
  // The format raises its moments on `events`.
  explicit BVAdFormat(BVAdsEvent& events) : m_events(events) {}

  void SetNetwork(IAdNetwork* network) { m_network = network; }
  // Where a shown tutorial is asked whether it holds advertisements back.
  void SetPopups(IScreenPopups* popups) { m_popups = popups; }

  virtual void Initialize(const std::string& /*id*/) {}
  virtual void Initialize(const std::string& /*id*/, int /*targetPos*/) {}
  virtual bool IsAvailable() const { return m_isLoaded; }
  virtual void Show() {}
  virtual void Hide() {}
  virtual void Load() {}
  virtual void DestroyAds() {}
  virtual void UpdateEnable(bool isEnable) { m_isEnable = isEnable; }
  static double GetRetryTime(int retryCount);

  bool IsShowing() const { return m_isShowing; }
  bool IsEnable() const { return m_isEnable; }
  int CountRetry() const { return m_countRetry; }
  const std::string& AdID() const { return m_adID; }

  // The network's callbacks for this format (main thread).
  virtual void OnLoaded(const AdNetworkAdInfo& /*info*/) {}
  virtual void OnLoadFailed(const std::string& /*code*/) {}
  virtual void OnDisplayed() {}
  virtual void OnDisplayFailed(const std::string& /*code*/) {}
  virtual void OnClicked() {}
  virtual void OnHidden() {}
  virtual void OnPaid(const AdNetworkAdInfo& /*info*/) {}
  virtual void OnApplicationForeground() {}

protected:
    // Counts the failure and loads again after the back-off.
    void RetryLoad();
    BVAdImpressionData Impression(const AdNetworkAdInfo& info) const;

    BVAdsEvent& m_events;
    IAdNetwork* m_network = nullptr;
    IScreenPopups* m_popups = nullptr;
    // A shown tutorial is never covered by an advertisement the player did not ask for.
    bool HeldByPopup() const;
    std::string m_adID;
    bool m_isEnable = true;
    BVAdInfo m_adInfo;
    BVAdImpressionData m_adImpressionData;
    bool m_isLoaded = false;
    bool m_isShowing = false;
    int m_countRetry = 0;

private:
    engine::Task LoadAfter(double seconds);
};

}  // namespace Brivane::Ads
