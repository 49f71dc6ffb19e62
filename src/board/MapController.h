// The board of one level screen: sets a level up (level row, graph, pictures dealt in triples,
// tiles from the "UI_Tile" pool in layer order, fitting against the screen markers, holder and
// pop slots), then carries a tapped tile into the holder and shows matches, win and loss.
// The rules are the board model's (BoardModel); this object owns the tile objects of the
// level and animates what the model reports. Its parts are found by name under its node.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardContext.h"
#include "board/BoardModel.h"
#include "board/IMainGameController.h"
#include "board/LevelFileData.h"
#include "board/TextureGoldenController.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "framework/TextLoader.h"

namespace engine {
class Node;
}

namespace Brivane {
class EventDispatcher;
class SoundManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class TileController;
class HolderView;
class TextureStoreController;
class TextureGoldenController;
class BoardAutoSelectedTiles;

class MapController : public engine::Behaviour {
  public:
    static constexpr const char* TILE_TEMPLATE = "UI_Tile";
    static constexpr const char* LAYER_TEMPLATE = "UI_Layer";
    static constexpr const char* LAYER_PREFAB = "Prefabs/MainGame_Layer";
    static constexpr const char* VFX_PREFAB = "Prefabs/MainGame_VfxItemTake";
    static constexpr float TIME_SHUFFLE = 0.5f;
    static constexpr float OFFSET_TILE_SAME_POS = 20;
    static constexpr float TIME_DELAY_INTERVAL_SHUFFLE = 0.01f;
    static constexpr float TIME_INTERVAL_AUTO_SELECT = 0.51f;
    static constexpr float DEFAULT_OFFSSET_GRID = 0.7f;
    static constexpr float TIME_MATCH_SOUND = 0.5f;
    static constexpr float TIME_MATCH_SLIDE = 0.5f;

    // The board's sounds play through `sound`; its tiles' and its own events go through `bus`.
    MapController(SoundManager& sound, EventDispatcher& bus);
    ~MapController() override;

    void Awake() override;
    void OnDisable() override;

    // Wiring, done by the level screen before InitMap.
    void SetGameController(IMainGameController* controller) { m_gameController = controller; }
    // Where the board's level files and lists come from (default: the engine's resources).
    void SetTextLoader(TextLoader loader) { m_loader = std::move(loader); }
    // What the board reads of the player and the game (level, collected pictures, versions).
    void SetContextProvider(std::function<BoardContext()> provider) {
        m_contextProvider = std::move(provider);
    }

    // The whole set-up. False, with the reason (the file and what is wrong), when the level
    // cannot be dealt; the board is then left empty and the state stays Init.
    bool InitMap(std::string* error = nullptr);
    // The set-up's screen steps, in the order InitMap runs them.
    void CreateMap();
    void ResizeMap();
    void UpdateMapPosition();
    void ResizeBottom();
    void InitItemHolderPosition();
    void InitItemPopPosition();
    // Every tile and layer object back to the pool; the board is empty.
    void ClearMap();

    // --- play ---
    bool IsAvailablePlaying() const;
    bool IsAvailableInteractiveTile() const;
    std::string GetTileSprite(int itemID) const;
    // A pressed tile was clicked: it leaves the board for the holder.
    void OnTileClicked(TileController& tile);
    // Moves a tile from the board (or the pop area) into the holder and shows the result.
    void MoveTile(TileController& tile, bool isAutoSelectTile);
    void PlayEffectTileCompleted(TileController& tile);
    void ReturnTile(TileController& tile);
    void ResetTutTileCount() { m_tutTileCount = 0; }

    // --- boosters (called by the level controller only while the level is Playing) ---
    // Takes the newest recorded tile back from the holder to its cell. False, with nothing
    // changed, when the level is not Playing or nothing is recorded (also right after a Pop).
    bool UndoMoveTile();
    // Moves the first three holder tiles (or all of them) onto the pop stacks. False when the
    // holder is empty.
    bool PopTile();
    // Spirals the board tiles into the centre, permutes their pictures and moves them back;
    // the level is Waiting meanwhile. False, with nothing changed, while the board is busy.
    bool ShuffleMap();
    // One more holder slot to the right of the last.
    void AddExtraSlotHolder();
    // Completes the holder's most frequent picture with board tiles (any picture when the
    // holder is empty). False, with the level back to Playing, when the holder lacks the
    // slots or no tile is left on the board.
    bool AutoSelectTiles();
    // The Pop tutorial: three board tiles of different pictures into the holder. Returns how
    // many were taken (0: refused, the level back to Playing).
    int AutoSelectTilesForTutorial();
    // q board tiles with pairwise different pictures, never among the first three of the
    // board list; empty when the board cannot give them.
    std::vector<TileController*> SelectRandomTiles(int requireQuantity);
    // The gameplay tutorial's tiles: up to three of one picture on the highest layer.
    std::vector<engine::Node*> GetTutorialTiles();
    // The holder's most frequent picture and its count ((-1, 0) for an empty holder).
    std::pair<int, int> MostAppearanceTileId() const;
    // Up to requireQuantity board tiles of a picture (-1: the picture of a random board tile).
    std::vector<TileController*> GetIdenticalTiles(int requireQuantity, int requireTileId);
    // Shows the tiles gathering in the auto-select display, then moves them to the holder;
    // the level goes back to Playing at the end.
    void AnimateIdenticalTiles(std::vector<TileController*> tiles);
    void ShowAutoSelectedTiles(TileController& tile, int index);
    // The midpoint of the board tiles' positions within their layers.
    engine::Vec2 GetCenterAnchorPos() const;
    // The shuffle's steps: every board tile spirals into the centre, then moves back.
    void MoveShuffleTiles(engine::Vec2 centerAnchorPos);
    void OnTileMoveIn(engine::Node& rectTransform, engine::Vec2 centerAnchorPos, float delayInterval);
    void OnTileMoveOut(engine::Node& rectTransform, engine::Vec2 originPos);
    bool IsShuffling() const { return m_shuffling; }
    // A shuffle or an auto-select is running: taps and boosters wait for its end, whatever
    // the level's state says.
    bool IsBusy() const { return m_shuffling || m_autoSelecting > 0; }
    // A tile leaving the pop area leaves its stack (true); any other is recorded for Undo.
    bool RemoveTilePopList(TileController& tile);

