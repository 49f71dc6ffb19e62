// The reference player. It reads the game through the driver's state, acts through the
// driver's commands and the real hit test, and never touches the game's logic directly,
// so what it plays is what a player would play.
//
// Sections:
//   1. PeakMemoryKb; the limits, the boosters' order, collecting the clickable nodes
//   2. Player: playing the levels, each one saved (Play), the summary (Finish)
//   3. the buttons the hit test reaches, clicking the preferred one (ShownButtons, ClickPreferred)
//   4. one attempt at a level (Attempt)
//   5. every step: the screen agrees with the board (BoardAgrees), a dialog that stays (HandlePopup)
//   6. a step's tap, chosen as the reference player does (PlayStep)
//   7. advertisements: sitting through one (Showing, CloseAdvert, WatchAdvert)
//   8. boosters pressed when stuck (UseBooster)
//   9. RunAutoplay
#include "app/Autoplay.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Session.h"
#include "app/driver/ScriptDriver.h"
#include "board/GameConstant.h"
#include "board/ReferencePlayer.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

long PeakMemoryKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

namespace {

using nlohmann::json;

constexpr int kMaxStepsPerAttempt = 4000;
constexpr int kMaxBoostersPerAttempt = ReferencePlayer::MAX_BOOSTERS_PER_ATTEMPT;
constexpr int kMaxContinuesPerAttempt = ReferencePlayer::MAX_CONTINUES_PER_ATTEMPT;
const char* const kBoosterOrder[] = {"Undo", "Pop", "ExtraSlot", "Shuffle", "AutoSelect"};

struct Button {
    std::string handler;
    engine::Node* node = nullptr;
};

void Collect(engine::Node& node, std::vector<engine::Node*>& out) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (engine::PointerReceiver* p = node.GetPointer(); p && p->interactable && !p->handler.empty())
        out.push_back(&node);
    for (const auto& child : node.Children()) Collect(*child, out);
}

class Player {
  public:
    Player(Game& game, std::ostream& out)
        : m_driver(game.Driver()),
          m_engine(game.GetEngine()),
          m_profile(game.GetSession().Profile()),
          m_out(out) {}

    bool Play(int levels, AutoplaySummary& sum) {
        const double start = m_engine.Clock().UnscaledTime();
        m_start = start;
        while (sum.levels < levels) {
            if (!Attempt(sum)) {
                Finish(sum, start);
                return false;
            }
            m_profile.SaveLocalUserData(true);
            m_profile.OnApplicationPause(true);  // written before the line says so
            ProfileManager& p = m_profile;
            m_out << json{{"autoplay", "saved"},
                          {"levels", sum.levels},
                          {"won", sum.won},
                          {"level", p.Level()},
                          {"coin", p.Coin()},
                          {"outcome", m_lastOutcome},
                          {"continued", m_continuesThisAttempt > 0}}
                         .dump()
                  << '\n';
            m_out.flush();
        }
        sum.ok = true;
        Finish(sum, start);
        return true;
    }

  private:
    json Do(const std::string& line) { return m_driver.Execute(line); }
    void Wait(double seconds) { Do("wait " + std::to_string(seconds)); }

    void Finish(AutoplaySummary& sum, double start) {
        ProfileManager& p = m_profile;
        sum.coin = p.Coin();
        sum.level = p.Level();
        sum.simulatedSeconds = m_engine.Clock().UnscaledTime() - start;
        sum.peakMemoryKb = PeakMemoryKb();
        json j{{"autoplay", "summary"},
               {"ok", sum.ok},
               {"levels", sum.levels},
               {"won", sum.won},
               {"lost", sum.lost},
               {"continues", sum.continues},
               {"abandoned", sum.abandoned},
               {"boosters", sum.boosters},
               {"interstitials", sum.interstitials},
               {"adverts", m_adverts},
               {"coin", sum.coin},
               {"level", sum.level},
               {"simulated_seconds", sum.simulatedSeconds},
               {"peak_memory_kb", sum.peakMemoryKb}};
        if (!sum.error.empty()) j["error"] = sum.error;
        m_out << j.dump() << '\n';
        m_out.flush();
    }

