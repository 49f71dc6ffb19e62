// The collections screen.
#include "home/UICollectionScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/TextureStoreController.h"
#include "config/ChestContentConfigDataModel.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "home/DecorateDatabase.h"
#include "home/HomeWidgets.h"
#include "profile/GameDataFilePath.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Title backgrounds by a collection's colour index.
const engine::Color kTitleColors[] = {
    {0.98f, 0.55f, 0.36f, 1}, {0.30f, 0.62f, 0.90f, 1}, {0.36f, 0.72f, 0.45f, 1}, {0.85f, 0.45f, 0.70f, 1}};

void SetChildText(engine::Node& root, const char* name, const std::string& text) {
    if (engine::Node* n = root.FindDeep(name))
        if (auto* t = n->GetText()) {
            // The term is cleared before the text is written, so the node holds a literal string
            // and no longer refers to a term.
            t->term.clear();
            t->text = text;
        }
}

// The theme of a collection: the first step's theme above 0, or -1.
int ThemeOf(const ChestContentBlock& block) {
    for (const ChestContentBlockStep& step : block.ListChestContentBlockSteps)
        if (step.ThemeId > 0) return step.ThemeId;
    // Callers test for an id above 0, so -1 means a collection whose tiles can be shown but which
    // has no theme to choose.
    return -1;
}

// Lays the children of `parent` out in rows of `columns`, centred, top row first.
void Grid(engine::Node& parent, int columns, engine::Vec2 cell) {
    // `columns` must be at least 1, since it divides the index; an empty parent simply skips the
    // loop.
    const int count = int(parent.ChildCount());
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, col = i % columns;
        // The last row may be shorter and is centred by its own length. With 5 children in 3
        // columns, row 1 holds min(3, 5 - 3) = 2, so its cells sit at -0.5 and +0.5 cell widths.
        const int inRow = std::min(columns, count - row * columns);
        engine::Node& c = parent.Child(std::size_t(i));
        c.position = {(col - (inRow - 1) / 2.0f) * cell.x,
                      parent.RectSize().y / 2 - cell.y / 2 - row * cell.y};
    }
}
}  // namespace

// The picture is assigned even for a tile that is not owned; only the active flags of "Picture"
// and "Lock" decide which of the two is seen.
void UICollectionTile::SetUp(int tileID, bool owned, const TextureStoreController& pictures) {
    m_owned = owned;
    engine::Node& n = GetNode();
    if (engine::Node* pic = n.FindDeep("Picture")) {
        pic->SetActive(owned);
        if (auto* img = pic->GetImage()) img->texture = pictures.LoadSprite(tileID);
    }
    if (engine::Node* lock = n.FindDeep("Lock")) lock->SetActive(!owned);
}

