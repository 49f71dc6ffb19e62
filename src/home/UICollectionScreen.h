// The collections screen: a themes page (one card per collection with its theme and
// tiles, where an owned theme can be chosen as the current one) and a maps page (the
// decorate maps already finished), switched by two tab buttons.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "framework/EventHandler.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class ChestContentBlock;
class UIButtonChangeSprite;

// One tile cell of a card: the tile's picture when owned, else a locked mark.
class UICollectionTile : public engine::Behaviour {
  public:
    void SetUp(int tileID, bool owned);
    bool IsOwned() const { return m_owned; }

  private:
    bool m_owned = false;
};

// One collection's card.
class UICollectionThemeItem : public engine::Behaviour {
  public:
    void SetUp(const ChestContentBlock& block);
    void OnEnable() override;
    void OnDisable() override;
    void OnButtonTheme();
    int ThemeID() const { return m_themeID; }
    bool IsSelected() const;
    void UpdateSelected();

  private:
    void OnThemeChanged(const EventParam&);
    static void ShowPreview(engine::Node& theme, const ChestContentBlock& block, bool owned);
    int m_themeID = -1;
    bool m_listening = false;
};

class UICollectionThemeController : public engine::Behaviour {
  public:
    static constexpr const char* CARD_LARGE = "Prefabs/Home/CollectionThemeLarge";
    static constexpr const char* CARD_SMALL = "Prefabs/Home/CollectionThemeSmall";
    void Awake() override;
    const std::vector<UICollectionThemeItem*>& Cards() const { return m_cards; }

  private:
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
    void Start() override;
    int Count() const { return m_count; }

  private:
    int m_count = 0;
};

class UICollectionScreenController : public engine::Behaviour {
  public:
    void Awake() override;
    void OnButtonChangeTab(int index);
    int CurrentTab() const { return m_current; }

  private:
    std::vector<UIButtonChangeSprite*> m_buttons;
    std::vector<engine::Node*> m_pages;
    int m_current = 0;
};

}  // namespace Brivane::Tessly
