// Game-wide constants: tile sizes and file units, the holder and pop rows, timings, lives.
#pragma once
#include <string_view>

namespace Brivane::Tessly {

struct GameConstant {
    static constexpr float TIME_LOADING_STEP = 0.2f;
    static constexpr int MAX_LIFE = 5;
    static constexpr int SECONDS_PER_LIFE = 1800;
    static constexpr int Decorate_LevelMax = 14;
    static constexpr int Decorate_ItemMaxLevel = 3;
    static constexpr int Decoraet_MaxLevelInMap = 15;

    // Holder slots including the extra slot; a level starts with one fewer.
    static constexpr int MAX_ITEM_HOLDER = 8;
    static constexpr int MAX_ITEM_POP = 3;

    // Level files place tiles 100 units apart; the board is 128 x 140 per tile.
    static constexpr float TILE_SIZE_X = 1.28f;
    static constexpr float TILE_SIZE_Y = 1.4f;
    static constexpr int TILE_SIZE_DATA = 100;
    static constexpr int TILE_HALF_WIDTH_DATA = 64;
    static constexpr int TILE_HALF_HEIGHT_DATA = 70;

    static constexpr float TIME_MOVE_TILE = 0.5f;
    static constexpr float TIME_TAKE_TILE = 0.4f;
    static constexpr std::string_view VFX_ITEM_TAKE = "main_vfx_item_take";
    static constexpr int GOLD_MELTING_STEP = 4;
    static constexpr std::string_view STRING_FORMAT_QUANTITY = "x{0}";

    // Holder slots a level starts with.
    static constexpr int START_ITEM_HOLDER = MAX_ITEM_HOLDER - 1;
};

}  // namespace Brivane::Tessly