// Fills the card from its collection. The theme id is worked out first, because the ownership
// test, the theme picture and the selection marks at the end all read it. It can run again on the
// same card: the tiles and the preview are emptied before they are rebuilt.
void UICollectionThemeItem::SetUp(const ChestContentBlock& block, const TextureStoreController& pictures) {
    engine::Node& n = GetNode();
    ProfileManager& profile = m_profile;
    m_themeID = ThemeOf(block);
    SetChildText(n, "TxtName", block.CollectionDisplayName);
    // A negative colour index is raised to 0 and a large one wraps round the table, so the lookup
    // stays in range: with four colours, -1 gives entry 0 and 5 gives entry 1.
    if (engine::Node* title = n.FindDeep("Title"))
        if (auto* img = title->GetImage())
            img->color = kTitleColors[std::size_t(std::max(0, block.CollectionBackGroundColor)) %
                                      std::size(kTitleColors)];
    // A collection without a theme counts as not owned, so it shows the lock and the dimmed
    // picture.
    const bool owned = m_themeID > 0 && profile.IsThemeUnlocked(m_themeID);
    if (engine::Node* theme = n.FindDeep("ImgTheme"))
        if (auto* img = theme->GetImage()) {
            img->texture = m_themeID > 0 ? GameDataFilePath::MAINGMAE_THEME_ICON + std::to_string(m_themeID)
                                         : TextureStoreController::DEFAULT_PICTURE;
            // White leaves the picture's own colours as they are; the grey darkens a theme that is
            // still locked.
            img->color = owned ? engine::Color::White() : engine::Color{0.45f, 0.45f, 0.5f, 1};
        }
    if (engine::Node* lock = n.FindDeep("ThemeLock")) lock->SetActive(!owned);
    if (engine::Node* theme = n.FindDeep("ImgTheme")) ShowPreview(*theme, block, owned, pictures);
    // The handler is set on locked cards too; OnButtonTheme itself turns those clicks away.
    if (auto* p = n.GetPointer()) p->onClick = [this](const engine::PointerEvent&) { OnButtonTheme(); };
    engine::Node* tiles = n.FindDeep("Tiles");
    engine::Engine* e = n.GetEngine();
    // Old cells are detached first, otherwise a second SetUp would add the collection's tiles
    // again beside the old ones.
    if (tiles && e) {
        while (tiles->ChildCount() > 0) tiles->Child(0).Detach();
        for (const ChestContentBlockStep& step : block.ListChestContentBlockSteps)
            for (int id : step.ListTile) {
                std::unique_ptr<engine::Node> cell = e->Res().Instantiate("Prefabs/Home/CollectionTile");
                if (!cell) continue;
                // The reference is taken before the node is moved into the tree. Moving the
                // unique_ptr hands over ownership but leaves the node where it is, so `tile` can
                // still be used below.
                auto& tile = cell->AddBehaviour<UICollectionTile>();
                engine::Node& placed = tiles->AddChild(std::move(cell));
                (void)placed;
                tile.SetUp(id, profile.IsTileUnlocked(id), pictures);
            }
        // The first tile stands for the size of all, plus a gap of 8. Without tiles the size is
        // zero, which the column count below has to survive.
        const engine::Vec2 cellSize =
            tiles->ChildCount() ? tiles->Child(0).size + engine::Vec2{8, 8} : engine::Vec2{};
        // The inner max avoids a division by zero and the outer one keeps Grid's divisor at 1 or
        // more. A width of 500 with cells of 100 gives 5 columns.
        const int columns = std::max(1, int(tiles->RectSize().x / std::max(1.0f, cellSize.x)));
        Grid(*tiles, columns, cellSize);
    }
    UpdateSelected();
}

// An owned theme's picture carries three of its tiles, fanned like a hand of cards, so the
// preview shows what the theme plays with and not only its sky.
void UICollectionThemeItem::ShowPreview(engine::Node& theme, const ChestContentBlock& block, bool owned,
                                        const TextureStoreController& pictures) {
    engine::Engine* e = theme.GetEngine();
    engine::Node* fan = theme.Find("Preview");
    // The holder is created once and found by name on later calls, so repeated set-ups reuse it.
    if (!fan) fan = &theme.CreateChild("Preview");
    while (fan->ChildCount() > 0) fan->Child(0).Detach();
    // As first sibling the fan comes before the theme node's other children.
    fan->SetAsFirstSibling();
    // The return comes after the old fan was emptied, so a theme that is not owned shows no
    // leftover tiles.
    if (!owned || !e) return;
    std::vector<int> ids;
    for (const ChestContentBlockStep& step : block.ListChestContentBlockSteps)
        for (int id : step.ListTile)
            if (ids.size() < 3) ids.push_back(id);
    // Offsets and tile scale are multiplied by the picture's width over 230, so one fan fits both
    // card sizes: at a width of 115 an offset of 62 becomes 31.
    const float unit = theme.RectSize().x / 230.0f;
    struct Place {
        float x, y, rotation;
    };
    constexpr Place kFan[] = {{-62, -6, -10}, {62, -6, 10}, {0, 10, 0}};  // the middle one on top
    const std::size_t order[] = {0, 2, 1};
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::unique_ptr<engine::Node> cell = e->Res().Instantiate("Prefabs/Home/CollectionTile");
        if (!cell) continue;
        auto& tile = cell->AddBehaviour<UICollectionTile>();
        engine::Node& placed = fan->AddChild(std::move(cell));
        const Place& at = kFan[order[k]];
        placed.position = engine::Vec2{at.x, at.y} * unit;
        placed.rotation = at.rotation;
        placed.scale = engine::Vec2{1.6f, 1.6f} * unit;
        // Ownership is passed as true without asking the profile about the tile, because only an
        // owned theme gets this far.
        tile.SetUp(ids[k], true, pictures);
    }
}

