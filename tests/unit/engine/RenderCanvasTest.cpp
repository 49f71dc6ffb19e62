// The canvas renderer on the software backend: where nodes land in the output
// (y up, letterboxed), opacity down the tree, inactive subtrees, nine-slices, fills,
// missing textures and batching.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "RenderSupport.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace engine::testing;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

class RenderCanvas : public RenderFixture {};

TEST_F(RenderCanvas, CanvasIsLetterboxedAndYPointsUp) {
    // A 100 × 200 canvas in a 300 × 200 output: scale 1, bars of 100 px left and right.
    Node root("Root");
    root.size = {100, 200};
    AddBox(root, {-30, 60}, {10, 10}, kRed);
    Render(root, 300, 200);
    // Canvas (-30, 60) → output (100 + 50 - 30, 100 - 60).
    Rgba hit = Pixel(120, 40);
    EXPECT_GT(hit.r, 240);
    EXPECT_LT(hit.g, 10);
    EXPECT_TRUE(IsBackground(120, 160)) << "drawn upside down";
    EXPECT_TRUE(IsBackground(136, 40));
    // The bars are filled with an opaque dark colour.
    Rgba bar = Pixel(20, 100);
    EXPECT_LT(bar.r, 16);
    EXPECT_EQ(bar.a, 255);

    // Twice the output: everything doubles about the centre.
    Render(root, 600, 400);
    EXPECT_GT(Pixel(240, 80).r, 240);
    EXPECT_GT(Pixel(231, 71).r, 240);
    EXPECT_TRUE(IsBackground(228, 80));
}

TEST_F(RenderCanvas, OpacityMultipliesDownTheTree) {
    struct Case {
        float parent, child, alpha;
        int expected;
    };
    for (Case c :
         std::vector<Case>{{1, 1, 1, 255}, {0.5f, 1, 1, 128}, {0.5f, 0.5f, 1, 64}, {0.5f, 1, 0.5f, 64}}) {
        Node root("Root");
        root.size = {100, 100};
        Node& group = root.CreateChild("Group");
        group.opacity = c.parent;
        Node& box = AddBox(group, {0, 0}, {40, 40}, {1, 1, 1, c.alpha});
        box.opacity = c.child;
        Render(root, 100, 100);
        EXPECT_NEAR(Pixel(50, 50).r, c.expected, 3) << c.parent << " " << c.child << " " << c.alpha;
    }
}

TEST_F(RenderCanvas, InactiveSubtreesAreNotDrawn) {
    Node root("Root");
    root.size = {100, 100};
    Node& group = root.CreateChild("Group");
    AddBox(group, {0, 0}, {40, 40}, kWhite);
    Node& sibling = AddBox(root, {30, 30}, {10, 10}, kRed);
    group.SetActive(false);
    Render(root, 100, 100);
    EXPECT_TRUE(IsBackground(50, 50));
    EXPECT_GT(Pixel(80, 20).r, 240) << "an inactive sibling must not hide the others";
    group.SetActive(true);
    sibling.SetActive(false);
    Render(root, 100, 100);
    EXPECT_GT(Pixel(50, 50).r, 240);
    EXPECT_TRUE(IsBackground(80, 20));
}

TEST_F(RenderCanvas, LaterSiblingsAndChildrenDrawOnTop) {
    Node root("Root");
    root.size = {100, 100};
    Node& under = AddBox(root, {0, 0}, {60, 60}, kRed);
    AddBox(under, {0, 0}, {20, 20}, {0, 1, 0, 1});
    AddBox(root, {20, 0}, {20, 20}, {0, 0, 1, 1});
    Render(root, 100, 100);
    EXPECT_GT(Pixel(50, 50).g, 240);  // child over its parent
    EXPECT_GT(Pixel(70, 50).b, 240);  // later sibling over the earlier one's subtree
    EXPECT_GT(Pixel(25, 50).r, 240);
}

TEST_F(RenderCanvas, NineSliceKeepsItsCornersWhenStretched) {
    // 6 × 6 picture: 2-pixel red corners, white edges and centre.
    MakeTexture("panel", 6, 6, [](int x, int y) {
        bool corner = (x < 2 || x > 3) && (y < 2 || y > 3);
        return corner ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    Node root("Root");
    root.size = {200, 200};
    Node& panel = AddBox(root, {0, 0}, {120, 80}, kWhite, "Textures/panel");
    Image& img = *panel.GetImage();
    img.sliced = true;
    img.slice = {2, 2, 2, 2};
    img.sliceScale = 5;  // corners of 10 × 10 canvas units
    Render(root, 200, 200);
    // The panel spans output x 40..160, y 60..140.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{44, 64}, {155, 64}, {44, 135}, {155, 135}})
        EXPECT_GT(Pixel(x, y).r, 240) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{44, 64}, {155, 135}}) EXPECT_LT(Pixel(x, y).g, 40);
    // Just beyond a corner is edge, not a stretched corner.
    EXPECT_GT(Pixel(60, 63).g, 200);
    EXPECT_GT(Pixel(43, 80).g, 200);
    EXPECT_GT(Pixel(100, 100).g, 200);

    // Smaller than its borders: the corners shrink together and still meet.
    panel.size = {10, 10};
    Render(root, 200, 200);
    EXPECT_GT(Pixel(96, 96).r, 240);
    EXPECT_LT(Pixel(96, 96).g, 40);
    EXPECT_TRUE(IsBackground(94, 100));
}

