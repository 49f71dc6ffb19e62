// The debug panel's closing steps against the real managers.
#include "debug/Tessly_GMTool.h"

#include "config/BVGameConfig.h"
#include "config/GameDatabase.h"
#include "config/GameManager.h"
#include "debug/GMToolClosing.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

// Carries out the closing steps on the live managers. Level and booster counts go to the player's
// profile, the tile set and difficulty list to the game manager, and the two notices to the event
// bus. The final step runs a callback supplied by the panel, so this class needs to know nothing
// about hiding or saving it.
class GameClosingSteps : public GMToolClosingSteps {
  public:
    GameClosingSteps(const DebugServices& services, std::function<void()> close)
        : m_services(services), m_close(std::move(close)) {}

    void SetLevel(int level) override { m_services.profile.SetLevel(level); }
    void SetBoosterCount(BoosterType type, int count) override {
        ProfileManager& p = m_services.profile;
        switch (type) {
            case BoosterType::Undo:
                p.SetUndoCount(count);
                break;
            case BoosterType::Shuffle:
                p.SetShuffleCount(count);
                break;
            case BoosterType::Pop:
                p.SetPopCount(count);
                break;
            case BoosterType::ExtraSlot:
                p.SetExtraSlotCount(count);
                break;
            case BoosterType::AutoSelect:
                p.SetAutoSelecCount(count);
                break;
        }
        // Written at once, so the counts survive even when no tile set is applied.
        p.SaveLocalUserData(true);
    }
    void ApplyTileSet(int tileSet) override {
        GameManager& gm = m_services.game;
        // The new content must be in the game manager before the next call, which seeds the
        // player's themes and tiles from it.
        gm.ChestContentConfig = LoadChestContentConfig(gm.AssetLoader(), tileSet).Record;
        m_services.profile.ForceDefaultDataFromGMTool();
    }
    void PostDisplayBooster() override { m_services.bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER); }
    void ReloadLevelDifficulty() override { m_services.game.LoadLevelDifficultConfig(); }
    void PostChangeLevelDataVersion() override {
        m_services.bus.PostEvent(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION);
    }
    void CloseAndSave() override { m_close(); }

  private:
    // A reference to the panel's own services, so this object must not outlive the panel;
    // ClosePopUp keeps it on the stack.
    const DebugServices& m_services;
    std::function<void()> m_close;
};

}  // namespace

void Tessly_GMTool::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    GameClosingSteps steps(Services(), [this, hasSound, closeByButtonBack] {
        // The qualified name calls the base version directly. An unqualified call would come back
        // to this override and run the steps again without end.
        GMManager::ClosePopUp(hasSound, closeByButtonBack);
    });
    RunGMToolClosingSteps(DebugConfig(), steps);
}

}  // namespace Brivane::Tessly
