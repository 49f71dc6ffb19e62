// Rate-us popup: stars, never, review text.
#include "framework/UIPopUpRateUs.h"

#include <string>

#include "engine/EngineCore.h"
#include "engine/resource/Localization.h"
#include "engine/scene/Node.h"
#include "framework/AppReviewManager.h"
#include "framework/IPopupHost.h"
#include "framework/PopupServices.h"
#include "framework/UIPopUpManager.h"

namespace Brivane {
namespace {
// Turns presses in the rate popup into host events, the rated mark and a store review request.
// BindButtons routes each button to its handler, and every handler closes the popup except a
// submit with no text. Typed text arrives through OnValueChangedReview, which has to run before
// OnButtonSubmit can succeed. Term supplies the notification texts and falls back to the given
// English when there is no engine.
std::string Term(engine::Engine* e, const char* term, const char* fallback) {
    return e ? e->Loc().Text(term, fallback) : std::string(fallback);
}
}  // namespace

UIPopUpRateUs::UIPopUpRateUs(const PopupServices& services)
    : m_host(services.host), m_review(services.review) {}

void UIPopUpRateUs::BindButtons() {
    BindButton("OnButtonNever", [this] { OnButtonNever(); });
    BindButton("OnButtonCancel", [this] { OnButtonCancel(); });
    BindButton("OnButtonSubmit", [this] { OnButtonSubmit(); });
    // n is captured by value, so each star keeps its own number after the loop variable is gone.
    for (int n = 1; n <= kStars; ++n)
        BindButton("OnButtonStar" + std::to_string(n), [this, n] { OnButtonStar(n); });
}

void UIPopUpRateUs::TrackingShowPopup() {
    m_host.LogEvent("popup_rate_show");
}
void UIPopUpRateUs::TrackingClosePopup() {
    m_host.LogEvent("popup_rate_close");
}

void UIPopUpRateUs::OnButtonNever() {
    m_host.MarkRated();
    ClosePopUp(true, false);
}

void UIPopUpRateUs::OnButtonStar(int n) {
    starRate = n;
    m_host.LogEventValue("popup_rate_rating", std::to_string(n));
    // Only 4 and 5 set the rated mark and start the store request; a 3 is logged and closes the
    // popup, leaving the mark alone.
    if (n > 3) {
        m_host.MarkRated();
        m_review.StartRequestReview(m_host);
    }
    ClosePopUp(true, false);
}

void UIPopUpRateUs::OnButtonCancel() {
    m_host.LogEvent("popup_rate_close_review");
    ClosePopUp(true, false);
}

void UIPopUpRateUs::OnButtonSubmit() {
    engine::Engine* e = GetEngine();
    UIPopUpManager* manager = Manager();
    // The popup stays open here so the player can still type. A single space already counts as
    // text.
    if (m_contentReview.empty()) {
        if (manager)
            manager->CreateNotificationPopUp(Term(e, "FAILED", "Failed"),
                                             Term(e, "WRITE_YOUR_FEEDBACK", "Please write your feedback"));
        return;
    }
    ClosePopUp(true, false);
    if (manager)
        manager->CreateNotificationPopUp(Term(e, "SUCCESS", "Success"),
                                         Term(e, "THANKS_FOR_REVIEW", "Thanks for your review!"));
    m_host.LogEvent("popup_rate_review");
}

void UIPopUpRateUs::OnValueChangedReview(const std::string& text) {
    m_contentReview = text;
    if (engine::Node* field = FindPart("TxtReview"); field && field->GetText()) {
        // The term is dropped together with the old text, because what the player typed has no
        // localized entry.
        field->GetText()->term.clear();
        field->GetText()->text = text;
    }
}

}  // namespace Brivane
