// Texts through the canvas renderer and the font cache: localised by term, tinted,
// outlined, kept inside their rect (shrunk or wrapped), and rendered once while unchanged.
#include <gtest/gtest.h>

#include <fstream>

#include "RenderSupport.h"
#include "engine/render/FontCache.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"

using namespace engine;
using namespace engine::testing;

namespace {

// These tests check text at two levels. RenderText lays out a label, draws it through the
// fixture's Render, and judges the frame read back by the bounding box and colours of its
// non-black pixels. ShippedFonts skips drawing and questions a FontCache directly about font
// choice, missing glyphs and line breaks. The cache test between them counts renders to tell a hit
// from a miss. Pixel checks need the default black clear colour, because ink is whatever differs
// from it.
class RenderText : public RenderFixture {
  protected:
    struct Box {
        // The minimums start above any coordinate and the maximums below, so the first ink pixel
        // sets all four. Without ink they keep these values and Width gives -1 - 2^30 + 1, a
        // negative number; count tells that case apart.
        int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
        // Both ends are inclusive, so ink in a single column (minX = maxX = 50) is 1 wide.
        int Width() const { return maxX - minX + 1; }
        int Height() const { return maxY - minY + 1; }
    };
    // Where the drawn (non-background) pixels are.
    Box Ink() const {
        Box b;
        for (int y = 0; y < m_frame->h; ++y)
            for (int x = 0; x < m_frame->w; ++x)
                if (!IsBackground(x, y)) {
                    ++b.count;
                    b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
                }
        return b;
    }
    // The node keeps its default position, which puts the rect in the middle of the root: 300 wide
    // in a root of 400 spans x 50 to 350.
    Text& Label(Node& root, Vec2 size, std::string text, float fontSize = 40) {
        Node& n = root.CreateChild("Label");
        n.size = size;
        Text& t = n.AddText();
        t.text = std::move(text);
        t.size = fontSize;
        return t;
    }
};

TEST_F(RenderText, DrawsTintedTextInsideItsRect) {
    Node root("Root");
    root.size = {400, 200};
    Text& t = Label(root, {300, 80}, "Hello");
    t.color = {1, 0, 0, 1};
    Render(root, 400, 200);
    Box ink = Ink();
    ASSERT_GT(ink.count, 100);
    // Centred in the rect both ways, in the fill colour.
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 200, 6);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 100, 8);
    EXPECT_GT(ink.Height(), 20);
    // Antialiased edges blend red with black, which lowers r but leaves g and b near 0. The test
    // therefore looks at g and b, not at how bright the red is.
    int reddish = 0, other = 0;
    for (int y = ink.minY; y <= ink.maxY; ++y)
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            if (IsBackground(x, y)) continue;
            Rgba p = Pixel(x, y);
            (p.g < 10 && p.b < 10 ? reddish : other)++;
        }
    EXPECT_EQ(other, 0);

    // Left and right alignment move it to the rect's sides (x 50..350).
    t.align = Text::Align::Left;
    // The output size is unchanged, so Render reuses the same canvas renderer, and the new
    // alignment must take effect on one that has already drawn this label.
    Render(root, 400, 200);
    EXPECT_NEAR(Ink().minX, 50, 6);
    t.align = Text::Align::Right;
    Render(root, 400, 200);
    EXPECT_NEAR(Ink().maxX, 350, 6);
}

TEST_F(RenderText, ScalesWithTheOutputAndTheNode) {
    Node root("Root");
    root.size = {400, 200};
    Label(root, {300, 80}, "Hello");
    Render(root, 400, 200);
    int small = Ink().Height();
    // Twice the output for the same canvas doubles the pixels per unit. The node scale of 0.5
    // below then cancels it, 2 x 0.5 = 1, so the height returns to the first one.
    Render(root, 800, 400);
    EXPECT_NEAR(Ink().Height(), small * 2, 3);
    root.Child(0).scale = {0.5f, 0.5f};
    Render(root, 800, 400);
    EXPECT_NEAR(Ink().Height(), small, 3);
}