TEST_F(RenderCanvas, FillsCropTheImage) {
    struct Case {
        Image::Fill fill;
        bool fromEnd;
        float amount;
        std::vector<std::pair<int, int>> drawn, empty;
    };
    // A 40 × 40 box centred in a 100 × 100 output: x and y 30..70.
    std::vector<Case> cases{
        {Image::Fill::Horizontal, false, 0.5f, {{35, 50}, {48, 50}}, {{52, 50}, {65, 50}}},
        {Image::Fill::Horizontal, true, 0.5f, {{52, 50}, {65, 50}}, {{35, 50}, {48, 50}}},
        {Image::Fill::Horizontal, false, 0.0f, {}, {{35, 50}, {65, 50}}},
        {Image::Fill::Vertical, false, 0.25f, {{50, 65}}, {{50, 55}, {50, 35}}},
        {Image::Fill::Vertical, true, 0.25f, {{50, 35}}, {{50, 45}, {50, 65}}},
        // Radial from the top: a quarter clockwise is the upper right.
        {Image::Fill::Radial360, false, 0.25f, {{60, 40}, {68, 32}}, {{40, 40}, {40, 60}, {60, 60}}},
        {Image::Fill::Radial360, true, 0.25f, {{40, 40}}, {{60, 40}, {40, 60}, {60, 60}}},
        {Image::Fill::Radial360, false, 0.75f, {{60, 40}, {60, 60}, {40, 60}}, {{40, 40}}},
        {Image::Fill::Radial360, false, 1.0f, {{40, 40}, {60, 40}, {40, 60}, {60, 60}, {50, 32}}, {}},
    };
    for (const Case& c : cases) {
        Node root("Root");
        root.size = {100, 100};
        Image& img = *AddBox(root, {0, 0}, {40, 40}, kWhite).GetImage();
        img.fill = c.fill;
        img.fillFromEnd = c.fromEnd;
        img.fillAmount = c.amount;
        Render(root, 100, 100);
        for (auto [x, y] : c.drawn)
            EXPECT_GT(Pixel(x, y).r, 240)
                << int(c.fill) << " " << c.fromEnd << " " << c.amount << " at " << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_TRUE(IsBackground(x, y))
                << int(c.fill) << " " << c.fromEnd << " " << c.amount << " at " << x << "," << y;
    }
}

TEST_F(RenderCanvas, FilledTextureCropsItsPictureNotSqueezesIt) {
    // Left half red, right half blue: half a horizontal fill shows only red.
    MakeTexture("bar", 8, 2, [](int x, int) { return x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
    Node root("Root");
    root.size = {100, 100};
    Image& img = *AddBox(root, {0, 0}, {80, 20}, kWhite, "Textures/bar").GetImage();
    img.fill = Image::Fill::Horizontal;
    img.fillAmount = 0.5f;
    Render(root, 100, 100);
    EXPECT_GT(Pixel(15, 50).r, 240);
    EXPECT_GT(Pixel(45, 50).r, 200);
    EXPECT_LT(Pixel(45, 50).b, 60);
    EXPECT_TRUE(IsBackground(60, 50));
}

TEST_F(RenderCanvas, PreserveAspectFitsInsideTheRect) {
    MakeTexture("square", 4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; });
    Node root("Root");
    root.size = {100, 100};
    Image& img = *AddBox(root, {0, 0}, {80, 40}, kWhite, "Textures/square").GetImage();
    img.preserveAspect = true;
    Render(root, 100, 100);
    EXPECT_GT(Pixel(50, 50).r, 240);
    EXPECT_GT(Pixel(32, 50).r, 240);
    EXPECT_TRUE(IsBackground(20, 50));  // outside the centred 40 × 40 square
    EXPECT_TRUE(IsBackground(80, 50));
}

TEST_F(RenderCanvas, TurnedImagesOfOnePictureAreEachDrawn) {
    // Several turned copies of one picture go to the backend in one batch; each keeps its
    // own texture map (a burst of glints, the pieces of a turned nine-slice).
    MakeTexture("glint", 8, 8, [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == 7 || y == 7;  // a clear rim, as a drawn glint has
        return edge ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, 255};
    });
    Node root("Root");
    root.size = {200, 100};
    const std::vector<Vec2> places{{-70, 0}, {0, 0}, {70, 0}};
    for (Vec2 p : places) AddBox(root, p, {30, 30}, kWhite, "Textures/glint").rotation = 30;
    Render(root, 200, 100);
    for (Vec2 p : places) {
        const Rgba c = Pixel(100 + int(p.x), 50);
        EXPECT_TRUE(c.r > 240 && c.g < 16) << "the glint at " << p.x;
    }
}

