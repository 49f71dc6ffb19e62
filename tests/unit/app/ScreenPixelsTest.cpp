// The game's screens drawn by the software compositor look like SDL's own renderer drew
// them (up to filtering at edges), and a compositor that redraws only what changed from
// frame to frame ends on exactly the picture a full draw makes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly;

namespace {

constexpr engine::Color kClear{0.08f, 0.1f, 0.16f, 1};

// Four bytes per pixel in the order R, G, B, A, with no padding between rows. An empty rgba means
// that the picture could not be saved or loaded.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

// Goes through a PNG file because that is how a backend hands out its picture here, so both kinds
// of backend are read back by the same path.
Picture Read(engine::RenderBackend& backend, const std::filesystem::path& file) {
    Picture p;
    if (!backend.SavePng(file)) return p;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return p;
    // RGBA32 fixes the order of the bytes in memory whatever the machine's endianness, which
    // Compare relies on when it indexes the channels.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        // A surface row may be longer than w * 4 bytes, so rows are found by pitch and only their
        // visible part is copied.
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return p;
}

struct Difference {
    double mean = 0;      // largest channel difference, averaged over the pixels
    double far = 0;       // share of pixels more than 48 apart
    int pixelsApart = 0;  // pixels that differ at all
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    // The worst possible values, so that an unreadable or wrongly sized picture fails every check
    // made below: 255 is not under 2.0, 1 is not under 0.002 and -1 is not 0. The empty test is
    // needed because two failed reads would agree on a size of 0 x 0.
    if (a.w != b.w || a.h != b.h || a.rgba.empty()) return {255, 1, -1};
    const std::size_t n = std::size_t(a.w) * std::size_t(a.h);
    double sum = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int m = 0;
        // Only the colour channels count; alpha is ignored. A pixel whose channels differ by 10,
        // 60 and 3 has m = 60: it adds 60 to the sum and one to both counts.
        for (int c = 0; c < 3; ++c)
            m = std::max(m, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
        sum += m;
        far += m > 48;
        d.pixelsApart += m > 0;
    }
    d.mean = sum / double(n);
    d.far = double(far) / double(n);
    return d;
}

class ScreenPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("tessly-pixels-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "data");
        CommandLine c;
        c.headless = true;
        c.dataDir = m_dir / "data";
        c.seed = 7;
        m_game = std::make_unique<Game>(c);
        std::string error;
        ASSERT_TRUE(m_game->Init(&error)) << error;
        m_game->GetEngine().Step(0);
        // The default of false makes a reply without "ok" count as a failure too.
        ASSERT_TRUE(Run("wait 4").value("ok", false));
    }
    void TearDown() override {
        // The game's data folder lies inside m_dir, so the game has to end before the folder is
        // removed.
        m_game.reset();
        std::filesystem::remove_all(m_dir);
    }
    nlohmann::json Run(const std::string& command) { return m_game->Driver().Execute(command); }

    // The current frame drawn afresh by a new backend.
    Picture Fresh(std::unique_ptr<engine::RenderBackend> backend, const std::string& name) {
        // Backend and canvas live only for this call, so nothing is carried over from an earlier
        // frame. The engine is not stepped, so two calls in a row draw the same moment and can be
        // compared.
        engine::Engine& e = m_game->GetEngine();
        engine::CanvasRenderer canvas(*backend, e.Res(), e.Loc());
        canvas.Draw(e.Roots(), e.CanvasSize(), kClear);
        return Read(*backend, m_dir / (name + ".png"));
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Game> m_game;
};

TEST_F(ScreenPixels, CompositorDrawsTheScreensAsSdlsRendererDoes) {
    // The order matters, since the entries run in one game: the settings popup opens over the
    // level as the first entry left it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> screens = {
        {"level with tiles in the holder",
         {"start-level 9", "wait 3", "tap 33", "wait 0.7", "tap 37", "wait 0.7"}},
        {"settings popup over the level", {"button OnButtonSetting", "wait 0.6"}},
        {"the busiest level", {"start-level 500", "wait 3"}},
    };
    for (const auto& [name, commands] : screens) {
        for (const auto& c : commands) ASSERT_FALSE(Run(c).contains("error")) << c;
        // At the canvas's size, and in a window half its size (where the compositor keeps
        // the pictures it loads at half size).
        for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
            std::string error;
            Picture ours = Fresh(engine::CreateSoftwareBackend(w, h, &error), "ours");
            Picture sdl = Fresh(engine::CreateSdlSoftwareBackend(w, h, &error), "sdl");
            // The limit on far pixels scales with the window: 0.002 allows at most 4147 of the
            // 2,073,600 pixels at 1080 x 1920, and 1036 of the 518,400 at 540 x 960.
            Difference d = Compare(ours, sdl);
            EXPECT_LT(d.mean, 2.0) << name << " at " << w << " x " << h;
            EXPECT_LT(d.far, 0.002) << name << " at " << w << " x " << h;
        }
    }
}

TEST_F(ScreenPixels, RedrawingOnlyWhatChangedEndsOnTheFullPicture) {
    engine::Engine& e = m_game->GetEngine();
    std::string error;
    // Unlike in Fresh, this backend and its canvas last for the whole test, so each draw can build
    // on the picture before it.
    auto kept = engine::CreateSoftwareBackend(540, 960, &error);
    engine::CanvasRenderer canvas(*kept, e.Res(), e.Loc());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Every step is followed by a draw, so the kept picture passes through each frame of a
            // movement and anything left behind by an earlier one would stay visible.
            e.Step(e.Options().fixedFrame);
            canvas.Draw(e.Roots(), e.CanvasSize(), kClear);
        }
    };
    ASSERT_TRUE(Run("start-level 9").value("ok", false));
    frames(180);  // dealt and settled
    // Draw tells whether it had anything to draw. There is no step since the last draw, so the
    // answer must be false.
    EXPECT_FALSE(canvas.Draw(e.Roots(), e.CanvasSize(), kClear)) << "an unchanged frame is drawn again";

    // Tiles fly to the holder, a popup scales in over the board and closes again.
    const std::vector<std::pair<std::string, int>> steps = {{"tap 33", 6},  {"tap 37", 40},
                                                            {"tap 41", 12}, {"button OnButtonSetting", 10},
                                                            {"", 30},       {"button OnButtonClosePopUp", 8},
                                                            {"", 40}};
    for (const auto& [command, n] : steps) {
        // An empty command gives no input and only lets the previous change run on for more frames
        // before the next comparison.
        if (!command.empty()) {
            ASSERT_FALSE(Run(command).contains("error")) << command;
        }
        frames(n);
        Picture incremental = Read(*kept, m_dir / "kept.png");
        Picture full = Fresh(engine::CreateSoftwareBackend(540, 960, &error), "full");
        // No tolerance here: both pictures come from the same kind of backend at the same size, so
        // they must agree in every pixel.
        EXPECT_EQ(Compare(incremental, full).pixelsApart, 0)
            << "after " << command << " and " << n << " frames";
    }
}

}  // namespace