// Listens for theme changes while enabled, and refreshes the marks at once because a change made
// while the card was disabled was not heard. Before SetUp the theme id is -1, so the marks are
// simply hidden.
void UICollectionThemeItem::OnEnable() {
    m_bus.RegisterListener(EventID::ThemeSelectedChagne,
                           EventHandler::Bind<&UICollectionThemeItem::OnThemeChanged>(this));
    m_listening = true;
    UpdateSelected();
}

void UICollectionThemeItem::OnDisable() {
    // The flag pairs the removal with an earlier registration, so a disable without an enable does
    // nothing.
    if (!m_listening) return;
    m_listening = false;
    m_bus.RemoveListener(EventID::ThemeSelectedChagne,
                         EventHandler::Bind<&UICollectionThemeItem::OnThemeChanged>(this));
}

// The event's parameter is ignored: the card compares its own id with the profile again, so the
// card that lost the selection clears its marks as well.
void UICollectionThemeItem::OnThemeChanged(const EventParam&) {
    UpdateSelected();
}

bool UICollectionThemeItem::IsSelected() const {
    return m_themeID > 0 && m_profile.CurrentThemeID() == m_themeID;
}

void UICollectionThemeItem::UpdateSelected() {
    for (const char* part : {"Selected", "Check"})
        if (engine::Node* mark = GetNode().FindDeep(part)) mark->SetActive(IsSelected());
}

void UICollectionThemeItem::OnButtonTheme() {
    ProfileManager& profile = m_profile;
    // Cards without a theme or with a locked one return before the sound, so a click on them gives
    // no feedback.
    if (m_themeID <= 0 || !profile.IsThemeUnlocked(m_themeID)) return;
    m_sound.PlayButtonSound();
    profile.SetCurrentThemeID(m_themeID);
    profile.SaveLocalUserData(false);  // the choice outlives the session
    UpdateSelected();
}

// Builds one card per collection when the screen wakes, so the chest content must be in the game
// manager by then. Without an engine or a "Cards" node no cards are made.
void UICollectionThemeController::Awake() {
    engine::Node& n = GetNode();
    engine::Engine* e = n.GetEngine();
    engine::Node* list = n.FindDeep("Cards");
    if (!e || !list) return;
    const ChestContentConfigDataModel& config = m_game.ChestContentConfig;
    m_pictures = std::make_unique<TextureStoreController>();
    // The pictures have to be loaded before the loop, since SetUp asks the store for sprites while
    // it fills a card.
    m_pictures->Load(e->Res());
    m_cards.clear();
    for (std::size_t i = 0; i < config.ListChestContent.size(); ++i) {
        // The first collection gets the large card, the others the small one. A prefab that fails
        // to load skips its collection, so an index in m_cards may differ from the one in the
        // config.
        std::unique_ptr<engine::Node> card = e->Res().Instantiate(i == 0 ? CARD_LARGE : CARD_SMALL);
        if (!card) continue;
        // The layout comes from nodes named "Slot_0", "Slot_1" and so on; a card without a slot
        // keeps the position of its prefab.
        engine::Node* slot = list->Find("Slot_" + std::to_string(i));
        if (slot) card->position = slot->position;
        auto& item = card->AddBehaviour<UICollectionThemeItem>(m_profile, m_bus, m_sound);
        list->AddChild(std::move(card));
        item.SetUp(config.ListChestContent[i], *m_pictures);
        // These pointers do not own the cards; the behaviours belong to nodes held by the list, so
        // they are valid only as long as those nodes live.
        m_cards.push_back(&item);
    }
}

