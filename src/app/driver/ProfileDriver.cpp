// Driver commands over the profile and the lives.
#include "app/driver/ProfileDriver.h"

#include <chrono>
#include <cmath>
#include <string>

#include "app/Session.h"
#include "engine/EngineCore.h"
#include "framework/TimeHelper.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

nlohmann::json Fail(const std::string& message) {
    return {{"ok", false}, {"error", message}};
}

// Start-up's part for the profile when nothing else has run it yet: load the record,
// then let the lives catch up with the time spent away.
void EnsureStarted(Session& session) {
    ProfileManager& profile = session.Profile();
    if (profile.IsInit()) return;
    profile.Initialize();
    session.Lives().Initialize();
}

const char* NoticeName(ProfileManager::RecordNotice notice) {
    switch (notice) {
        case ProfileManager::RecordNotice::None:
            return "none";
        case ProfileManager::RecordNotice::Recovered:
            return "recovered";
        case ProfileManager::RecordNotice::StartedAfresh:
            return "started_afresh";
        case ProfileManager::RecordNotice::NotRead:
            return "not_read";
    }
    return "none";
}

}  // namespace

void RegisterProfileDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    // What loading the saved record had to tell the player, and whether it was shown.
    driver.AddStatePart([&session](nlohmann::json& s) {
        const ProfileManager* profile = (&session.Profile());
        if (!profile || profile->Notice() == ProfileManager::RecordNotice::None) {
            s["save_notice"] = nullptr;
            return;
        }
        s["save_notice"] = {{"kind", NoticeName(profile->Notice())},
                            {"term", ProfileManager::NoticeTerm(profile->Notice())},
                            {"shown", profile->NoticeShown()}};
    });
    driver.AddCommand("profile", [&session](const ScriptDriver::Args&) {
        EnsureStarted(session);
        LifeManager& lives = session.Lives();
        nlohmann::json answer = nlohmann::json::parse(engine::WriteRecord(session.Profile().UserData()));
        answer["life_seconds_remaining"] = lives.IsCountingDown() ? lives.SecondsRemaining() : 0;
        answer["unlimited_seconds_remaining"] =
            lives.IsUnlimitedLife() ? lives.SecondsUnlimitedRemaining() : 0;
        answer["ok"] = true;
        return answer;
    });
    driver.AddCommand("clock", [&engine, &session](const ScriptDriver::Args& args) {
        double seconds = 0;
        try {
            std::size_t used = 0;
            if (args.size() == 1) seconds = std::stod(args[0], &used);
            if (args.size() != 1 || used != args[0].size() || !std::isfinite(seconds))
                throw std::invalid_argument("");
        } catch (const std::exception&) {
            return Fail("clock needs a number of seconds (negative moves the clock back)");
        }
        auto& wall = engine.Wall();
        if (!wall.Move(seconds))
            return Fail("clock can move the wall clock only within " +
                        TimeHelper::FormatDateTime(engine::kWallEarliest) + " to " +
                        TimeHelper::FormatDateTime(engine::kWallLatest) + " UTC; it stays at " +
                        TimeHelper::FormatDateTime(std::chrono::floor<std::chrono::seconds>(wall.UtcNow())));
        const auto whole = std::chrono::floor<std::chrono::seconds>(wall.UtcNow());
        return nlohmann::json{{"ok", true}, {"utc", TimeHelper::FormatDateTime(whole)}};
    });
    // Through the engine's pause notice, so everything that listens for it hears it.
    driver.AddCommand("background", [&engine, &session](const ScriptDriver::Args&) {
        EnsureStarted(session);
        engine.NotifyPause(true);
        return nlohmann::json{{"ok", true}};
    });
    driver.AddCommand("foreground", [&engine, &session](const ScriptDriver::Args&) {
        EnsureStarted(session);
        engine.NotifyPause(false);
        return nlohmann::json{{"ok", true}};
    });
}

}  // namespace Brivane::Tessly