    // Shown buttons the hit test reaches, topmost first.
    std::vector<Button> ShownButtons() {
        std::vector<engine::Node*> all;
        for (engine::Node* root : m_engine.Roots())
            if (root && root->ActiveInHierarchy()) Collect(*root, all);
        std::vector<Button> out;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            engine::Node& n = **it;
            if (!n.ActiveInHierarchy()) continue;
            if (m_engine.GetInput().HitTest(n.LocalToWorld(n.LocalRect().Center())) == &n)
                out.push_back({n.GetPointer()->handler, &n});
        }
        return out;
    }

    // Clicks the first shown button whose handler comes first in `preferred`.
    bool ClickPreferred(const std::vector<std::string>& preferred, std::string* clicked = nullptr) {
        const std::vector<Button> shown = ShownButtons();
        for (const std::string& h : preferred)
            for (const Button& b : shown)
                if (b.handler == h) {
                    m_driver.ClickNode(*b.node);
                    Wait(0.1);
                    if (clicked) *clicked = h;
                    return true;
                }
        return false;
    }

    // One attempt at a level, from wherever the game stands to the end of its end board.
    bool Attempt(AutoplaySummary& sum) {
        m_boostersThisAttempt = 0;
        m_continuesThisAttempt = 0;
        m_triedThisAttempt.clear();
        m_abandoning = false;
        m_idleSteps = 0;
        int homeTries = 0;
        int popupSteps = 0;
        for (int step = 0; step < kMaxStepsPerAttempt; ++step) {
            const json s = m_driver.State();
            const std::string scene = s.value("scene", "");
            if (scene == "MainGame" && !BoardAgrees(sum)) return false;
            if (Showing(s)) {
                CloseAdvert(s, sum);
                continue;
            }
            if (s.contains("popups") && !s["popups"].empty()) {
                if (m_abandoning) {
                    std::string clicked;
                    if (ClickPreferred({"OnButtonQuit", "OnButtonHome"}, &clicked)) {
                        if (clicked == "OnButtonHome") continue;  // the question follows
                        ++sum.lost;
                        ++sum.levels;
                        ++sum.abandoned;
                        m_lastOutcome = "lost";
                        Wait(1.0);
                        return true;
                    }
                }
                if (!HandlePopup(++popupSteps)) Wait(0.3);
                continue;
            }
            popupSteps = 0;
            const json& result = s.contains("result") ? s["result"] : json();
            if (scene == "MainGame" && result.is_object()) {
                const std::string board = result.value("board", "");
                if (board == "result") {
                    if (result.contains("chest_claim")) {
                        if (!ClickPreferred({"OnButtonClaim"})) Wait(0.3);
                        continue;
                    }
                    // Every fifth win goes through the home screen, the rest straight on.
                    const bool home = (sum.won + 1) % 5 == 0;
                    std::string clicked;
                    if (ClickPreferred(home ? std::vector<std::string>{"OnButtonHome", "OnButtonNext"}
                                            : std::vector<std::string>{"OnButtonNext", "OnButtonHome"},
                                       &clicked)) {
                        ++sum.won;
                        ++sum.levels;
                        m_lastOutcome = "won";
                        Wait(1.0);
                        return true;
                    }
                    Wait(0.3);
                    continue;
                }
                if (board == "continue") {
                    if (m_continuesThisAttempt < kMaxContinuesPerAttempt &&
                        ClickPreferred({"OnButtonPlayOn"})) {
                        ++m_continuesThisAttempt;
                        ++sum.continues;
                        Wait(0.5);
                        continue;
                    }
                    // Give up, then replay from the lose board (every third loss goes home instead).
                    const bool home = (sum.lost + 1) % 3 == 0;
                    std::string clicked;
                    if (ClickPreferred(home ? std::vector<std::string>{"OnButtonHome", "OnButtonRestart",
                                                                       "OnButtonGiveUp"}
                                            : std::vector<std::string>{"OnButtonRestart", "OnButtonHome",
                                                                       "OnButtonGiveUp"},
                                       &clicked)) {
                        if (clicked == "OnButtonGiveUp") continue;  // the lose board follows
                        ++sum.lost;
                        ++sum.levels;
                        m_lastOutcome = "lost";
                        Wait(1.0);
                        return true;
                    }
                    Wait(0.3);
                    continue;
                }
            }
            if (scene == "MainGame" && s.value("game_state", "") == "Playing") {
                PlayStep(s, sum);
                continue;
            }
            if (scene == "MenuHome") {
                ++homeTries;
                if (homeTries % 4 == 0) Do("clock 1800");  // no lives: let them come back
                if (!ClickPreferred({"OnButtonPlay"})) Wait(0.3);
                Wait(1.0);
                continue;
            }
            Wait(0.3);
        }
        const json s = m_driver.State();
        std::string shown;
        for (const Button& b : ShownButtons()) shown += " " + b.handler;
        sum.error = "stuck after " + std::to_string(kMaxStepsPerAttempt) + " steps in " +
                    s.value("scene", "?") + " (" + s.value("game_state", json("-")).dump() + ", popups " +
                    s.value("popups", json()).dump() + ", result " + s.value("result", json()).dump() +
                    ", holder " + std::to_string(s.value("holder", json::array()).size()) + "/" +
                    s.value("slots", json()).dump() + ", buttons" + shown + ", last " + m_lastError + ")";
        return false;
    }

    // Every step: the screen shows what the board holds. A disagreement ends the run loudly.
    bool BoardAgrees(AutoplaySummary& sum) {
        const json a = Do("board-check");
        if (!a.contains("problems")) return true;
        sum.error = a.value("error", "the screen disagrees with the board");
        std::cerr << "tessly: autoplay: " << sum.error << "\n";
        for (const auto& p : a["problems"])
            std::cerr << "tessly: autoplay:   " << p.get<std::string>() << "\n";
        return false;
    }

    // A dialog that stays up (a refill the coins do not pay for) is closed after the wall
    // clock has moved on by half an hour, which brings a life back.
    bool HandlePopup(int steps) {
        if (steps > 4) {
            Do("clock 1800");
            if (ClickPreferred({"OnButtonClosePopUp", "OnButtonCancel", "OnButtonNever"})) return true;
        }
        return ClickPreferred({"OnUseBooster", "OnButtonClaim", "OnClickReward", "OnClickClaim",
                               "OnButtonRefill", "OnButtonAds", "OnButtonClosePopUp", "OnButtonNever",
                               "OnButtonCancel"});
    }

    void PlayStep(const json& s, AutoplaySummary& sum) {
        std::map<int, int> inHolder, onBoard;
        for (const auto& h : s.value("holder", json::array())) ++inHolder[h.value("tile", 0)];
        std::vector<ReferencePlayer::FreeTile> free;
        // Free as the board decides it (its cover count), not guessed from the states here.
        for (const auto& t : s.value("board", json::array()))
            if (t.value("free", false)) {
                free.push_back({t.value("cell", 0), t.value("tile", 0)});
                ++onBoard[t.value("tile", 0)];
            }
        const int holderCount = int(s.value("holder", json::array()).size());
        // The level tool measures the levels with this same choice.
        free = ReferencePlayer::Order(std::move(free), inHolder, m_rng);
        auto safe = [&](int tile) {
            return ReferencePlayer::IsSafe(tile, holderCount, s.value("slots", 7), inHolder, onBoard);
        };
        const bool stuck = free.empty() || !safe(free.front().Picture);
        if (stuck && holderCount > 0 && m_boostersThisAttempt < kMaxBoostersPerAttempt && UseBooster(s, sum))
            return;
        for (const auto& [cell, tile] : free) {
            (void)tile;
            const json a = Do("tap " + std::to_string(cell));
            if (!a.contains("error")) {
                m_idleSteps = 0;
                Wait(0.25);
                return;
            }
            m_lastError = a["error"].dump();
        }
        // Nothing to tap: a booster that frees the board, whatever the holder holds.
        if (m_boostersThisAttempt < kMaxBoostersPerAttempt && UseBooster(s, sum)) return;
        m_lastError += " free " + std::to_string(free.size());
        // A board that offers nothing for a while is left through the settings dialog.
        if (++m_idleSteps > 20 && ClickPreferred({"OnButtonSetting"})) {
            m_abandoning = true;
            return;
        }
        Wait(0.3);
    }

    static bool Showing(const json& s) {
        return s.contains("ads") && s["ads"].is_object() && !s["ads"].value("showing", json()).is_null();
    }

    // Sits through the advertisement showing. Each one is listed: when, at which level, and
    // after how many finished attempts.
    void CloseAdvert(const json& s, AutoplaySummary& sum) {
        const std::string format = s["ads"]["showing"].get<std::string>();
        sum.interstitials += format == "interstitial" ? 1 : 0;
        m_adverts.push_back({{"format", format},
                             {"time", m_engine.Clock().UnscaledTime() - m_start},
                             {"level", m_profile.Level()},
                             {"attempts", sum.levels}});
        Do("ad-close");
        Wait(0.2);
    }

    // Waits a few seconds for an advertisement that was asked for and sits through it; false
    // when none came.
    bool WatchAdvert(AutoplaySummary& sum) {
        for (int i = 0; i < 40; ++i) {
            const json s = m_driver.State();
            if (Showing(s)) {
                CloseAdvert(s, sum);
                Wait(0.3);
                return true;
            }
            Wait(0.2);
        }
        return false;
    }

    bool UseBooster(const json& s, AutoplaySummary& sum) {
        const json bar = s.value("booster_bar", json::object());
        // The last tile lands first: a booster pressed while tiles fly is refused.
        Wait(GameConstant::TIME_MOVE_TILE + 0.1);
        for (const char* name : kBoosterOrder) {
            if (!bar.contains(name) || bar[name].value("locked", true)) continue;
            if (m_triedThisAttempt.count(name)) continue;  // one of each kind an attempt
            json a = Do(std::string("booster ") + name);
            if (a.contains("error")) {  // covered for now (a dialog, a tutorial): later
                m_lastError = a["error"].dump();
                continue;
            }
            m_triedThisAttempt.insert(name);
            auto spent = [](const json& answer) {
                return answer.value("stock", 0) < answer.value("stock_before", 0) ||
                       answer.value("coin", 0) < answer.value("coin_before", 0);
            };
            // None in stock: the button offers one for a rewarded advertisement. Watch it, then
            // press again to use the booster it gave.
            if (!spent(a) && WatchAdvert(sum)) a = Do(std::string("booster ") + name);
            if (!a.contains("error") && spent(a)) {
                ++m_boostersThisAttempt;
                ++sum.boosters;
                Wait(0.5);
                return true;
            }
        }
        return false;
    }

    ScriptDriver& m_driver;
    engine::Engine& m_engine;
    ProfileManager& m_profile;
    std::ostream& m_out;
    int m_boostersThisAttempt = 0;
    int m_continuesThisAttempt = 0;
    std::set<std::string> m_triedThisAttempt;
    std::string m_lastError;
    bool m_abandoning = false;
    int m_idleSteps = 0;
    std::mt19937_64 m_rng{0x7e55};
    double m_start = 0;
    std::string m_lastOutcome;
    json m_adverts = json::array();  // its own draws, so the game's deals stay as they are
};

}  // namespace

bool RunAutoplay(Game& game, int levels, std::ostream& out, AutoplaySummary* summary) {
    game.GetEngine().Step(0);  // the first scene is applied between frames
    AutoplaySummary local;
    AutoplaySummary& sum = summary ? *summary : local;
    Player player(game, out);
    return player.Play(std::max(levels, 0), sum);
}

}  // namespace Brivane::Tessly
