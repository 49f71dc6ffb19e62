// The settings' cloud save section.
#include "cloudsave/UIPopUpCloudSave.h"

#include <cctype>

#include "cloudsave/CloudSync.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextField.h"
#include "framework/UIPopUpManager.h"

namespace Brivane::Tessly {
namespace {

// Shows the state of cloud save and hands the player's button presses and typed codes to the sync.
// Awake finds the nodes and keeps pointers to them, which stay null for a part that is not found,
// so later code checks them before use. Update redraws each frame from the sync's current state,
// so an answer that arrives later shows without any callback. Both ways of entering a code,
// committing the field and pressing the button, meet in EnterCode, which tidies the text before
// the sync gets it.
struct Words {
    const char* term;
    const char* literal;
};

// What the status line says: why cloud save cannot be used, what the last step told the
// player, or else whether it is on.
Words StatusWords(const CloudSync& sync) {
    // Checked before the notice, so a missing service address hides whatever the last step
    // reported.
    if (!sync.Available())
        return {"CLOUD_UNAVAILABLE", "Cloud save is not available in this version of the game."};
    // A notice outranks the on, off and busy words below. While Unreachable is set, for example,
    // the line keeps saying so even if a request is running.
    switch (sync.Notice()) {
        case CloudNotice::NoService:
            return {"CLOUD_UNAVAILABLE", "Cloud save is not available in this version of the game."};
        case CloudNotice::SettingsUnreadable:
            return {"CLOUD_SETTINGS_LOST",
                    "The cloud save settings were lost. Turn it on again or enter a link code."};
        case CloudNotice::Unreachable:
            return {"CLOUD_UNREACHABLE",
                    "The cloud cannot be reached. Your progress is kept here and sent later."};
        case CloudNotice::Refused:
            return {"CLOUD_REFUSED",
                    "The cloud did not take your progress. It is kept here and sent with the next save."};
        case CloudNotice::Choose:
            return {"CLOUD_CHOOSE", "Another device saved progress too. Choose which to keep."};
        case CloudNotice::LinkCodeReady:
            return {"CLOUD_CODE_READY", "Enter this code on your other device within 10 minutes:"};
        case CloudNotice::CodeWrong:
            return {"CLOUD_CODE_WRONG", "That code is wrong, used or expired."};
        case CloudNotice::Linked:
            return {"CLOUD_LINKED", "This device now uses your cloud save."};
        case CloudNotice::Busy:
            return {"CLOUD_BUSY", "Cloud save is busy. Try again in a moment."};
        case CloudNotice::TurnOnFirst:
            return {"CLOUD_TURN_ON_FIRST", "Turn cloud save on first."};
        case CloudNotice::LeaveLevelFirst:
            return {"CLOUD_LEAVE_LEVEL", "Finish the level first."};
        case CloudNotice::None:
            break;
    }
    if (!sync.Enabled()) return {"CLOUD_OFF", "Off: your progress is kept on this device only."};
    if (sync.Busy()) return {"CLOUD_SYNCING", "Syncing..."};
    return {"CLOUD_ON", "On: your progress is saved in the cloud."};
}

void Say(engine::Node* node, const char* term, std::vector<std::string> args, const char* literal) {
    if (!node || !node->GetText()) return;
    engine::Text& t = *node->GetText();
    // UpdateView comes here each frame, so the text is bound again only when something changed.
    // The literal is not compared: a new literal under the same term and arguments would not show.
    if (t.term == term && t.args == args) return;
    t.Bind(term, std::move(args), literal);
}

void DrawButton(engine::Node* button, const char* texture, bool usable) {
    if (!button || !button->GetImage()) return;
    // Only the picture turns grey. The button handlers do not look at it, so a press still reaches
    // the sync, which answers with a notice such as TurnOnFirst.
    button->GetImage()->texture = usable ? texture : "Textures/UI/button_grey";
}

}  // namespace

std::string CloudTimeText(const std::string& utcText) {
    // The game's own time text: "YYYY-MM-DDTHH:MM:SS".
    if (utcText.size() != 19 || utcText[10] != 'T') return utcText;
    // Keeps characters 0 to 9 and 11 to 15, which drops the T and the seconds: a time of 18:30:45
    // becomes "18:30 UTC". The length check above runs first, so index 10 and both cuts stay
    // inside the text.
    return utcText.substr(0, 10) + " " + utcText.substr(11, 5) + " UTC";
}

void UIPopUpCloudSave::Awake() {
    m_txtStatus = FindPart("TxtStatus");
    m_txtLastSync = FindPart("TxtLastSync");
    m_txtLinkCode = FindPart("TxtLinkCode");
    m_btnToggle = FindPart("BtnToggle");
    m_btnLinkCode = FindPart("BtnLinkCode");
    m_btnEnterCode = FindPart("BtnEnterCode");
    if (engine::Node* box = FindPart("CodeBox")) {
        // Without a CodeBox no field is made and m_code stays null, which OnButtonEnterLinkCode
        // checks for.
        m_code =
            &engine::TextField::Create(*box, "CodeField", box->size, "", engine::TextField::Mode::Text, 52);
        m_code->onCommit = [this](const std::string& typed) {
            EnterCode(typed);
            return true;
        };
    }
    UIPopUp::Awake();
}

void UIPopUpCloudSave::BindButtons() {
    BindButton("OnButtonCloudToggle", [this] { OnButtonToggle(); });
    BindButton("OnButtonGetLinkCode", [this] { OnButtonGetLinkCode(); });
    BindButton("OnButtonEnterLinkCode", [this] { OnButtonEnterLinkCode(); });
}

void UIPopUpCloudSave::Update(float) {
    UpdateView();
}

void UIPopUpCloudSave::UpdateView() {
    const Words status = StatusWords(m_sync);
    Say(m_txtStatus, status.term, {}, status.literal);
    const std::string& last = m_sync.LastSync();
    if (last.empty())
        Say(m_txtLastSync, "CLOUD_NEVER_SYNCED", {}, "Not synced yet");
    else
        Say(m_txtLastSync, "CLOUD_LAST_SYNC", {CloudTimeText(last)}, "Last synced: {0}");
    if (m_txtLinkCode && m_txtLinkCode->GetText()) {
        // The code only means something next to the words that say what to do with it.
        const bool shown = m_sync.Notice() == CloudNotice::LinkCodeReady;
        // Set to empty under any other notice, so an old code leaves the screen as soon as the
        // status line changes.
        m_txtLinkCode->GetText()->text = shown ? m_sync.LinkCode() : "";
    }
    const bool available = m_sync.Available();
    const bool on = m_sync.Enabled();
    if (m_btnToggle) {
        // Colour and label name what a press will do, not the present state: while cloud save is
        // on, the button is orange and reads "Turn off".
        DrawButton(m_btnToggle, on ? "Textures/UI/button_orange" : "Textures/UI/button_green", available);
        if (engine::Node* label = m_btnToggle->FindDeep("Label"))
            Say(label, on ? "CLOUD_TURN_OFF" : "CLOUD_TURN_ON", {}, on ? "Turn off" : "Turn on");
    }
    // Getting a code needs cloud save on, while entering one does not: a device that is still off
    // can join another's account.
    DrawButton(m_btnLinkCode, "Textures/UI/button_blue", available && on);
    DrawButton(m_btnEnterCode, "Textures/UI/button_teal", available);
}

void UIPopUpCloudSave::OnButtonToggle() {
    if (UIPopUpManager* m = Manager()) m->PlayButtonSound();
    // Flips the sync's state at the moment of the press, not what was last drawn; the redraw then
    // shows the result without waiting for the next frame.
    m_sync.SetEnabled(!m_sync.Enabled());
    UpdateView();
}

void UIPopUpCloudSave::OnButtonGetLinkCode() {
    if (UIPopUpManager* m = Manager()) m->PlayButtonSound();
    m_sync.RequestLinkCode();
    UpdateView();
}

void UIPopUpCloudSave::OnButtonEnterLinkCode() {
    if (UIPopUpManager* m = Manager()) m->PlayButtonSound();
    if (!m_code) return;
    // A field still being typed in holds the code in its edit text.
    EnterCode(m_code->IsFocused() ? m_code->EditText() : m_code->Value());
}

void UIPopUpCloudSave::EnterCode(const std::string& typed) {
    // Codes are shown in capitals; a player may type them in small letters, with spaces or
    // a dash in the middle.
    std::string code;
    // The unsigned char matters: isalnum and toupper are undefined for negative values, which
    // bytes outside ASCII can give as plain char. "ab1-2c d" becomes "AB12CD".
    for (unsigned char c : typed)
        if (std::isalnum(c)) code.push_back(static_cast<char>(std::toupper(c)));
    // Input with no letters or digits, such as a lone dash, ends here, so no request is made and
    // the current notice stays.
    if (code.empty()) return;
    m_sync.EnterLinkCode(code);
    UpdateView();
}

}  // namespace Brivane::Tessly