    // --- golden tiles ---
    bool IsGoldenMap() const;
    // Chooses the golden tiles of a golden level (the set-up's last step).
    void InitializeGoldenMap();
    int MaxGoldenValue() const { return m_maxGoldenValue; }
    const GoldenSprites& GetGoldenTileSprite(int itemID) const;
    // Where collected overlays fly (world position).
    engine::Vec2 GoldValuePosition() const;
    // A collected overlay flies from a world position to the counter and, arriving, posts
    // "OnChangeGoldenValue".
    void FlyGoldenItem(const std::string& picture, engine::Vec2 from, engine::Vec2 to);
    BoardAutoSelectedTiles* AutoSelectedTiles() const { return m_boardAutoSelectedTiles; }

    // --- what the level screen and the driver read ---
    BoardModel& Model() { return m_model; }
    const BoardModel& Model() const { return m_model; }
    TileController* Tile(int cellID) const;
    int LevelIndex() const { return m_levelIndex; }
    const Level& CurrentLevel() const { return m_currentLevel; }
    const std::string& LevelFilePath() const { return m_levelFilePath; }
    const std::vector<engine::Vec3>& ListItemHolderPos() const { return m_listItemHolderPos; }
    const HolderView* GetHolderView() const { return m_holderView; }
    const std::vector<engine::Vec3>& ListItemPopPos() const { return m_listItemPopPos; }
    engine::Vec2 BoardScale() const;
    bool IsReady() const { return m_ready; }

    // --- the screen against the model ---
    // What the screen shows that the model does not hold (empty: they agree).
    std::vector<std::string> CheckScreenAgreement() const;
    // Checks after every board operation (on in developer and sanitizer builds); their
    // findings are logged as errors and kept until taken.
    static void SetAgreementChecks(bool on);
    static bool AgreementChecks();
    std::vector<std::string> TakeAgreementFailures();

  private:
    void FindParts();
    // After every operation on the board: which tiles take the pointer, and the check.
    void AfterOperation(const char* operation);
    // Tiles still flying back to the board (Undo) land at once, before a sequence takes the board.
    void LandReturningTiles();
    void ApplyMove(TileController& tile, const MoveResult& result);
    void SlideHolderTile(int cellID, int index);
    void ChangeState(GameState state);
    void SettleTile(int cellID);
    engine::Task ShuffleSequence();
    engine::Task AutoSelectSequence(std::vector<TileController*> tiles);
    engine::Task SpiralTile(engine::Node* node, engine::Vec2 centre, int generation);
    engine::Task CheckCompletedTile(bool win);
    std::vector<engine::Vec2> BoardTileWorldPositions() const;
    struct Markers;
    Markers ReadMarkers() const;

    SoundManager& m_sound;
    EventDispatcher& m_bus;
    IMainGameController* m_gameController = nullptr;
    TextureStoreController* m_textureItem = nullptr;
    TextureGoldenController* m_textureGoldItems = nullptr;
    BoardAutoSelectedTiles* m_boardAutoSelectedTiles = nullptr;
    HolderView* m_holderView = nullptr;
    engine::Node* m_posGoldValue = nullptr;
    TextLoader m_loader;
    std::function<BoardContext()> m_contextProvider;

    engine::Node* m_transBoardGame = nullptr;
    engine::Node* m_transBoardItem = nullptr;
    engine::Node* m_transBoardItemHolder = nullptr;
    engine::Node* m_transBoardHolderTemp = nullptr;
    engine::Node* m_transBoardItemPop = nullptr;
    engine::Node* m_transBoardVFX = nullptr;
    engine::Node* m_posItemPop = nullptr;
    engine::Node* m_posItemPopTemp = nullptr;
    engine::Node* m_posTopItem = nullptr;
    engine::Node* m_posBottomItem = nullptr;
    engine::Node* m_posLeftItem = nullptr;
    engine::Node* m_postRightItem = nullptr;
    engine::Node* m_transBottom = nullptr;
    engine::Vec2 m_bottomStartPos;
    engine::Vec2 m_vfxItemScale{0.7f, 0.7f};

    BoardModel m_model;
    Level m_currentLevel;
    std::string m_levelFilePath;
    int m_levelIndex = 0;
    std::vector<engine::Vec3> m_listLayerPos;
    std::vector<engine::Node*> m_listLayers;
    std::vector<TileController*> m_dicTiles;  // by cell ID
    std::vector<engine::Vec3> m_listItemHolderPos;
    std::vector<engine::Vec3> m_listItemPopPos;
    std::vector<engine::Node*> m_listTransItemPop;
    int m_tutTileCount = 0;
    int m_maxGoldenValue = 0;
    BoardContext m_context;
    bool m_shuffling = false;
    int m_autoSelecting = 0;   // auto-select sequences running
    int m_holderCloseUps = 0;  // holder close-ups waiting after a match
    std::vector<std::string> m_agreementFailures;
    int m_shuffleGeneration = 0;
    int m_levelEndCount = 0;  // wins and losses reported, so a sequence knows it ended the level
    bool m_ready = false;
};

}  // namespace Brivane::Tessly
