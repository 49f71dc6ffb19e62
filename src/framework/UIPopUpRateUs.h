// The rate-us popup: five stars, "never", and a short written review with submit and
// cancel. High marks go on to the store's review request.
#pragma once
#include <string>

#include "framework/UIPopUp.h"

namespace Brivane {

class IPopupHost;
class AppReviewManager;
struct PopupServices;

class UIPopUpRateUs : public UIPopUp {
  public:
    static constexpr int kStars = 5;

    explicit UIPopUpRateUs(const PopupServices& services);

    void TrackingShowPopup() override;
    void TrackingClosePopup() override;

    void OnButtonNever();
    void OnButtonStar(int n);
    void OnButtonCancel();
    void OnButtonSubmit();
    // Every change of the review text field.
    void OnValueChangedReview(const std::string& text);

    int starRate = -1;
    const std::string& ContentReview() const { return m_contentReview; }

  protected:
    void BindButtons() override;

  private:
    IPopupHost& m_host;
    AppReviewManager& m_review;
    std::string m_contentReview;
};

}  // namespace Brivane