TEST_F(RenderText, LongLineShrinksToTheRectInsteadOfSpilling) {
    Node root("Root");
    root.size = {400, 200};
    Label(root, {200, 80}, "A rather long label that would spill out");
    Render(root, 400, 200);
    Box ink = Ink();
    ASSERT_GT(ink.count, 100);
    // The 200 wide rect is centred in 400, which gives the limits 100 and 300.
    EXPECT_GE(ink.minX, 100);
    EXPECT_LE(ink.maxX, 300);
    EXPECT_GT(ink.Width(), 160) << "shrunk much more than needed";
}

TEST_F(RenderText, WrappedTextBreaksIntoLinesWithinTheWidth) {
    Node root("Root");
    root.size = {400, 400};
    Text& t = Label(root, {200, 300}, "A rather long label that wraps onto lines", 30);
    t.wrap = true;
    Render(root, 400, 400);
    Box ink = Ink();
    EXPECT_GE(ink.minX, 100);
    EXPECT_LE(ink.maxX, 300);
    // Canvas and output are both 400 by 400, so a unit is a pixel, and ink over 70 high at font
    // size 30 cannot be a single line.
    EXPECT_GT(ink.Height(), 70) << "expected several lines";
}

TEST_F(RenderText, OutlineIsDrawnUnderTheFill) {
    Node root("Root");
    root.size = {400, 200};
    Text& t = Label(root, {300, 80}, "Hello", 60);
    t.outline = true;
    t.outlineColor = {0, 1, 0, 1};
    Render(root, 400, 200);
    Box ink = Ink();
    int green = 0, white = 0;
    for (int y = ink.minY; y <= ink.maxY; ++y)
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            Rgba p = Pixel(x, y);
            // White fill also has a high g, so the low r is what marks pure outline. Blended
            // pixels between the two colours land in neither count.
            if (p.g > 200 && p.r < 40) ++green;
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    EXPECT_GT(green, 50);
    EXPECT_GT(white, 50);
}

TEST_F(RenderText, TermIsLocalisedAndFallsBackToTheLiteral) {
    std::filesystem::create_directories(m_dir / "Localization");
    std::ofstream(m_dir / "Localization" / "en.json") << R"({"WIDE": "WWWWWWWW"})";
    // The file has to be written before this call, which looks it up under the root the fixture
    // has set.
    m_localization.Load(m_resources, "en");
    Node root("Root");
    root.size = {600, 200};
    Text& t = Label(root, {560, 80}, "i");
    t.term = "WIDE";
    Render(root, 600, 200);
    int localised = Ink().Width();
    t.term = "NO_SUCH_TERM";
    Render(root, 600, 200);
    // The literal is a single "i", so a width under 30 also rules out that the term's own name was
    // drawn.
    int literal = Ink().Width();
    EXPECT_GT(localised, 200);
    EXPECT_LT(literal, 30);
}

TEST_F(RenderText, CacheRendersOnceAndEvictsTheLeastRecent) {
    auto counting = CreateCountingBackend(100, 100);
    // Room for two entries, so the third distinct text forces one out.
    FontCache fonts(*counting, m_resources, 2);
    TextRequest a;
    a.text = "one";
    a.pixelSize = 20;
    TextRequest b = a;
    b.text = "two";
    TextRequest c = a;
    c.text = "three";
    TextureInfo first = fonts.Get(a);
    ASSERT_NE(first.id, 0);
    EXPECT_GT(first.width, 10);
    EXPECT_EQ(fonts.Get(a).id, first.id);
    fonts.Get(b);
    // Three calls so far but two renders, because the second request for a was a hit.
    EXPECT_EQ(fonts.Renders(), 2u);
    fonts.Get(a);  // a is now the most recent, b the least
    fonts.Get(c);  // evicts b
    EXPECT_EQ(fonts.Size(), 2u);
    EXPECT_EQ(fonts.Get(a).id, first.id);
    EXPECT_EQ(fonts.Renders(), 3u);
    // Since b was evicted it is rendered again, the fourth time; a hit would have left the count
    // at 3.
    fonts.Get(b);
    EXPECT_EQ(fonts.Renders(), 4u);
    // Size and outline are part of what was rendered.
    TextRequest bigger = a;
    bigger.pixelSize = 30;
    EXPECT_GT(fonts.Get(bigger).height, first.height);
}

}  // namespace

