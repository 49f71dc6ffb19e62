// Playouts of one level: solver share, reference win rate, solve times.
#include "levels/LevelMeasure.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "levels/BoardSolver.h"
#include "levels/LevelDeal.h"

namespace Brivane::Tessly::MapEditor {

// A deal that fails, or a winning line that does not replay, ends the measurement with an error,
// so partial counts are never returned. With no deals of either kind the loop is skipped and both
// rates read 0.
engine::ParseResult<LevelMeasure> MeasureLevel(const TextLoader& loader, int level, int version,
                                               const MeasureOptions& options) {
    LevelMeasure m;
    m.Level = level;
    // One loop serves both measures: with 50 solver and 200 reference deals, deals 0 to 49 get
    // both and 50 to 199 only the reference player.
    const int deals = std::max(options.SolverDeals, options.ReferenceDeals);
    for (int i = 0; i < deals; ++i) {
        auto setup = LevelDeal::Deal(loader, level, version, options.Seed + static_cast<std::uint64_t>(i));
        if (!setup) return engine::ParseResult<LevelMeasure>::Failure(setup.Error());
        BoardModel& model = setup.Value().Model;
        const SolverBoard board = SolverBoard::FromModel(model);
        // The first deal's counts stand for the level, and are read before the solver plays the
        // model out.
        if (i == 0) {
            m.Tiles = board.TilesCount;
            m.Layers = model.LayersCount();
            m.Pictures = board.PictureCount;
        }
        if (i < options.SolverDeals) {
            // A win counts once it has replayed on the board itself.
            const SolveResult r = SolveModel(model, options.NodeBudget);
            if (r.ReplayFailed) {
                return engine::ParseResult<LevelMeasure>::Failure(
                    "level " + std::to_string(level) + ", deal seed " +
                    std::to_string(options.Seed + static_cast<std::uint64_t>(i)) +
                    ": the solver's winning line does not replay on the board");
            }
            ++m.SolverDeals;
            m.SolveSeconds.push_back(r.Seconds);
            if (r.Outcome == SolveOutcome::Win) ++m.SolverWins;
            if (r.Outcome == SolveOutcome::Loss) ++m.SolverLosses;
            if (r.Outcome == SolveOutcome::Undecided) ++m.SolverUndecided;
        }
        if (i < options.ReferenceDeals) {
            // The same deal again, fresh: the solver has played the first copy out.
            auto fresh =
                LevelDeal::Deal(loader, level, version, options.Seed + static_cast<std::uint64_t>(i));
            if (!fresh) return engine::ParseResult<LevelMeasure>::Failure(fresh.Error());
            ++m.ReferenceDeals;
            // The last argument steps with the deal but starts elsewhere: Seed 2 and i 3 give deal
            // seed 5 and 15841 here.
            if (PlayReferenceOnModel(fresh.Value().Model, options.Kit,
                                     options.Seed * 7919u + static_cast<std::uint64_t>(i)))
                ++m.ReferenceWins;
        }
    }
    return engine::ParseResult<LevelMeasure>::Success(std::move(m));
}

TextLoader CachingLoader(TextLoader loader) {
    struct Cache {
        std::mutex Lock;
        std::map<std::string, std::optional<std::string>> Texts;
    };
    // Held by shared pointer so that copies of the returned loader use one cache and one lock; a
    // mutex itself cannot be copied.
    auto cache = std::make_shared<Cache>();
    return [cache, loader = std::move(loader)](const std::string& path) -> std::optional<std::string> {
        {
            std::lock_guard lock(cache->Lock);
            if (auto it = cache->Texts.find(path); it != cache->Texts.end()) return it->second;
        }
        // Read outside the lock, so a slow read does not hold up other threads. Two threads may
        // then read the same path at once; emplace keeps the first text. A missing result is
        // cached too.
        auto text = loader(path);
        std::lock_guard lock(cache->Lock);
        cache->Texts.emplace(path, text);
        return text;
    };
}

}  // namespace Brivane::Tessly::MapEditor
