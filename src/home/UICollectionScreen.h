// The collections screen: a themes page (one card per collection with its theme and
// tiles, where an owned theme can be chosen as the current one) and a maps page (the
// decorate maps already finished), switched by two tab buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/TextureStoreController.h"
#include "engine/scene/Behaviour.h"
#include "framework/EventHandler.h"

namespace engine {
class Node;
}
namespace Brivane {
class EventDispatcher;
class SoundManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class ChestContentBlock;
class GameManager;
class ProfileManager;
class UIButtonChangeSprite;

// One tile cell of a card: the tile's picture when owned, else a locked mark.
class UICollectionTile : public engine::Behaviour {
  public:
    void SetUp(int tileID, bool owned, const TextureStoreController& pictures);
    bool IsOwned() const { return m_owned; }

  private:
    bool m_owned = false;
};

// One collection's card.
class UICollectionThemeItem : public engine::Behaviour {
  public:
    UICollectionThemeItem(ProfileManager& profile, EventDispatcher& bus, SoundManager& sound)
        : m_profile(profile), m_bus(bus), m_sound(sound) {}
    void SetUp(const ChestContentBlock& block, const TextureStoreController& pictures);
    void OnEnable() override;
    void OnDisable() override;
    void OnButtonTheme();
    int ThemeID() const { return m_themeID; }
    bool IsSelected() const;
    void UpdateSelected();

  private:
    void OnThemeChanged(const EventParam&);
    static void ShowPreview(engine::Node& theme, const ChestContentBlock& block, bool owned,
                            const TextureStoreController& pictures);
    ProfileManager& m_profile;
    EventDispatcher& m_bus;
    SoundManager& m_sound;
    int m_themeID = -1;
    bool m_listening = false;
};

class UICollectionThemeController : public engine::Behaviour {
  public:
    static constexpr const char* CARD_LARGE = "Prefabs/Home/CollectionThemeLarge";
    static constexpr const char* CARD_SMALL = "Prefabs/Home/CollectionThemeSmall";
    // The cards are the collections of the chest content the game manager loaded.
    UICollectionThemeController(const GameManager& game, ProfileManager& profile, EventDispatcher& bus,
                                SoundManager& sound)
        : m_game(game), m_profile(profile), m_bus(bus), m_sound(sound) {}
    void Awake() override;
    const std::vector<UICollectionThemeItem*>& Cards() const { return m_cards; }

  private:
    const GameManager& m_game;
    ProfileManager& m_profile;
    EventDispatcher& m_bus;
    SoundManager& m_sound;
    std::unique_ptr<TextureStoreController> m_pictures;  // the tiles' pictures, read once per screen
    std::vector<UICollectionThemeItem*> m_cards;
};

// One finished map: its picture and "k. Name".
class UICollectionMapItem : public engine::Behaviour {
  public:
    void SetUp(int mapNumber, const std::string& name, const std::string& icon);
};

class UICollectionMapController : public engine::Behaviour {
  public:
    static constexpr const char* MAP_ITEM = "Prefabs/Home/CollectionMapItem";
    explicit UICollectionMapController(ProfileManager& profile) : m_profile(profile) {}
    void Start() override;
    int Count() const { return m_count; }

  private:
    ProfileManager& m_profile;
    int m_count = 0;
};

class UICollectionScreenController : public engine::Behaviour {
  public:
    explicit UICollectionScreenController(SoundManager& sound) : m_sound(sound) {}
    void Awake() override;
    void OnButtonChangeTab(int index);
    int CurrentTab() const { return m_current; }

  private:
    SoundManager& m_sound;
    std::vector<UIButtonChangeSprite*> m_buttons;
    std::vector<engine::Node*> m_pages;
    int m_current = 0;
};

}  // namespace Brivane::Tessly