// With the shipped fonts: a text goes to the first font of its chain that has all its glyphs,
// and wrapping breaks between CJK characters and inside a word wider than the line.
class ShippedFonts : public ::testing::Test {
  protected:
    void SetUp() override { m_resources.SetRoots({TESSLY_GEN_ASSETS_DIR}); }
    Resources m_resources;
    std::unique_ptr<RenderBackend> m_backend = CreateCountingBackend(100, 100);
};

TEST_F(ShippedFonts, EachTextTakesTheFirstFontWithAllItsGlyphs) {
    FontCache fonts(*m_backend, m_resources);
    struct Case {
        const char* language;
        const char* text;
        const char* file;
    };
    // One file must cover the whole text, including the space and digit: "Уровень 1" is expected
    // wholly from the noto file, not split between two fonts.
    for (const Case& c :
         {Case{"en", "Level 1", "regular.ttf"}, Case{"ru", "Уровень 1", "noto-regular.ttf"},
          Case{"ja", "レベル 1", "cjk-ja-regular.otf"}, Case{"zh", "第1关", "cjk-zh-regular.otf"},
          Case{"ko", "레벨 1", "cjk-ko-regular.otf"},
          // the language list shows every language's own name in any language; each CJK face
          // has Hangul, so the first one draws it
          Case{"en", "한국어", "cjk-ja-regular.otf"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fonts.FileFor("regular", c.language, c.text).filename(), c.file);
        EXPECT_TRUE(fonts.MissingGlyphs("regular", c.language, c.text).empty());
    }
    // The emoji takes four bytes in UTF-8 but counts as one missing glyph.
    EXPECT_EQ(fonts.MissingGlyphs("regular", "en", "\U0001F9E9").size(), 1u) << "no shipped font has it";
}

TEST_F(ShippedFonts, WrappingBreaksBetweenCjkCharactersAndInsideLongWords) {
    FontCache fonts(*m_backend, m_resources);
    struct Case {
        const char* language;
        const char* text;
        int width;
        const char* joiner;  // what the breaks took out
    };
    for (const Case& c : {Case{"ja", "ライフは30分ごとに1つ回復します。次のレベルへ！", 150, ""},
                          Case{"zh", "观看视频，清除槽位里的三块方块并继续游戏。", 130, ""},
                          Case{"de", "Datenschutzerklärungsbestimmungen", 160, ""},
                          Case{"en", "A rather long label that wraps onto lines", 160, " "}}) {
        SCOPED_TRACE(c.text);
        const auto lines = fonts.WrapLines("regular", 30, c.text, c.width, c.language);
        // A text that fits on one line would pass the checks below without any break being tested.
        ASSERT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            // Measured with the same style, size and language as the wrapping, since the language
            // can change which font is picked and so the width.
            EXPECT_LE(fonts.Measure("regular", 30, line, c.language), c.width) << line;
            EXPECT_FALSE(line.empty());
            // A search with rfind from position 0 can match only at the start, so a result of 0
            // means the line begins with that mark.
            for (const char* closing : {"。", "、", "，", "！"})
                EXPECT_NE(line.rfind(closing, 0), 0u) << "a line starts with " << closing << ": " << line;
            // The joiner goes between lines and not before the first. It is a space for English,
            // where a break replaces one, and empty for the others, so a hyphen added inside the
            // German word would make the final comparison fail.
            joined += (joined.empty() ? "" : c.joiner) + line;
        }
        EXPECT_EQ(joined, c.text) << "nothing is lost or reordered";
    }
}
