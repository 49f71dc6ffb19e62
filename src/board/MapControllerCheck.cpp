// Whether the screen shows what the board model holds: every cell on the board has exactly
// one tile object at its place (on its layer, or on its pop stack) showing its picture, and
// every holder slot shows the tile the model keeps there. Developer and sanitizer builds
// check it after every board operation; --check-board and the reference player turn it on
// in any build.
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "board/MapController.h"
#include "board/TileController.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly {

namespace {
#ifdef TESSLY_BOARD_CHECKS
bool g_agreementChecks = true;
#else
bool g_agreementChecks = false;
#endif

constexpr float kPlaceTolerance = 0.5f;
constexpr std::size_t kMaxKeptFailures = 32;

bool SamePlace(engine::Vec2 a, engine::Vec2 b) {
    return std::fabs(a.x - b.x) <= kPlaceTolerance && std::fabs(a.y - b.y) <= kPlaceTolerance;
}

std::string Where(engine::Vec2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

}  // namespace

void MapController::SetAgreementChecks(bool on) {
    g_agreementChecks = on;
}

bool MapController::AgreementChecks() {
    return g_agreementChecks;
}

std::vector<std::string> MapController::TakeAgreementFailures() {
    return std::exchange(m_agreementFailures, {});
}

void MapController::AfterOperation(const char* operation) {
    for (TileController* tile : m_dicTiles)
        if (tile) tile->RefreshTouch();
    if (!g_agreementChecks || !m_ready) return;
    for (const std::string& problem : CheckScreenAgreement()) {
        engine::Log::Error(std::string("[MapController] the screen disagrees with the board after ") +
                           operation + ": " + problem);
        if (m_agreementFailures.size() < kMaxKeptFailures)
            m_agreementFailures.push_back(std::string("after ") + operation + ": " + problem);
    }
}

std::vector<std::string> MapController::CheckScreenAgreement() const {
    std::vector<std::string> problems;
    if (!m_ready) return problems;
    const BoardModel& model = m_model;
    auto cellName = [](int id) { return "cell " + std::to_string(id); };

    // Where each cell of a pop stack lies: its slot and its height in the stack.
    std::map<int, std::pair<int, int>> popPlace;
    for (int slot = 0; slot < static_cast<int>(model.ItemsSamePos().size()); ++slot) {
        const std::vector<int>& stack = model.ItemsSamePos()[slot];
        for (int k = 0; k < static_cast<int>(stack.size()); ++k) popPlace[stack[k]] = {slot, k};
    }

    // The tile objects resting (or coming to rest) at each place: a place is a parent and a
    // position in it. Two of them at one place means one is stranded there.
    std::map<std::pair<const engine::Node*, std::pair<long, long>>, int> atPlace;
    auto placeKey = [](const engine::Node* parent, engine::Vec2 p) {
        return std::make_pair(parent, std::make_pair(std::lround(p.x), std::lround(p.y)));
    };
    std::set<int> kept(model.ListItemOnHolder().begin(), model.ListItemOnHolder().end());
    kept.insert(model.ListTileAvailable().begin(), model.ListTileAvailable().end());
    for (const auto& [id, where] : popPlace) kept.insert(id);
    for (int id = 0; id < static_cast<int>(m_dicTiles.size()); ++id) {
        const TileController* t = m_dicTiles[id];
        // A matched tile shrinks away where it was; it is no longer anybody's place.
        if (!t || !kept.contains(id) || !t->GetNode().ActiveInHierarchy()) continue;
        ++atPlace[placeKey(t->GetNode().Parent(), t->RestPosition())];
    }

    for (int id = 0; id < model.TilesCount(); ++id) {
        const MapCell* cell = model.Cell(id);
        const BoardTile* bt = model.Tile(id);
        if (!cell || !bt || cell->CurrentState() == MapCellState::REMOVED) continue;
        const TileController* t = Tile(id);
        if (!t || !t->GetNode().ActiveInHierarchy()) {
            problems.push_back(cellName(id) + " is on the board but has no tile on the screen");
            continue;
        }
        const bool covered = cell->CurrentState() == MapCellState::PREVIEW;
        const bool stateAgrees =
            covered ? bt->CurrentState == TileState::SHADOWNED
                    : (bt->CurrentState == TileState::NORMAL || bt->CurrentState == TileState::SELECTED);
        if (!stateAgrees)
            problems.push_back(cellName(id) + " lies on the board " + (covered ? "covered" : "free") +
                               " but its tile is " + TileStateName(bt->CurrentState));
        // A tile shown free must be free by the cover count (one shown covered may wait for
        // its next check: auto-select frees the tiles under a taken tile at its move).
        if (!covered && model.Cover().IsCovered(id))
            problems.push_back(cellName(id) + " is shown free but " +
                               std::to_string(model.Cover().Covers(id)) + " tile(s) still lie on it");
        const engine::Node* parent = t->GetNode().Parent();
        engine::Vec2 place = cell->Pos.xy();
        const engine::Node* home = t->Layer();
        std::string where = "its layer";
        if (auto it = popPlace.find(id); it != popPlace.end()) {
            const auto [slot, height] = it->second;
            home = slot < static_cast<int>(m_listTransItemPop.size()) ? m_listTransItemPop[slot] : nullptr;
            place = slot < static_cast<int>(m_listItemPopPos.size()) ? m_listItemPopPos[slot].xy()
                                                                     : engine::Vec2{};
            place.y += height * OFFSET_TILE_SAME_POS;
            where = "pop slot " + std::to_string(slot);
        }
        if (parent != home) {
            problems.push_back(cellName(id) + " should lie in " + where + " but its tile is drawn under " +
                               (parent ? parent->Path() : std::string("nothing")));
            continue;
        }
        if (t->ShownPicture() != GetTileSprite(bt->TileID))
            problems.push_back(cellName(id) + " holds picture " + std::to_string(bt->TileID) +
                               " but its tile shows " + t->ShownPicture());
        // The shuffle's spiral moves the board tiles about; they come back at its end.
        if (m_shuffling && !popPlace.contains(id)) continue;
        // A pop tile keeps its height when a tile under it leaves the stack.
        if (popPlace.contains(id)) {
            const float above = t->RestPosition().y - place.y;
            const float steps = std::round(above / OFFSET_TILE_SAME_POS);
            if (above > 0 && std::fabs(above - steps * OFFSET_TILE_SAME_POS) <= kPlaceTolerance)
                place.y += steps * OFFSET_TILE_SAME_POS;
        }
        if (!SamePlace(t->RestPosition(), place)) {
            problems.push_back(cellName(id) + " lies at " + Where(place) + " in " + where +
                               " but its tile comes to rest at " + Where(t->RestPosition()));
            continue;
        }
        if (const int n = atPlace[placeKey(parent, place)]; n != 1)
            problems.push_back(cellName(id) + " has " + std::to_string(n) + " tiles at its place in " +
                               where);
    }

    // The holder: slot i shows the i-th tile the model keeps there. The holder closes up
    // half a second after a match, so the slots are compared only when no close-up waits.
    const std::vector<int>& holder = model.ListItemOnHolder();
    for (int i = 0; i < static_cast<int>(holder.size()); ++i) {
        const int id = holder[i];
        const BoardTile* bt = model.Tile(id);
        const TileController* t = Tile(id);
        const std::string slotName = "holder slot " + std::to_string(i) + " (" + cellName(id) + ")";
        if (!t || !t->GetNode().ActiveInHierarchy() || !bt) {
            problems.push_back(slotName + " has no tile on the screen");
            continue;
        }
        if (bt->CurrentState != TileState::MOVING && bt->CurrentState != TileState::REMOVE)
            problems.push_back(slotName + " is in the holder but its tile is " +
                               TileStateName(bt->CurrentState));
        if (t->GetNode().Parent() != m_transBoardItemPop) {
            problems.push_back(
                slotName + " is drawn under " +
                (t->GetNode().Parent() ? t->GetNode().Parent()->Path() : std::string("nothing")) +
                ", not in the holder");
            continue;
        }
        if (t->ShownPicture() != GetTileSprite(bt->TileID))
            problems.push_back(slotName + " holds picture " + std::to_string(bt->TileID) + " but shows " +
                               t->ShownPicture());
        if (m_holderCloseUps > 0 || i >= static_cast<int>(m_listItemHolderPos.size())) continue;
        const engine::Vec2 slot = m_listItemHolderPos[i].xy();
        if (!SamePlace(t->RestPosition(), slot)) {
            problems.push_back(slotName + " sits at " + Where(slot) + " but its tile comes to rest at " +
                               Where(t->RestPosition()));
            continue;
        }
        if (const int n = atPlace[placeKey(m_transBoardItemPop, slot)]; n != 1)
            problems.push_back(slotName + " has " + std::to_string(n) + " tiles in it");
    }
    return problems;
}

}  // namespace Brivane::Tessly
