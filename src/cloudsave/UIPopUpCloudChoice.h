// Another device saved progress too: the player sees both records side by side (level,
// coins, decorate progress, when each was last played) and keeps one with the button
// under it. The record not kept stays a version on the service.
#pragma once
#include <string_view>

#include "cloudsave/CloudSync.h"
#include "framework/UIPopUp.h"

namespace Brivane::Tessly {

class UIPopUpCloudChoice : public UIPopUp {
  public:
    static constexpr std::string_view kTemplate = "Prefabs/UI_PopUp_CloudChoice";

    explicit UIPopUpCloudChoice(CloudSync& sync) : m_sync(sync) {}

    void UpdateView() override;
    // Closes once no choice waits any more (made, or cloud save turned off).
    void Update(float deltaTime) override;
    // A choice is answered, not dismissed: the back key leaves it open.
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
    bool HoldsAds() const override { return true; }

    // Shows made-up sides with no choice behind them (a look at the dialog); either button
    // closes it.
    void Preview(const CloudSummary& here, const CloudSummary& there);

    void OnButtonKeep(bool thisDevice);

  protected:
    void BindButtons() override;

  private:
    void Draw(const CloudSummary& here, const CloudSummary& there);

    CloudSync& m_sync;
    bool m_preview = false;
    bool m_closing = false;
};

}  // namespace Brivane::Tessly
