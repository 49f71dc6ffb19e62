// The reference player with boosters and a continue, on the board model.
#include "levels/ReferencePlay.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "board/ReferencePlayer.h"
#include "config/RemoteConfigDataModel.h"

namespace Brivane::Tessly::MapEditor {

// Plays one dealt board to its end, with the random choices made here drawn from one generator
// seeded by the caller. The unlock levels read from the settings turn into a kit for one level,
// and kit and model then drive a loop that taps a free tile, or reaches for a booster when the
// next tap is not safe. The model is shared and changed throughout: after each tap the loop
// reports the move as completed, and tiles moved by an undo or a pop are settled before the next
// look at the board.
BoosterUnlocks BoosterUnlocks::FromSettings(const TextLoader& loader) {
    BoosterUnlocks u;
    RemoteConfigDataModel settings;
    // Without a loader, a text or a parsed record, the values come from a default
    // RemoteConfigDataModel, which replaces the defaults written in BoosterUnlocks.
    if (auto text = loader ? loader("RemoteConfigData") : std::nullopt) {
        if (auto parsed = ParseRemoteConfig(*text); parsed.Record) settings = *parsed.Record;
    }
    u.Undo = settings.LevelUnlockBoosterUndo;
    u.ExtraSlot = settings.LevelUnlockBoosterExtraSlot;
    u.Shuffle = settings.LevelUnlockBoosterShuffle;
    u.AutoSelect = settings.LevelUnlockBoosterAutoSelect;
    u.Pop = settings.LevelUnlockBoosterPop;
    return u;
}

// The unlock level itself counts as unlocked. With the struct's defaults, level 10 gives Undo,
// ExtraSlot and Shuffle, and level 15 gives all five kinds, of which MaxBoosters limits how many
// are used.
ReferenceKit BoosterUnlocks::KitAt(int level) const {
    ReferenceKit kit;
    kit.MaxBoosters = ReferencePlayer::MAX_BOOSTERS_PER_ATTEMPT;
    kit.Continues = ReferencePlayer::MAX_CONTINUES_PER_ATTEMPT;
    const std::pair<BoosterType, int> order[] = {{BoosterType::Undo, Undo},
                                                 {BoosterType::Pop, Pop},
                                                 {BoosterType::ExtraSlot, ExtraSlot},
                                                 {BoosterType::Shuffle, Shuffle},
                                                 {BoosterType::AutoSelect, AutoSelect}};
    for (const auto& [type, from] : order)
        if (level >= from) kit.Boosters.push_back(type);
    return kit;
}

namespace {

class Player {
  public:
    Player(BoardModel& model, const ReferenceKit& kit, std::uint64_t seed)
        : m_model(model), m_kit(kit), m_rng(seed) {}

    bool Play() {
        // The step limit ends a play that makes no progress and counts it as lost: 30 tiles allow
        // 700 steps. The counts are rebuilt on each step, since a tap or booster may have changed
        // the holder, the pictures and the free tiles.
        for (int step = 0; step < 20 * m_model.TilesCount() + 100; ++step) {
            if (m_model.CheckWinGame()) return true;
            std::map<int, int> holding, freeOfPicture;
            for (int id : m_model.ListItemOnHolder()) ++holding[m_model.Tile(id)->TileID];
            std::vector<ReferencePlayer::FreeTile> free;
            for (int id = 0; id < m_model.TilesCount(); ++id) {
                if (!m_model.IsFree(id)) continue;
                const int picture = m_model.Tile(id)->TileID;
                free.push_back({id, picture});
                ++freeOfPicture[picture];
            }
            const int holder = static_cast<int>(m_model.ListItemOnHolder().size());
            free = ReferencePlayer::Order(std::move(free), holding, m_rng);
            const bool stuck =
                free.empty() || !ReferencePlayer::IsSafe(free.front().Picture, holder,
                                                         m_model.HolderSlotCount(), holding, freeOfPicture);
            // An empty holder is no reason for a booster while a tile is free, so an unsafe tap is
            // still made then; it is also made when no booster helps.
            if (stuck && holder > 0 && UseBooster()) continue;
            if (free.empty()) {
                if (UseBooster()) continue;
                return false;  // nothing to tap and nothing to help: the player gives up
            }
            const MoveResult r = m_model.Tap(free.front().Cell);
            if (!r.Moved) return false;
            m_model.OnMoveCompleted(r.CellID);
            if (r.Win) return true;
            if (r.GameOver && !Continue()) return false;
        }
        return false;
    }

