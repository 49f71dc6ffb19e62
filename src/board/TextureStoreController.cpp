// The tile picture store.
#include "board/TextureStoreController.h"

#include <nlohmann/json.hpp>

#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/resource/Resources.h"

namespace Brivane::Tessly {

// A store already loaded by a direct call to Load is not read a second time.
void TextureStoreController::Awake() {
    if (!m_loaded && GetEngine()) Load(GetEngine()->Res());
}

void TextureStoreController::Load(const engine::Resources& resources) {
    // The flag is set before reading, so Awake does not retry a missing or damaged index. The
    // count is cleared as well, so each early return leaves the store empty even after an earlier
    // load.
    m_loaded = true;
    m_countListSprite = 0;
    auto text = resources.LoadText(STORE_INDEX);
    if (!text) {
        engine::Log::Error(std::string("[TextureStoreController] no picture index at ") + STORE_INDEX);
        return;
    }
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(*text, STORE_INDEX, json, error) || !json.is_object()) {
        engine::Log::Error(std::string("[TextureStoreController] ") +
                           (error.empty() ? std::string(STORE_INDEX) + " is not a JSON object" : error));
        return;
    }
    // The count, or when it is missing or not positive, the number of named pictures.
    int count = 0;
    // A count that is not a JSON integer is ignored like a missing one. With a count of 0 and two
    // names, the store holds 2 pictures.
    if (auto it = json.find("count"); it != json.end() && it->is_number_integer()) count = it->get<int>();
    if (count <= 0) {
        if (auto it = json.find("names"); it != json.end() && it->is_array())
            count = static_cast<int>(it->size());
    }
    m_countListSprite = count > 0 ? count : 0;
}

std::string TextureStoreController::LoadSprite(int index) const {
    // With a count of 10, ids 0 to 9 have their own picture, while -1 and 10 get the default.
    if (index >= 0 && index < m_countListSprite) return PICTURE_PREFIX + std::to_string(index);
    return m_defaultSprite;
}

void TextureStoreController::LoadSprite(int index,
                                        const std::function<void(const std::string&, bool)>& callback) const {
    if (callback) callback(LoadSprite(index), true);
}

}  // namespace Brivane::Tessly