TEST_F(RenderCanvas, MissingTextureDrawsPlainColourAndIsReportedOnce) {
    std::vector<std::string> warnings;
    auto previous = Log::SetSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    Node root("Root");
    root.size = {100, 100};
    AddBox(root, {0, 0}, {20, 20}, kRed, "Textures/nowhere");
    Render(root, 100, 100);
    Render(root, 100, 100);
    Log::SetSink(previous);
    EXPECT_GT(Pixel(50, 50).r, 240);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Textures/nowhere"), std::string::npos);
}

TEST_F(RenderCanvas, CountingBackendSeesBatchedCalls) {
    MakeTexture("dot", 2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
    auto counting = CreateCountingBackend(100, 100);
    CanvasRenderer canvas(*counting, m_resources, m_localization);
    Node root("Root");
    root.size = {100, 100};
    for (int i = 0; i < 3; ++i) AddBox(root, {float(i * 10), 0}, {5, 5}, kWhite);
    canvas.Draw({&root}, root.size, kClear);
    EXPECT_EQ(canvas.QuadsLastFrame(), 3);
    EXPECT_EQ(counting->DrawCallsLastFrame(), 1);  // one run of plain quads, no bars

    // A textured image between plain ones splits the run; order is kept.
    AddBox(root, {0, 20}, {5, 5}, kWhite, "Textures/dot").SetSiblingIndex(1);
    canvas.Draw({&root}, root.size, kClear);
    EXPECT_EQ(canvas.QuadsLastFrame(), 4);
    EXPECT_EQ(counting->DrawCallsLastFrame(), 3);

    // A wider output adds the two bars, which join the last run of plain quads.
    auto wide = CreateCountingBackend(300, 100);
    CanvasRenderer wideCanvas(*wide, m_resources, m_localization);
    wideCanvas.Draw({&root}, root.size, kClear);
    EXPECT_EQ(wide->DrawCallsLastFrame(), 3);
    EXPECT_EQ(wideCanvas.QuadsLastFrame(), 4);
}

TEST_F(RenderCanvas, RedrawingWhatChangedMatchesAFullDrawAlsoInsideClips) {
    MakeTexture("dot", 4, 4, [](int x, int y) { return Rgba{255, x * 60, y * 60, 255}; });
    Node root("Root");
    root.size = {200, 200};
    Node& view = AddBox(root, {-40, 0}, {80, 80}, {0, 0, 0, 0});  // a clip with nothing of its own
    view.clipChildren = true;
    Node& inside = AddBox(view, {30, 0}, {60, 30}, kWhite, "Textures/dot");
    Node& spinner = AddBox(root, {50, 50}, {30, 30}, {0, 1, 0, 1});
    Node& label = root.CreateChild("Label");
    label.position = {40, -60};
    label.size = {100, 30};
    label.AddText().text = "12";
    // Each change is drawn over the last frame; the result must be the fresh picture.
    const std::vector<std::function<void()>> changes = {
        [&] {
            view.size = {50, 80};
        },                                      // only the clip changes
        [&] { inside.position.x = 10; },        // moves within its clip
        [&] { view.position.x = -20; },         // the clip itself moves
        [&] { spinner.rotation = 30; },         // triangles, not a rectangle
        [&] { label.GetText()->text = "13"; },  // a new text texture
        [&] {
            inside.SetSiblingIndex(0);
            spinner.SetSiblingIndex(0);
        },                               // order only
        [&] { view.SetActive(false); },  // gone
    };
    Render(root, 200, 200);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        Render(root, 200, 200);
        std::string error;
        auto fresh = CreateSoftwareBackend(200, 200, &error);
        CanvasRenderer canvas(*fresh, m_resources, m_localization);
        canvas.Draw({&root}, root.size, kClear);
        auto png = m_dir / "fresh.png";
        ASSERT_TRUE(fresh->SavePng(png));
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        int apart = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                auto* w = static_cast<const Uint8*>(want->pixels) + y * want->pitch + x * 4;
                Rgba p = Pixel(x, y);
                apart += p.r != w[0] || p.g != w[1] || p.b != w[2];
            }
        SDL_FreeSurface(want);
        EXPECT_EQ(apart, 0) << "change " << i;
    }
}

}  // namespace
