// The Loading overlay.
#include "framework/UILoadingScreen.h"

#include "engine/resource/Localization.h"
#include "engine/scene/SceneManager.h"

namespace Brivane {


// Builds the loading overlay's node tree once, then shows, animates and hides it by switching one
// child node on and off. Both OnLoadingScreen forms set the callbacks and optional parts, then go
// through Show, which restarts the timers. Update runs the dots, the spinner and the time-out, and
// every way of closing ends in OffLoadingScreen. The node pointers are used unchecked, so this
// method must run before the others.
void UILoadingScreen::OnCreated() {
    engine::Node& self = GetNode();
    self.Stretch();
    m_loadingObj = &self.CreateChild("Loading");
    m_loadingObj->Stretch();
    auto& dim = m_loadingObj->AddImage();
    dim.texture = "Textures/UI/dim";
    dim.color = {1, 1, 1, 0.75f};

    m_loadingCircle = &m_loadingObj->CreateChild("Spinner");
    m_loadingCircle->size = {160, 160};
    m_loadingCircle->position = {0, 60};
    m_loadingCircle->AddImage().texture = "Textures/Curtain/spinner";
    m_loadingCircle->GetImage()->raycastTarget = false;

    m_txtLoading = &m_loadingObj->CreateChild("Text");
    m_txtLoading->size = {600, 90};
    m_txtLoading->position = {0, -80};
    auto& t = m_txtLoading->AddText();
    t.font = "bold";
    t.size = 56;
    // Left alignment holds the word still while dots are added behind it; centred text would shift
    // at each step.
    t.align = engine::Text::Align::Left;
    t.outline = true;

    m_adsNotice = &m_loadingObj->CreateChild("AdsNotice");
    m_adsNotice->size = {800, 80};
    m_adsNotice->position = {0, -190};
    auto& n = m_adsNotice->AddText();
    n.term = "ADS_NOTICE";
    n.text = "An advertisement is on its way";
    n.size = 40;

    m_btnCancle = &m_loadingObj->CreateChild("BtnCancel");
    m_btnCancle->size = {360, 130};
    m_btnCancle->position = {0, -360};
    auto& bi = m_btnCancle->AddImage();
    bi.texture = "Textures/UI/button_red";
    bi.sliced = true;
    bi.slice = {48, 40, 48, 56};
    auto& p = m_btnCancle->AddPointer();
    p.handler = "OnButtonCancle";
    p.pressFeedback = true;
    p.onClick = [this](const engine::PointerEvent&) { OnButtonCancle(); };
    engine::Node& label = m_btnCancle->CreateChild("Label");
    label.Stretch();
    auto& lt = label.AddText();
    lt.term = "CANCEL";
    lt.text = "Cancel";
    lt.font = "bold";
    lt.size = 52;

    if (engine::Engine* e = GetEngine()) {
        std::string term = e->Loc().Text("LOADING");
        // The dots are appended straight to this text, so it must end in one space: "Loading"
        // becomes "Loading " and later "Loading ..". An empty translation keeps the default.
        if (!term.empty()) m_textLoading = term + (term.back() == ' ' ? "" : " ");
        // A finished scene load closes an overlay that is not kept, without callbacks.
        m_alive = std::make_shared<UILoadingScreen*>(this);
        // Once the overlay is destroyed lock() yields null and the listener does nothing;
        // capturing `this` instead would leave it a dangling pointer.
        e->Scenes().AddActivatedListener([alive = std::weak_ptr<UILoadingScreen*>(m_alive)](int) {
            auto held = alive.lock();
            UILoadingScreen* self = held ? *held : nullptr;
            if (self && self->m_isLoading && !self->m_keepLoading) {
                self->m_loadingSuccess = nullptr;
                self->m_loadingFailed = nullptr;
                self->OffLoadingScreen(false, false);
            }
        });
    }
    m_loadingObj->SetActive(false);
}

void UILoadingScreen::Show() {
    // Moves the overlay behind its siblings in order, so it draws over those added since it was
    // last shown.
    GetNode().SetAsLastSibling();
    m_isLoading = true;
    m_timeCount = 0;
    m_totalTimeWait = 0;
    m_dotLoadingText = 0;
    m_txtLoading->GetText()->text = m_textLoading;
    m_loadingObj->SetActive(true);
}

void UILoadingScreen::OnLoadingScreen(bool keepLoading, bool isAdsNotice) {
    m_keepLoading = keepLoading;
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    m_btnCancle->SetActive(false);
    m_adsNotice->SetActive(isAdsNotice);
    Show();
}

// With the cancel button visible, Update applies no time-out, so the overlay waits for the player
// or for a call to OffLoadingScreen.
void UILoadingScreen::OnLoadingScreen(Callback loadingSuccess, Callback loadingFailed, bool showButtonCancel) {
    m_loadingSuccess = std::move(loadingSuccess);
    m_loadingFailed = std::move(loadingFailed);
    m_btnCancle->SetActive(showButtonCancel);
    m_adsNotice->SetActive(false);
    Show();
}

void UILoadingScreen::OffLoadingScreen(bool hasActionLoading, bool resultAction) {
    m_loadingObj->SetActive(false);
    m_isLoading = false;
    // The callbacks are moved out and the members cleared before either runs, so a callback may
    // open the overlay again with new callbacks without having them wiped here.
    Callback success = std::move(m_loadingSuccess), failed = std::move(m_loadingFailed);
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    if (hasActionLoading) {
        if (resultAction && success) success();
        if (!resultAction && failed) failed();
    }
}

void UILoadingScreen::Update(float) {
    if (!m_isLoading) return;
    engine::Engine* e = GetEngine();
    // Unscaled time keeps the overlay moving and timing out even when game time is slowed or
    // stopped.
    float dt = e ? e->Clock().UnscaledDeltaTime() : 0;
    m_timeCount += dt;
    m_totalTimeWait += dt;
    if (m_timeCount >= m_timeAnimation) {
        m_timeCount = 0;
        // Cycles through 0, 1, 2, 3 dots and back to 0, one step per 0.3 s, so a full round takes
        // about 1.2 s. A long frame still adds just one step.
        m_dotLoadingText = (m_dotLoadingText + 1) % 4;
        m_txtLoading->GetText()->text = m_textLoading + std::string(m_dotLoadingText, '.');
    }
    m_loadingCircle->rotation -= 100 * dt;
    // The time-out counts as a failure and runs the failure callback. It comes last because that
    // callback may restart the overlay and its timers.
    if (!m_btnCancle->ActiveSelf() && !m_keepLoading && m_totalTimeWait >= MAX_TIME_LOADING)
        OffLoadingScreen(true, false);
}

}  // namespace Brivane
