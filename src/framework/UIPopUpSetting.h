// The settings popup: sound, music and vibration switches, the language, cloud save, Home
// (level screen) or privacy policy (home screen), and the debug-panel button in debug mode.
#pragma once
#include <array>
#include <string>

#include "framework/UIPopUp.h"

namespace Brivane {

class SoundManager;
class IPopupHost;
struct PopupServices;

class UIPopUpSetting : public UIPopUp {
  public:
    static constexpr std::string_view kQuitQuestion = "Prefabs/UI_PopUp_QuitQuestion";
    // What the game keeps and sends, shipped with it: shown when no policy address is set.
    static constexpr std::string_view kPrivacyNotice = "Prefabs/UI_PopUp_Privacy";

    explicit UIPopUpSetting(const PopupServices& services);

    void Awake() override;
    void Setup(bool isMainGame);
    void UpdateView() override;

    void OnButtonSound();
    void OnButtonMusic();
    void OnButtonVibration();
    void OnButtonHome();
    void OnButtonPolicy();
    void OnButtonGMTool();
    // Cloud save's section, over this popup.
    void OnButtonCloudSave();
    // Switches to the next shipped language; every shown text follows at once.
    void OnButtonLanguage();

  protected:
    void BindButtons() override;

  private:
    void DrawStatus(engine::Node* image, bool on);

    SoundManager& m_sound;
    IPopupHost& m_host;

    engine::Node* m_imgSoundStatus = nullptr;
    engine::Node* m_imgMusicStatus = nullptr;
    engine::Node* m_imgVibrationStatus = nullptr;
    // Texture suffixes of a status image: index 0 off, index 1 on ("Textures/UI/sound" + suffix).
    std::array<std::string, 2> m_sprStatus{"_off", "_on"};
    engine::Node* m_objHome = nullptr;
    engine::Node* m_objPolicy = nullptr;
    engine::Node* m_btnGMTool = nullptr;
};

}  // namespace Brivane
