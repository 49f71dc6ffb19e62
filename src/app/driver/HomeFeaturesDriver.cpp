// Driver state and commands of the home features.
#include "app/driver/HomeFeaturesDriver.h"

#include <string>

#include "app/Session.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "home/DailyLevelCalendar.h"
#include "home/DailyLevelController.h"
#include "home/DailyLevelItem.h"
#include "home/UIHomeGoldenTileQuest.h"
#include "home/UIPopUpLuckyBoard.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/DailyLevelData.h"
#include "profile/EarnedRewards.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Reports the lucky board, the daily calendar and the golden quest, and adds commands that pick a
// day, grant points or set the quest's values. State is read from the profile first; on-screen
// values follow only if FindShown meets the wanted behaviour active under an active root. `open`
// and `shown` are therefore absent, not false, while a screen is down. `daily-pick` needs the
// calendar on screen, whereas `earn-points` and `golden-set` write to the profile directly and
// work anywhere.
template <class T>
T* FindShown(engine::Engine& engine) {
    for (engine::Node* root : engine.Roots())
        if (root && root->ActiveInHierarchy())
            if (T* found = root->GetBehaviourInChildren<T>(); found && found->GetNode().ActiveInHierarchy())
                return found;
    return nullptr;
}

// Builds the board from the saved record, so it is complete even when the popup is closed; the
// popup adds only its live values. `position` is a cell's index in the saved list, while `x` and
// `y` are its stored coordinates.
nlohmann::json LuckyBoardState(Session& session) {
    engine::Engine& engine = session.Engine();
    const UserLuckyBoardData& board = session.Profile().LuckyBoardData();
    nlohmann::json cells = nlohmann::json::array();
    int claimed = 0;
    for (std::size_t i = 0; i < board.ListItemLuckyBoard.size(); ++i) {
        const auto& c = board.ListItemLuckyBoard[i];
        // The flag is added as a number, so a board with two claimed cells gives 2.
        claimed += c.Claimed;
        cells.push_back({{"id", c.Id},
                         {"claimed", c.Claimed},
                         {"position", int(i)},
                         {"x", c.Position.x},
                         {"y", c.Position.y}});
    }
    // The free roll is judged by the preferences and the engine's wall clock, separately from the
    // day stored with the board.
    nlohmann::json s = {{"day", board.DayLuckyBoard},
                        {"cells", cells},
                        {"claimed", claimed},
                        {"free_roll_used", BVPlayerPrefsDefine::IsUsedFreeRollToday(session.Prefs(), engine.Wall())}};
    if (auto* popup = FindShown<UIPopUpLuckyBoard>(engine)) {
        s["open"] = true;
        s["spinning"] = popup->IsSpinning();
        s["highlight"] = popup->HighlightPoint();
        s["claim_shown"] = popup->IsClaimShown();
        // A popup without a reward leaves the key out, which also keeps the reads below from using
        // an empty reward.
        if (popup->Reward())
            s["reward"] = {{"id", popup->Reward()->ID}, {"quantity", popup->Reward()->Quantity}};
    }
    return s;
}

// Two dates are at work here: `today` and the month's record follow the engine's clock, while
// `chosen` and `level` follow the date stored in the model. They differ as soon as the player has
// picked another day.
nlohmann::json DailyState(Session& session) {
    engine::Engine& engine = session.Engine();
    using namespace std::chrono;
    const DailyDataModel& model = session.Profile().DailyDataModel();
    const year_month_day today = DailyLevelCalendar::Today(engine);
    // Only the first ten characters of the date text are kept, so anything after them never
    // reaches the script.
    nlohmann::json s = {{"today", DailyLevelData::DateText(today).substr(0, 10)},
                        {"chosen", {model.CurrentYear, model.CurrentMonth, model.CurrentDay}},
                        {"level", DailyLevelData::GetDailyLevelIndex(model)}};
    // With no record for today's month, `month`, `days_won` and `levels` are all left out.
    if (const UserDailyLevelData* month = DailyLevelData::FindMonth(model, today)) {
        s["month"] = {month->Year, month->Month};
        s["days_won"] = month->ListDailyCompleted;
        s["levels"] = month->ListIDLevelDaily;
    }
    if (auto* calendar = FindShown<DailyLevelController>(engine)) {
        s["open"] = true;
        s["title"] = calendar->TitleText();
        s["play_text"] = calendar->PlayText();
        s["play_shown"] = calendar->IsPlayShown();
        s["progress"] = calendar->Progress();
        s["badges"] = calendar->Badges();
        // Each shown day: "won", "missed" (past, not won) or "" (today, future).
        nlohmann::json days = nlohmann::json::object();
        // Hidden cells are skipped, and a won day is never reported as missed because that test
        // comes first. The keys are day numbers as text, which the JSON object sorts as text: "10"
        // comes before "2".
        for (const DailyLevelItem* cell : calendar->Cells())
            if (cell->GetNode().ActiveSelf())
                days[std::to_string(cell->Day())] = cell->IsDone() ? "won" : cell->IsMissed() ? "missed" : "";
        s["days"] = days;
    }
    return s;
}
}  // namespace

void RegisterHomeFeaturesDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    driver.AddStatePart([&engine, &session](nlohmann::json& s) {
        s["lucky_board"] = LuckyBoardState(session);
        s["daily"] = DailyState(session);
        // Earned gold is read with Peek, not Take, because asking for the state must not use up
        // the amount that is still waiting.
        nlohmann::json g = {{"gold", session.Profile().Gold()},
                            {"earned_gold", session.Profile().Earned().Peek(EarnedRewards::Kind::Gold)},
                            {"step", session.Prefs().GetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, 0)}};
        if (auto* quest = FindShown<UIHomeGoldenTileQuest>(engine)) {
            g["shown"] = true;
            g["value"] = quest->ShownValue();
            g["target"] = quest->Target();
            g["text"] = quest->ValueText();
            g["time_left"] = quest->TimeText();
            g["animating"] = quest->IsAnimating();
        }
        s["golden_quest"] = g;
    });
    driver.AddCommand("daily-pick", [&engine, &session](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "daily-pick needs a day number"}};
        int day = 0;
        try {
            day = std::stoi(a[0]);
        } catch (...) {
            return {{"error", "daily-pick: the day must be a whole number"}};
        }
        auto* calendar = FindShown<DailyLevelController>(engine);
        if (!calendar) return {{"error", "the daily calendar is not shown"}};
        DailyLevelItem* cell = calendar->CellOfDay(day);
        if (!cell) return {{"error", "no cell shows day " + a[0]}};
        // A future day is a valid request that the calendar turns down, so it answers `ok` false
        // with a reason; the `error` answers above are for calls that could not be tried.
        if (!cell->CanChoose()) return {{"ok", false}, {"reason", "a future day cannot be chosen"}};
        cell->OnDateItemClick(false);
        // Both values are read after the click, so they describe the newly chosen day.
        return {{"ok", true}, {"play_text", calendar->PlayText()}, {"play_shown", calendar->IsPlayShown()}};
    });
    // Points won away from home (on a level, a daily level with `daily`), granted and left for
    // home to fly in as a win leaves them.
    driver.AddCommand("earn-points", [&session](const ScriptDriver::Args& a) -> nlohmann::json {
        // The flag needs exactly two arguments with "daily" as the second. Any other second word
        // leaves it false, and the count test below then rejects the call.
        const bool daily = a.size() == 2 && a[1] == "daily";
        if (a.size() != 1 && !daily) return {{"error", "earn-points needs N [daily]"}};
        // Starting at 0 lets the empty catch work: text that cannot be read leaves 0, which the
        // range test refuses.
        int amount = 0;
        try {
            amount = std::stoi(a[0]);
        } catch (...) {
        }
        if (amount <= 0 || amount > 1000)
            return {{"error", "earn-points: N must be a whole number from 1 to 1000"}};
        ProfileManager& profile = session.Profile();
        // The amount goes into the balance and is also noted as earned. With 40 points,
        // `earn-points 5` gives a balance of 45 and adds 5 to the earned hammers, so whatever
        // shows the earned part must not add it to the balance again.
        profile.SetPoint(profile.Point() + amount);
        profile.Earned().Add(EarnedRewards::Kind::Hammer, amount);
        profile.Earned().SetFromDaily(daily);
        // Saved last, so that the balance, the earned amount and the daily mark are all set by
        // then.
        profile.SaveLocalUserData(true);
        return {{"ok", true}};
    });
    driver.AddCommand("golden-set", [&session](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() < 2 || a.size() > 3) return {{"error", "golden-set needs GOLD EARNED [STEP]"}};
        try {
            session.Profile().SetGold(std::stoi(a[0]));
            session.Profile().SaveLocalUserData(true);
            EarnedRewards& earned = session.Profile().Earned();
            // Taking first clears what was waiting, because Add would otherwise pile on top: with
            // 7 waiting and EARNED 3 the result is 3, not 10.
            earned.Take(EarnedRewards::Kind::Gold);
            earned.Add(EarnedRewards::Kind::Gold, std::stoi(a[1]));
            // Without STEP the stored step stays as it is.
            if (a.size() == 3)
                session.Prefs().SetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, std::stoi(a[2]));
        } catch (...) {
            return {{"error", "golden-set: values must be whole numbers"}};
        }
        return {{"ok", true}};
    });
}

}  // namespace Brivane::Tessly
