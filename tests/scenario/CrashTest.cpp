// The game is killed (SIGKILL) at random moments while it plays, again and again on the
// same data folder. Every restart must load the record (never the unreadable path) and
// never fall behind the last save the game had confirmed before the kill.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "DriverRun.h"

namespace {

// The commands of one short stretch of play, chosen from a state: a greedy tap, an end
// board's button, a dialog closed, or the home screen's Play.
std::vector<std::string> NextMoves(const nlohmann::json& s) {
    if (s.contains("ads") && s["ads"].is_object() && !s["ads"].value("showing", nlohmann::json()).is_null())
        return {"ad-close"};
    if (!s.value("popups", nlohmann::json::array()).empty())
        return {"button OnUseBooster", "button OnButtonClaim", "button OnClickReward",
                "button OnButtonClosePopUp", "wait 0.5"};
    const nlohmann::json result = s.value("result", nlohmann::json());
    if (result.is_object()) {
        if (result.contains("chest_claim")) return {"button OnButtonClaim", "wait 0.3"};
        std::vector<std::string> moves;
        for (const auto& b : result.value("buttons", nlohmann::json::array()))
            if (b != "OnButtonClaimX3" && b != "OnButtonGiveUp" && b != "OnButtonCloseLoseBoard")
                moves.push_back("button " + b.get<std::string>());
        moves.push_back("button OnButtonGiveUp");
        moves.push_back("wait 0.5");
        return moves;
    }
    if (s.value("scene", "") == "MenuHome") return {"button OnButtonPlay", "wait 1", "clock 600"};
    std::map<int, int> inHolder;
    for (const auto& h : s.value("holder", nlohmann::json::array())) ++inHolder[h.value("tile", 0)];
    int best = -1, bestScore = -1;
    for (const auto& t : s.value("board", nlohmann::json::array()))
        if (t.value("tile_state", "") == "NORMAL" && inHolder[t.value("tile", 0)] > bestScore) {
            bestScore = inHolder[t.value("tile", 0)];
            best = t.value("cell", 0);
        }
    if (best < 0) return {"wait 0.3"};
    return {"tap " + std::to_string(best), "wait 0.2"};
}

// The last record the game confirmed: a forced save, then its profile answer.
struct Accepted {
    int level = 0;
    int coin = 0;
};

}  // namespace

TEST(Crash, KilledAtRandomMomentsTheRecordLoadsAndNeverGoesBack) {
    scenario::TempDir dir("crash");
    const auto data = dir.path / "data";
    const auto err = dir.path / "stderr.txt";
    std::mt19937 rng(20240611);
    Accepted accepted;
    int kills = 0;
    for (int round = 0; round < 20; ++round) {
        scenario::Child game(data, err);
        ASSERT_TRUE(game.Ok());
        // The record as it loads after the previous kill.
        nlohmann::json p = game.Ask("profile");
        ASSERT_TRUE(p.is_object() && p.value("ok", false)) << "round " << round << ": " << p.dump();
        EXPECT_GE(p["Level"].get<int>(), accepted.level)
            << "round " << round << " fell behind the confirmed save";
        game.Ask("wait 6");
        // Play for a while, confirming a save now and then...
        const int moves = std::uniform_int_distribution<int>(10, 120)(rng);
        for (int m = 0; m < moves; ++m) {
            nlohmann::json s = game.Ask("state");
            ASSERT_TRUE(s.is_object()) << "round " << round << ": the game stopped answering";
            for (const std::string& c : NextMoves(s)) game.Ask(c);
            if (m % 15 == 14) {
                game.Ask("background");
                nlohmann::json q = game.Ask("profile");
                game.Ask("foreground");
                if (q.is_object() && q.value("ok", false))
                    accepted = {q["Level"].get<int>(), q["Coin"].get<int>()};
            }
        }
        // ...then send a burst of play and kill the game somewhere inside it.
        nlohmann::json s = game.Ask("state");
        for (int b = 0; b < 30; ++b) {
            for (const std::string& c : NextMoves(s)) game.Send(c);
            game.Send("background");
            game.Send("wait 0.4");
        }
        usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
        game.Kill();
        ++kills;
    }
    // The last restart, then the folder: nothing was ever set aside as unreadable.
    auto r = scenario::RunScript("profile\nquit\n", "", dir.path);
    ASSERT_FALSE(r.answers.empty());
    EXPECT_GE(r.answers[0]["Level"].get<int>(), accepted.level);
    EXPECT_GT(accepted.level, 1) << "the rounds never won a level, so the check proved little";
    std::ifstream in(err);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str().find("unreadable"), std::string::npos) << log.str().substr(0, 2000);
    for (const auto& f : std::filesystem::directory_iterator(data))
        EXPECT_EQ(f.path().filename().string().find(".unreadable-"), std::string::npos) << f.path();
    EXPECT_EQ(kills, 20);
}
