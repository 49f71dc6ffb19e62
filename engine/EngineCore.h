// The engine object: owns the clocks, tasks, tweens, scenes, resources, input,
// rendering and audio, and runs frames — windowed in real time, or headless on a
// virtual clock as fast as the CPU allows. One object, handed to whoever needs it.
//
// This header declares the object alone; the subsystems its accessors return are only
// named here. A file includes the headers of the subsystems it uses:
//   Clock(), Wall()      engine/core/Time.h (included here)
//   Tasks()              engine/task/TaskScheduler.h
//   Tweens()             engine/tween/TweenManager.h, or engine/scene/NodeTweens.h
//   Res()                engine/resource/Resources.h
//   Scenes()             engine/scene/SceneManager.h
//   GetInput()           engine/input/Input.h
//   Pool()               engine/resource/ObjectPool.h
//   Loc()                engine/resource/Localization.h
//   MainThread()         engine/core/MainThreadQueue.h
//   GetAudio()           engine/audio/Audio.h
//   roots, nodes         engine/scene/Node.h
// engine/Engine.h includes all of them; engine/EngineFwd.h only names the object.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

// The subsystems, each in its own header (include the ones a file uses).
class Audio;
class CanvasRenderer;
class Input;
class Localization;
class MainThreadQueue;
class Node;
class ObjectPool;
class RenderBackend;
class Resources;
class SceneManager;
class TaskScheduler;
class TweenManager;

struct EngineOptions {
    bool headless = false;
    int screenWidth = 1080;  // the logical screen the game sees (portrait)
    int screenHeight = 1920;
    int windowWidth = 540;  // the window that shows it, scaled and letterboxed
    int windowHeight = 960;
    std::vector<std::filesystem::path> assetRoots;  // searched in order
    std::filesystem::path dataDir;                  // the player's data folder
    std::optional<std::uint64_t> seed;
    std::optional<WallClock::TimePoint> now;
    std::string title = "Tessly";
    bool audio = true;
    double fixedFrame = 1.0 / 60.0;  // headless frame length
    int targetFrameRate = 60;        // windowed: frames a second at most (the display may cap lower)
};

class Engine {
  public:
    static constexpr float kCanvasWidth = 1080.0f;

    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the window (or the headless surface) and the audio device. Falls back and
    // says so: no window → error; no audio → null audio.
    bool Init(std::string* error);

    // One frame of `realDelta` seconds: main-thread actions, clocks, behaviours, tasks,
    // tweens, destruction, scene changes, drawing.
    void Step(double realDelta);
    // Headless: frames of fixedFrame until `seconds` of virtual time have passed.
    void Advance(double seconds);
    // Windowed: runs until quit; returns the exit code. Frames come no faster than the
    // display's refresh or the target frame rate; while nothing moves, nothing is drawn
    // and the loop sleeps until an event or the next timer.
    int RunWindowed();
    void SetTargetFrameRate(int framesPerSecond) { m_options.targetFrameRate = framesPerSecond; }
    // What the windowed loop did, for tests: frames run, frames drawn, rests taken.
    struct LoopCounts {
        std::uint64_t steps = 0, drawn = 0, rests = 0;
    };
    const LoopCounts& Counts() const { return m_counts; }
    void RequestQuit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

    const EngineOptions& Options() const { return m_options; }
    bool IsHeadless() const { return m_options.headless; }
    FrameClock& Clock() { return m_clock; }
    WallClock& Wall() { return m_wall; }
    TaskScheduler& Tasks() { return *m_tasks; }
    TweenManager& Tweens() { return *m_tweens; }
    Resources& Res() { return *m_resources; }
    SceneManager& Scenes() { return *m_scenes; }
    Input& GetInput() { return *m_input; }
    ObjectPool& Pool() { return *m_pool; }
    MainThreadQueue& MainThread() { return *m_mainThread; }
    Localization& Loc() { return *m_localization; }
    Audio& GetAudio() { return *m_audio; }
    RenderBackend* Renderer() { return m_backend.get(); }
    CanvasRenderer* Canvas() { return m_canvas.get(); }

    // Survives scene changes (persistent managers, the curtain, the loading overlay).
    Node& PersistentRoot() { return *m_persistent; }
    Node* SceneRoot();
    // Roots in draw order: the scene, then the persistent root.
    std::vector<Node*> Roots();

    Vec2 ScreenSize() const { return {float(m_options.screenWidth), float(m_options.screenHeight)}; }
    // The design canvas: 1080 wide, as tall as the screen's shape makes it.
    Vec2 CanvasSize() const;

    // Draws the current frame offscreen and writes it as PNG.
    bool Screenshot(const std::filesystem::path& file, std::string* error);
    // Where a node's text lands in the node's own space, as drawn (see CanvasRenderer::TextBox);
    // nothing when the node has no text or no offscreen surface can be made.
    std::optional<Rect> TextBox(const Node& node);
    // Hands the queued SDL events (window, pointer, keyboard, text, wheel) to the input.
    // A windowed run does it every frame; scripts and tests push events and call it.
    void PumpEvents();
    // Output pixel → canvas world (for window and touch input).
    Vec2 OutputToCanvas(Vec2 px) const;

    // The application went to the background (true) or came back (false): minimised
    // or restored window, or the platform's background events.
    void AddPauseListener(std::function<void(bool)> listener) {
        m_pauseListeners.push_back(std::move(listener));
    }
    void NotifyPause(bool paused);

    // Holds, and lets go, every running tween keyed to `owner` and every running task it
    // owns: a node's tweens, a behaviour's coroutines (see TweenManager::PauseOwner and
    // TaskScheduler::PauseOwner).
    void PauseOwner(const void* owner);
    void ResumeOwner(const void* owner);

    // Node bookkeeping.
    void RequestDestroySweep() { m_sweep = true; }
    void ForgetNode(Node* node);

  private:
    void SweepDestroyed(Node& node);
    void DrawFrame();
    double FrameRateCap() const;
    bool Resting() const;

    EngineOptions m_options;
    FrameClock m_clock;
    WallClock m_wall;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<MainThreadQueue> m_mainThread;
    std::unique_ptr<Localization> m_localization;
    std::unique_ptr<Node> m_persistent;
    std::unique_ptr<ObjectPool> m_pool;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<RenderBackend> m_backend;
    std::unique_ptr<CanvasRenderer> m_canvas;
    std::vector<std::function<void(bool)>> m_pauseListeners;
    bool m_paused = false;
    bool m_drewLastStep = false;
    LoopCounts m_counts;
    bool m_quit = false;
    bool m_sweep = false;
    bool m_sdl = false;
};

}  // namespace engine
