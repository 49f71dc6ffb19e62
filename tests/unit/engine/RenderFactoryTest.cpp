// The render backend factory: what it picks for each request, and that it says why when
// it falls back. Windows open on SDL's dummy video driver, where the only renderer is
// SDL's software one, so an automatic choice must refuse it for the compositor.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Backends.h"

namespace engine {
namespace {

// The fixture swaps in a log sink that keeps each message, so a test can check both the backend it
// got and the reasons logged on the way. Tests that open a window go through Window, which builds
// a request of 60 by 100 and calls CreateBackend, and then DrawOneFrame, so a choice passes only
// once it has drawn. The sink captures the fixture itself, which is why TearDown puts the previous
// one back before the fixture is destroyed.
class RenderFactory : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_previous = Log::SetSink([this](LogLevel, std::string_view m) { m_log.emplace_back(m); });
    }
    void TearDown() override {
        Log::SetSink(m_previous);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Matches a part within a single message, so a text spread over two messages is not found.
    bool Logged(std::string_view part) const {
        for (const std::string& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<RenderBackend> Window(RendererChoice choice, bool skipGpuWithoutDevice = false) {
        BackendRequest request;
        request.width = 60;
        request.height = 100;
        request.renderer = choice;
        request.skipGpuWithoutDevice = skipGpuWithoutDevice;
        std::string error;
        auto backend = CreateBackend(request, &error);
        // An ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded here and callers check for null themselves before they dereference the result.
        EXPECT_NE(backend, nullptr) << error;
        return backend;
    }
    // One frame drawn and shown, so the chosen backend is known to work.
    static void DrawOneFrame(RenderBackend& backend) {
        backend.BeginFrame(Color{0, 0, 0, 1});
        const Vertex v[3] = {{{0, 0}, {0, 0}, Color::White()},
                             {{50, 0}, {0, 0}, Color::White()},
                             {{0, 50}, {0, 0}, Color::White()}};
        const int i[3] = {0, 1, 2};
        // Three vertices and one index triple make one triangle, and this one call is what the
        // count of 1 after EndFrame stands for.
        backend.DrawTriangles(0, v, 3, i, 3);
        backend.EndFrame();
        EXPECT_EQ(backend.DrawCallsLastFrame(), 1);
    }

    std::vector<std::string> m_log;
    Log::Sink m_previous;
};

TEST_F(RenderFactory, ParsesTheRendererNames) {
    EXPECT_EQ(ParseRendererChoice(""), RendererChoice::Automatic);
    EXPECT_EQ(ParseRendererChoice("gpu"), RendererChoice::Gpu);
    EXPECT_EQ(ParseRendererChoice("software"), RendererChoice::Software);
    // Matching is case-sensitive, and an unknown name yields nullopt rather than Automatic, which
    // keeps it distinct from the empty name.
    EXPECT_EQ(ParseRendererChoice("GPU"), std::nullopt);
    EXPECT_EQ(ParseRendererChoice("vulkan"), std::nullopt);
}

TEST_F(RenderFactory, AnUnknownRendererInTheEnvironmentIsLoggedAndIgnored) {
    setenv("TESSLY_RENDERER", "vulkan", 1);
    EXPECT_EQ(RendererFromEnvironment(), RendererChoice::Automatic);
    EXPECT_TRUE(Logged("TESSLY_RENDERER=vulkan"));
    setenv("TESSLY_RENDERER", "software", 1);
    EXPECT_EQ(RendererFromEnvironment(), RendererChoice::Software);
    // Removing the variable tests the unset case and also keeps the value from leaking into later
    // tests of the same process.
    unsetenv("TESSLY_RENDERER");
    EXPECT_EQ(RendererFromEnvironment(), RendererChoice::Automatic);
}

TEST_F(RenderFactory, HeadlessCounts) {
    BackendRequest request;
    request.headless = true;
    request.width = 1080;
    request.height = 1920;
    auto backend = CreateBackend(request, nullptr);
    ASSERT_NE(backend, nullptr);
    // Compares characters, where EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(backend->Name(), "counting");
    EXPECT_EQ(backend->Width(), 1080);
}

TEST_F(RenderFactory, AutomaticRefusesACpuRendererForTheCompositorAndSaysWhy) {
    auto backend = Window(RendererChoice::Automatic);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(Logged("the GPU renderer is refused: no accelerated renderer"));
    EXPECT_TRUE(Logged("drawing with the software compositor"));
    DrawOneFrame(*backend);
    EXPECT_EQ(backend->Width(), 60);
}

TEST_F(RenderFactory, AutomaticOpensNoRendererWhereOpenGlCanOnlyBeSoftware) {
    const char* before = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    // Copied because setting the variable may invalidate the pointer; after that, before is only
    // tested for null.
    const std::string kept = before ? before : "";
    SDL_setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    auto backend = Window(RendererChoice::Automatic, true);
    // Restored ahead of the checks, since a failing ASSERT leaves the test at once and would skip
    // any clean-up below it.
    if (before) {
        SDL_setenv("LIBGL_ALWAYS_SOFTWARE", kept.c_str(), 1);
    } else {
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(Logged("no GPU renderer is tried: LIBGL_ALWAYS_SOFTWARE is set"));
    // The colon matters: the expected "no GPU renderer is tried: " holds the word renderer but not
    // "renderer: ", so it cannot trip this check.
    EXPECT_FALSE(Logged("renderer: "));
    EXPECT_TRUE(Logged("drawing with the software compositor"));
    DrawOneFrame(*backend);
}

TEST_F(RenderFactory, ForcedSoftwareOpensNoRenderer) {
    auto backend = Window(RendererChoice::Software);
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(Logged("renderer: "));
    EXPECT_FALSE(Logged("refused"));
    EXPECT_TRUE(Logged("drawing with the software compositor"));
    DrawOneFrame(*backend);
}

TEST_F(RenderFactory, ForcedGpuKeepsSdlsRendererEvenInSoftware) {
    auto backend = Window(RendererChoice::Gpu);
    ASSERT_NE(backend, nullptr);
    // The automatic choice logs this same reason as a refusal; here the renderer is kept, which
    // the missing "compositor" message confirms.
    EXPECT_TRUE(Logged("no accelerated renderer"));
    EXPECT_TRUE(Logged("renderer: software, software"));
    EXPECT_FALSE(Logged("compositor"));
    DrawOneFrame(*backend);
}

}  // namespace
}  // namespace engine
