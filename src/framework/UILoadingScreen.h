// The blocking Loading overlay: dots that count up, a turning spinner, an optional
// cancel button, a 10 s time-out unless kept, and success/failure callbacks.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/PersistentManager.h"

namespace Brivane {

class UILoadingScreen : public PersistentManager {
public:
    using Callback = std::function<void()>;
    static constexpr float MAX_TIME_LOADING = 10.0f;

    void OnLoadingScreen(bool keepLoading = false, bool isAdsNotice = false);
    void OnLoadingScreen(Callback loadingSuccess, Callback loadingFailed, bool showButtonCancel);
    void OffLoadingScreen(bool hasActionLoading = false, bool resultAction = false);
    void OnButtonCancle() { OffLoadingScreen(true, false); }
    bool IsLoading() const { return m_isLoading; }

    void Update(float deltaTime) override;

protected:
    void OnCreated() override;

private:
    void Show();
    engine::Node* m_loadingObj = nullptr;
    engine::Node* m_loadingCircle = nullptr;
    engine::Node* m_txtLoading = nullptr;
    engine::Node* m_btnCancle = nullptr;
    engine::Node* m_adsNotice = nullptr;
    bool m_isLoading = false;
    bool m_keepLoading = false;
    float m_timeAnimation = 0.3f;
    float m_timeCount = 0, m_totalTimeWait = 0;
    int m_dotLoadingText = 0;
    Callback m_loadingSuccess, m_loadingFailed;
    // The engine keeps the scene-load listener after this overlay is gone: it holds this
    // weakly.
    std::shared_ptr<UILoadingScreen*> m_alive;
    // "Loading " in the player's language.
    std::string m_textLoading = "Loading ";
};

}  // namespace Brivane