void UICollectionMapItem::SetUp(int mapNumber, const std::string& name, const std::string& icon) {
    SetChildText(GetNode(), "TxtName", std::to_string(mapNumber) + ". " + name);
    if (engine::Node* pic = GetNode().FindDeep("ImgMap"))
        if (auto* img = pic->GetImage()) img->texture = icon;
}

void UICollectionMapController::Start() {
    engine::Node& n = GetNode();
    engine::Engine* e = n.GetEngine();
    engine::Node* list = n.FindDeep("MapList");
    if (!e || !list) return;
    std::string error;
    // A database that fails to load leaves the loop below unrun, so the page shows the empty label
    // and no error.
    const std::optional<DecorateDatabase> db = LoadDecorateDatabase(e->Res(), &error);
    const int current = m_profile.Decorate_CurrentLevel();
    m_count = 0;
    // Maps below the current level are the finished ones: at level 4 the list holds maps 1, 2 and
    // 3, and at level 1 it is empty.
    for (int k = 1; db && k < current; ++k) {
        const DecorateMapConfig* config = db->Map(k);
        std::unique_ptr<engine::Node> entry = e->Res().Instantiate(MAP_ITEM);
        // An entry whose map has no config is dropped here; it was not yet added to the list, so
        // its unique_ptr frees it.
        if (!config || !entry) continue;
        auto& item = entry->AddBehaviour<UICollectionMapItem>();
        list->AddChild(std::move(entry));
        item.SetUp(k, config->Name, config->IconMapActive);
        ++m_count;
    }
    // Two columns with a gap of 30. The check protects Child(0), which gives the cell size.
    if (list->ChildCount() > 0) Grid(*list, 2, list->Child(0).size + engine::Vec2{30, 30});
    if (engine::Node* empty = n.FindDeep("TxtEmpty")) empty->SetActive(m_count == 0);
}

void UICollectionScreenController::Awake() {
    engine::Node& n = GetNode();
    m_buttons.clear();
    m_pages.clear();
    for (const char* name : {"BtnTabThemes", "BtnTabMaps"})
        if (engine::Node* b = n.FindDeep(name)) {
            // A component already on the button is reused, so a prefab that brings one does not
            // end up with two.
            auto* s = b->GetBehaviour<UIButtonChangeSprite>();
            if (!s) s = &b->AddBehaviour<UIButtonChangeSprite>();
            // Read before the push below, so it equals the button's place in m_buttons. The click
            // handler copies it and passes it on as the page index.
            const int index = int(m_buttons.size());
            if (auto* p = b->GetPointer())
                p->onClick = [this, index](const engine::PointerEvent&) { OnButtonChangeTab(index); };
            m_buttons.push_back(s);
        }
    for (const char* name : {"PageThemes", "PageMaps"})
        if (engine::Node* page = n.FindDeep(name)) m_pages.push_back(page);
    // Pages and buttons are both set from m_current, so the screen opens in a consistent state
    // whatever the prefab had active.
    for (std::size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->SetActive(int(i) == m_current);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        int(i) == m_current ? m_buttons[i]->ActiveButton() : m_buttons[i]->DeactiveButton();
}

void UICollectionScreenController::OnButtonChangeTab(int index) {
    m_sound.PlayButtonSound();
    // An index without a page keeps the current tab; the click sound has already played by then.
    if (index < 0 || index >= int(m_pages.size())) return;
    m_current = index;
    for (std::size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->SetActive(int(i) == index);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        int(i) == index ? m_buttons[i]->ActiveButton() : m_buttons[i]->DeactiveButton();
}

}  // namespace Brivane::Tessly