  private:
    void Settle(int id) {
        m_model.ResetStatus(id);
        m_model.CheckShadowed(id, false);
        m_model.CheckTilesBelow(id);
    }

    // A continue is a pop that does not count against the booster limit or mark Pop as tried. It
    // is used up even if nothing was popped.
    bool Continue() {
        if (m_continues >= m_kit.Continues) return false;
        ++m_continues;
        return Pop();
    }

    bool Pop() {
        const PopResult r = m_model.PopTile();
        for (const PopMove& m : r.Moves) Settle(m.CellID);
        return r.Popped;
    }

    // Each kind is tried at most once in a play and marked before the attempt, so one that had no
    // effect is not tried again; only those that worked count toward MaxBoosters.
    bool UseBooster() {
        if (m_used >= m_kit.MaxBoosters) return false;
        for (BoosterType type : m_kit.Boosters) {
            if (!m_tried.insert(type).second) continue;
            if (Apply(type)) {
                ++m_used;
                return true;
            }
        }
        return false;
    }

    bool Apply(BoosterType type) {
        switch (type) {
            case BoosterType::Undo: {
                const UndoResult r = m_model.UndoMoveTile();
                if (r.Undone) Settle(r.CellID);
                return r.Undone;
            }
            case BoosterType::Pop:
                return Pop();
            case BoosterType::ExtraSlot:
                if (m_model.HolderSlotCount() >= GameConstant::MAX_ITEM_HOLDER) return false;
                m_model.AddExtraSlotHolder();
                return true;
            case BoosterType::Shuffle: {
                // The board's permutation, drawn here rather than from the game's shared generator.
                const std::vector<int> board = m_model.ListTileAvailable();
                if (board.empty()) return false;
                std::vector<int> pictures;
                for (int id : board) pictures.push_back(m_model.Tile(id)->TileID);
                std::shuffle(pictures.begin(), pictures.end(), m_rng);
                // Pictures are permuted over the same cells, so the number of tiles of each
                // picture stays as it was.
                for (size_t i = 0; i < board.size(); ++i) m_model.SetTileID(board[i], pictures[i]);
                return true;
            }
            case BoosterType::AutoSelect: {
                const AutoSelectPlan plan = m_model.PlanAutoSelect();
                const std::vector<int>& board = m_model.ListTileAvailable();
                if (!plan.Allowed || board.empty()) return false;
                int picture = plan.RequireTileId;
                if (picture < 0) picture = m_model.Tile(board[m_rng() % board.size()])->TileID;
                std::vector<int> tiles;
                for (int id : board)
                    if (m_model.Tile(id)->TileID == picture) tiles.push_back(id);
                // Drops random tiles down to the wanted number: five with a quantity of 2 lose
                // three. The clamp to 0 stops the loop at an empty list, where a negative quantity
                // would go on to a modulo by zero.
                while (static_cast<int>(tiles.size()) > std::max(0, plan.RequireQuantity))
                    tiles.erase(tiles.begin() + static_cast<long>(m_rng() % tiles.size()));
                if (tiles.empty()) return false;
                // The chosen tiles are all taken before the first is moved. A win made by these
                // moves is picked up by CheckWinGame at the top of the next step.
                for (int id : tiles) m_model.TakeForAutoSelect(id);
                for (int id : tiles) {
                    m_model.MoveTile(id, true);
                    m_model.OnMoveCompleted(id);
                }
                return true;
            }
        }
        return false;
    }

    BoardModel& m_model;
    const ReferenceKit& m_kit;
    std::mt19937_64 m_rng;
    std::set<BoosterType> m_tried;
    int m_used = 0;
    int m_continues = 0;
};

}  // namespace

bool PlayReferenceOnModel(BoardModel& model, const ReferenceKit& kit, std::uint64_t seed) {
    Player player(model, kit, seed);
    return player.Play();
}

}  // namespace Brivane::Tessly::MapEditor
