// Settings popup: switches drawn from their owners, toggled and redrawn.
#include "framework/UIPopUpSetting.h"

#include <algorithm>

#include "engine/EngineCore.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/IPopupHost.h"
#include "framework/PopupServices.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"

namespace Brivane {
namespace {
// "Textures/UI/sound_on" → "Textures/UI/sound".
std::string Family(const std::string& texture, const std::array<std::string, 2>& suffixes) {
    // Both endings are tried, since the image may show either state. The length test comes first
    // because a texture shorter than the suffix would make the start position wrap around and
    // compare would throw.
    for (const std::string& s : suffixes)
        if (texture.size() > s.size() && texture.compare(texture.size() - s.size(), s.size(), s) == 0)
            return texture.substr(0, texture.size() - s.size());
    // A name with neither ending is already the family, so an image that starts as plain
    // "Textures/UI/sound" also gets its suffix in DrawStatus.
    return texture;
}
}  // namespace

UIPopUpSetting::UIPopUpSetting(const PopupServices& services)
    : m_sound(services.sound), m_host(services.host) {}

// The parts are looked up before the base Awake, so whatever it calls finds them set. A layout may
// lack some of them: each use checks the pointer for null.
void UIPopUpSetting::Awake() {
    m_imgSoundStatus = FindPart("SoundStatus");
    m_imgMusicStatus = FindPart("MusicStatus");
    m_imgVibrationStatus = FindPart("VibrationStatus");
    m_objHome = FindPart("BtnHome");
    m_objPolicy = FindPart("BtnPolicy");
    m_btnGMTool = FindPart("BtnGMTool");
    UIPopUp::Awake();
}

void UIPopUpSetting::BindButtons() {
    BindButton("OnButtonSound", [this] { OnButtonSound(); });
    BindButton("OnButtonMusic", [this] { OnButtonMusic(); });
    BindButton("OnButtonVibration", [this] { OnButtonVibration(); });
    BindButton("OnButtonHome", [this] { OnButtonHome(); });
    BindButton("OnButtonPolicy", [this] { OnButtonPolicy(); });
    BindButton("OnButtonGMTool", [this] { OnButtonGMTool(); });
    BindButton("OnButtonLanguage", [this] { OnButtonLanguage(); });
    BindButton("OnButtonCloudSave", [this] { OnButtonCloudSave(); });
}

// Home and policy exclude each other: isMainGame shows Home and hides policy, false does the
// reverse. Ends with a redraw, so the switches match their owners from the start.
void UIPopUpSetting::Setup(bool isMainGame) {
    if (m_btnGMTool) m_btnGMTool->SetActive(m_host.IsDebugMode());
    if (m_objHome) m_objHome->SetActive(isMainGame);
    if (m_objPolicy) m_objPolicy->SetActive(!isMainGame);
    UpdateView();
}

void UIPopUpSetting::DrawStatus(engine::Node* image, bool on) {
    if (!image || !image->GetImage()) return;
    engine::Image& img = *image->GetImage();
    // The old ending is removed before the new one is added. Switching off turns
    // "Textures/UI/sound_on" into "Textures/UI/sound" and then "Textures/UI/sound_off"; plain
    // appending would give "sound_on_off".
    img.texture = Family(img.texture, m_sprStatus) + m_sprStatus[on ? 1 : 0];
    // The round button behind the icon greys out while its switch is off.
    if (engine::Node* button = image->Parent(); button && button->GetImage())
        button->GetImage()->color = on ? engine::Color::White() : engine::Color{0.72f, 0.72f, 0.76f, 1};
}

// The popup keeps no copy of the switch states and asks the owners on each redraw. The toggle
// handlers therefore change the setting first and redraw second; the other way round the icon
// would show the old state.
void UIPopUpSetting::UpdateView() {
    DrawStatus(m_imgSoundStatus, m_sound.IsSoundOn());
    DrawStatus(m_imgMusicStatus, m_sound.IsMuiscOn);
    DrawStatus(m_imgVibrationStatus, m_host.IsVibrationOn());
}

void UIPopUpSetting::OnButtonSound() {
    m_sound.ChangeSoundSetting();
    UpdateView();
}

void UIPopUpSetting::OnButtonMusic() {
    m_sound.ChangeMusicSetting();
    UpdateView();
}

void UIPopUpSetting::OnButtonVibration() {
    m_host.ChangeVibrationSetting();
    UpdateView();
}

// Only asks the question on top of this popup; nothing is left or closed here.
void UIPopUpSetting::OnButtonHome() {
    m_sound.PlayButtonSound();
    if (UIPopUpManager* manager = Manager())
        manager->CreatePopUp(kQuitQuestion, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true, false);
}

void UIPopUpSetting::OnButtonPolicy() {
    m_sound.PlayButtonSound();
    const std::string url = m_host.PolicyUrl();
    // The built-in notice is the fallback in two cases: there is no address, or opening it failed.
    if (!url.empty() && OpenWebAddress(m_host, url, "the privacy policy address")) return;
    if (UIPopUpManager* manager = Manager())
        manager->CreatePopUp(kPrivacyNotice, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true, false);
}

void UIPopUpSetting::OnButtonLanguage() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    const auto& shipped = engine::Localization::Shipped();
    auto it = std::find(shipped.begin(), shipped.end(), e->Loc().Language());
    // Steps through the list and wraps: with three languages the index goes 0, 1, 2, 0. A current
    // language that is not in the list also leads to the first one. The end test stands before it
    // + 1, which must not be formed from the end iterator. The list must hold at least one
    // language, as front() needs an element.
    const std::string& next = it == shipped.end() || it + 1 == shipped.end() ? shipped.front() : *(it + 1);
    e->Loc().Choose(e->Res(), next);
}

void UIPopUpSetting::OnButtonCloudSave() {
    m_sound.PlayButtonSound();
    if (UIPopUpManager* manager = Manager()) m_host.OpenCloudSave(*manager);
}

void UIPopUpSetting::OnButtonGMTool() {
    if (UIPopUpManager* manager = Manager()) m_host.OpenGMTool(*manager);
}

}  // namespace Brivane
