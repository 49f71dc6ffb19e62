// Shared set-up for the render tests: a software backend, a temporary asset root for
// pictures made at test time, and pixel read-back from the drawn frame.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace engine::testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class RenderFixture : public ::testing::Test {
  protected:
    static constexpr Color kClear{0, 0, 0, 1};

    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("tessly_render_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "Textures");
        m_resources.SetRoots({m_dir});
    }
    void TearDown() override {
        m_canvas.reset();
        m_backend.reset();
        if (m_frame) SDL_FreeSurface(m_frame);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A picture under Textures/<name>.png, painted pixel by pixel.
    void MakeTexture(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& paint) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = paint(x, y);
                auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                px[0] = Uint8(c.r), px[1] = Uint8(c.g), px[2] = Uint8(c.b), px[3] = Uint8(c.a);
            }
        ASSERT_EQ(IMG_SavePNG(s, (m_dir / "Textures" / (name + ".png")).string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    // Draws `root` (its size is the canvas) into an output of w × h and keeps the frame.
    void Render(Node& root, int w, int h) {
        if (!m_backend || m_backend->Width() != w || m_backend->Height() != h) {
            m_canvas.reset();
            std::string error;
            m_backend = CreateSoftwareBackend(w, h, &error);
            ASSERT_NE(m_backend, nullptr) << error;
            m_canvas = std::make_unique<CanvasRenderer>(*m_backend, m_resources, m_localization);
        }
        m_canvas->Draw({&root}, root.size, kClear);
        auto png = m_dir / "frame.png";
        ASSERT_TRUE(m_backend->SavePng(png));
        if (m_frame) SDL_FreeSurface(m_frame);
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        ASSERT_NE(loaded, nullptr);
        m_frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }

    Rgba Pixel(int x, int y) const {
        auto* px = static_cast<const Uint8*>(m_frame->pixels) + y * m_frame->pitch + x * 4;
        return {px[0], px[1], px[2], px[3]};
    }
    bool IsBackground(int x, int y) const {
        Rgba p = Pixel(x, y);
        return p.r < 8 && p.g < 8 && p.b < 8;
    }

    std::filesystem::path m_dir;
    Resources m_resources;
    Localization m_localization;
    std::unique_ptr<RenderBackend> m_backend;
    std::unique_ptr<CanvasRenderer> m_canvas;
    SDL_Surface* m_frame = nullptr;
};

// A root the size of the canvas and a child image of `size` at `pos` (canvas units, y up).
inline Node& AddBox(Node& parent, Vec2 pos, Vec2 size, Color color, const std::string& texture = "") {
    Node& n = parent.CreateChild("Box");
    n.position = pos;
    n.size = size;
    Image& img = n.AddImage();
    img.color = color;
    img.texture = texture;
    return n;
}

}  // namespace engine::testing
