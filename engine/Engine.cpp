// The engine object and its frame loop.
//
// Sections:
//   1. construction and shutdown, the canvas and the roots
//   2. Init: SDL, the render backend, the clipboard, the audio
//   3. the frame: Step, Advance, the destroy sweep, forgetting a node
//   4. holding an owner's tweens and tasks
//   5. drawing: the frame, output to canvas, screenshots, text boxes
//   6. SDL events: PumpEvents (window, keys, text, wheel, mouse, fingers)
//   7. pause notices
//   8. the windowed loop: frame-rate cap, rests, RunWindowed
#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/Backends.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Letterbox.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Only the parts that need no SDL are built here; the render backend, canvas and audio wait for
// Init. Input gets a callback to Roots() instead of a list, because the active scene changes over
// time and m_persistent is not made until the body below. The pool comes last since it needs both
// the resources and its home node.
Engine::Engine(EngineOptions options)
    : m_options(std::move(options)),
      m_tasks(std::make_unique<TaskScheduler>()),
      m_tweens(std::make_unique<TweenManager>()),
      m_resources(std::make_unique<Resources>()),
      m_scenes(std::make_unique<SceneManager>()),
      m_input(std::make_unique<Input>([this] { return Roots(); })),
      m_mainThread(std::make_unique<MainThreadQueue>()),
      m_localization(std::make_unique<Localization>()) {
    m_resources->SetRoots(m_options.assetRoots);
    m_persistent = std::make_unique<Node>("DontDestroyOnLoad");
    // CanvasSize() reads nothing but the options, so it already works here, before a render
    // backend exists.
    m_persistent->size = CanvasSize();
    m_persistent->MakeLiveRoot(this);
    // Pooled objects live under the persistent root, outside the scene tree, and their home is
    // inactive.
    Node& poolHome = m_persistent->CreateChild("ObjectPool");
    poolHome.SetActive(false);
    m_pool = std::make_unique<ObjectPool>(*m_resources, poolHome);
    if (m_options.seed) Random::Seed(*m_options.seed);
    if (m_options.now) m_wall.Set(*m_options.now);
}

// The order matters. Nodes go first, while the tasks and the input still exist, because ForgetNode
// uses both without a null check. The canvas holds a reference to the backend, so it goes before
// it, and the backend and audio go before SDL itself is shut down.
Engine::~Engine() {
    m_scenes->UnloadAll();
    m_persistent.reset();
    m_tasks->StopAll();
    m_canvas.reset();
    m_backend.reset();
    m_audio.reset();
    if (m_sdl) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

// The width is fixed and the height follows the screen's proportions: a 540 by 960 screen gives a
// height of 960/540, about 1.78 times the width. The lower bound of 1 keeps a zero screen width
// from dividing by zero.
Vec2 Engine::CanvasSize() const {
    float h = kCanvasWidth * float(m_options.screenHeight) / float(std::max(1, m_options.screenWidth));
    return {kCanvasWidth, h};
}

Node* Engine::SceneRoot() {
    return m_scenes->ActiveRoot();
}

// The list is built anew on each call, so it follows scene changes. With no active scene it holds
// just the persistent root, which spares callers a null check. The pointers do not own the nodes.
std::vector<Node*> Engine::Roots() {
    std::vector<Node*> roots;
    if (Node* scene = m_scenes->ActiveRoot()) roots.push_back(scene);
    roots.push_back(m_persistent.get());
    return roots;
}

// A failure of SDL or of the render backend ends Init with false and fills error if one was given.
// Missing fonts or sound only log a warning, and the engine goes on without them.
bool Engine::Init(std::string* error) {
    if (m_options.headless) {
        // The last argument, 0, keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER | (m_options.headless ? 0 : SDL_INIT_VIDEO);
    if (SDL_Init(flags) != 0) {
        if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    // Set before the later steps, so the destructor also shuts SDL down when the backend cannot be
    // opened.
    m_sdl = true;
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) Log::Warning(std::string("fonts unavailable: ") + TTF_GetError());

    std::string note;
    BackendRequest request;
    request.headless = m_options.headless;
    // A window may have other proportions than the screen size the canvas is derived from;
    // OutputToCanvas makes up for the difference.
    request.width = m_options.headless ? m_options.screenWidth : m_options.windowWidth;
    request.height = m_options.headless ? m_options.screenHeight : m_options.windowHeight;
    request.title = m_options.title;
    if (!m_options.headless) request.renderer = RendererFromEnvironment();
    m_backend = CreateBackend(request, &note);
    if (!m_backend) {
        if (error) *error = "no window could be opened: " + note;
        return false;
    }
    if (!m_options.headless)
        m_input->SetClipboardBackend(
            [] {
                std::string text;
                if (char* c = SDL_GetClipboardText()) {
                    text = c;
                    SDL_free(c);
                }
                return text;
            },
            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    m_localization->Load(*m_resources, Localization::SystemLanguage());
    m_canvas = std::make_unique<CanvasRenderer>(*m_backend, *m_resources, *m_localization);

    std::unique_ptr<AudioBackend> audio;
    if (m_options.audio && !m_options.headless) {
        audio = CreateMixerBackend(&note);
        if (!audio) Log::Warning("sound is off: " + note);
    }
    // Audio is created even with a null backend, so after a successful Init the object exists
    // whether or not there is sound.
    m_audio = std::make_unique<Audio>(*m_resources, std::move(audio));
    return true;
}

// One frame: results from other threads, clocks, input, nodes, tasks, tweens, then destruction,
// scene change and drawing. Nodes, tasks and tweens thus all see the same delta, and the picture
// shows the state after all of them have run.
void Engine::Step(double realDelta) {
    if (m_options.headless) {
        // Work on other threads finishes in zero virtual time.
        if (m_mainThread->JobsInFlight() > 0 && !m_mainThread->WaitForJobs(std::chrono::seconds(30)))
            Log::Warning("a background job is still running after 30 s; the frame goes on without it");
    }
    m_mainThread->Drain();
    m_clock.Advance(realDelta);
    // A virtual wall clock moves by the delta the frame clock accepted, not by realDelta, so the
    // two stay in step.
    if (m_wall.IsVirtual()) m_wall.Advance(m_clock.UnscaledDeltaTime());
    m_input->BeginFrame();
    for (Node* root : Roots()) root->UpdateTree(m_clock.DeltaTime());
    m_tasks->Update(m_clock);
    m_tweens->Update(m_clock.DeltaTime(), m_clock.UnscaledDeltaTime());
    // The flag is cleared before the walk, so a sweep requested while nodes are being destroyed is
    // kept for the next step.
    if (m_sweep) {
        m_sweep = false;
        for (Node* root : Roots()) SweepDestroyed(*root);
    }
    // Scene changes wait until the walks over the roots are over, so no tree is replaced while it
    // is being updated or swept.
    m_scenes->ApplyPending(*this);
    ++m_counts.steps;
    m_drewLastStep = false;
    if (!m_options.headless) DrawFrame();
}

// Runs whole frames until the time is covered, so it can overshoot: 0.05 s in frames of 0.02 s
// takes three steps. The small allowance absorbs rounding; without it, five such steps summing to
// a hair under 0.1 s would be followed by a sixth. It relies on fixedFrame being positive.
void Engine::Advance(double seconds) {
    double end = m_clock.UnscaledTime() + seconds - 1e-9;
    while (m_clock.UnscaledTime() < end && !m_quit) Step(m_options.fixedFrame);
}

void Engine::SweepDestroyed(Node& node) {
    // The index moves on only when the child stays. If B is detached from A, B, C, then C slides
    // into B's place and is looked at next. A detached child's own subtree goes with it and needs
    // no walk.
    for (std::size_t i = 0; i < node.ChildCount();) {
        Node& c = node.Child(i);
        if (c.IsPendingDestroy()) {
            c.Detach();  // the owner dies here
        } else {
            SweepDestroyed(c);
            ++i;
        }
    }
}

// Drops whatever the tasks, tweens, input and pool keep under this node's address, so none of them
// reaches for it once it is gone.
void Engine::ForgetNode(Node* node) {
    m_tasks->StopOwner(node);
    if (m_tweens) m_tweens->Kill(node);
    m_input->Forget(node);
    if (m_pool) m_pool->Forget(node);
}

// Tasks and tweens are held together; pausing just one would let half of an owner's work run on.
// The owner serves purely as an address to match.
void Engine::PauseOwner(const void* owner) {
    m_tasks->PauseOwner(owner);
    m_tweens->PauseOwner(owner);
}

void Engine::ResumeOwner(const void* owner) {
    m_tasks->ResumeOwner(owner);
    m_tweens->ResumeOwner(owner);
}

void Engine::DrawFrame() {
    if (!m_canvas) return;
    // Draw tells whether it really drew, and Resting() relies on that answer to decide if the loop
    // may sleep.
    m_drewLastStep = m_canvas->Draw(Roots(), CanvasSize(), Color{0.08f, 0.1f, 0.16f, 1});
    if (m_drewLastStep) ++m_counts.drawn;
}

// Expects pixels of the render output, not window units; the callers scale first.
Vec2 Engine::OutputToCanvas(Vec2 px) const {
    Vec2 out = m_backend ? Vec2{float(m_backend->Width()), float(m_backend->Height())} : ScreenSize();
    return Letterbox::Fit(CanvasSize(), out).ToCanvas(px, CanvasSize());
}

// Draws through a temporary software backend at the configured screen size, so the image does not
// depend on the window's size, and the live canvas and the drawn-frame count stay untouched.
bool Engine::Screenshot(const std::filesystem::path& file, std::string* error) {
    std::string note;
    auto backend = CreateSoftwareBackend(m_options.screenWidth, m_options.screenHeight, &note);
    if (!backend) {
        if (error) *error = "no offscreen surface: " + note;
        return false;
    }
    CanvasRenderer canvas(*backend, *m_resources, *m_localization);
    canvas.Draw(Roots(), CanvasSize(), Color{0.08f, 0.1f, 0.16f, 1});
    if (!backend->SavePng(file)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<Rect> Engine::TextBox(const Node& node) {
    if (!node.GetText()) return std::nullopt;
    std::string note;
    // One pixel is enough, since the text is measured and never drawn.
    auto backend = CreateSoftwareBackend(1, 1, &note);
    if (!backend) return std::nullopt;
    CanvasRenderer canvas(*backend, *m_resources, *m_localization);
    return canvas.TextBox(*node.GetText(), node.LocalRect());
}

void Engine::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                NotifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                NotifyPause(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_input->CancelPointer();
                // The window's pixels were lost or its size changed: the next frame is drawn
                // in full, at the new size.
                if ((e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                    m_canvas)
                    m_canvas->Invalidate();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) NotifyPause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) NotifyPause(false);
                break;
            case SDL_KEYDOWN: {
                KeyPress k;
                k.key = int(e.key.keysym.sym);
                // The GUI key counts as Ctrl, so Command shortcuts work on a Mac.
                k.ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                m_input->KeyDown(k);  // an Escape no field takes is the back key
                break;
            }
            case SDL_TEXTINPUT:
                m_input->TextInput(e.text.text);
                break;
            case SDL_MOUSEWHEEL: {
                float dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                m_input->Wheel(dy);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Touches arrive as finger events below; SDL's mouse copies of them are dropped.
                if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                // Mouse positions come in window units, while the backend counts pixels: on a
                // window 540 wide with 1080 pixels across, x = 270 becomes 540. The sizes start at
                // 1 so that an unknown window does not divide by zero.
                int ww = 1, wh = 1;
                if (SDL_Window* w = SDL_GetWindowFromID(e.type == SDL_MOUSEMOTION ? e.motion.windowID
                                                                                  : e.button.windowID))
                    SDL_GetWindowSize(w, &ww, &wh);
                float bw = m_backend ? float(m_backend->Width()) : float(ww);
                float bh = m_backend ? float(m_backend->Height()) : float(wh);
                Vec2 px{x * bw / float(ww), y * bh / float(wh)};
                Vec2 world = OutputToCanvas(px);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    m_input->PointerDown(world);
                else if (e.type == SDL_MOUSEBUTTONUP)
                    m_input->PointerUp(world);
                else
                    m_input->PointerMove(world);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Each finger is its own pointer (odd ids; the mouse is 0): the first finger down
                // is the one that counts, a second finger meanwhile is ignored.
                const Input::PointerId id =
                    static_cast<Input::PointerId>(static_cast<std::uint64_t>(e.tfinger.fingerId) * 2u + 1u);
                // SDL gives finger positions as fractions of the window, so 0.5 on an output 1080
                // wide is pixel 540.
                Vec2 px{e.tfinger.x * float(m_backend->Width()), e.tfinger.y * float(m_backend->Height())};
                Vec2 world = OutputToCanvas(px);
                // A finger down while the screen holds no other finger: a held pointer whose
                // release was lost is let go first.
                if (e.type == SDL_FINGERDOWN && m_input->IsPointerDown() &&
                    SDL_GetNumTouchFingers(e.tfinger.touchId) <= 1)
                    m_input->CancelPointer();
                if (e.type == SDL_FINGERDOWN)
                    m_input->PointerDown(world, id);
                else if (e.type == SDL_FINGERUP)
                    m_input->PointerUp(world, id);
                else
                    m_input->PointerMove(world, id);
                break;
            }
            default:
                break;
        }
    }
}

void Engine::NotifyPause(bool paused) {
    // Being minimised and sent to the background can both report a pause; listeners hear of it
    // once.
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused) m_input->CancelPointer();
    for (std::size_t i = 0; i < m_pauseListeners.size(); ++i) m_pauseListeners[i](paused);
}

// The lower of the target and the first display's refresh rate: a target of 60 gives 50 on a 50 Hz
// display and stays 60 at 144 Hz. A rate reported as 0 is unknown and leaves the target alone.
double Engine::FrameRateCap() const {
    int fps = std::max(1, m_options.targetFrameRate);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        fps = std::min(fps, mode.refresh_rate);
    return double(fps);
}

// Nothing moves: the last frame drew nothing new, no tween runs and no task waits for
// the next frame.
bool Engine::Resting() const {
    // Timed waits do not prevent a rest, because RunWindowed cuts its sleep short for them.
    return !m_drewLastStep && m_tweens->Count() == 0 && !m_tasks->HasFrameWaits();
}

int Engine::RunWindowed() {
    // A rest ends before the clock's largest step, so timers keep real time.
    constexpr double kLongestRest = 0.09;
    const double freq = double(SDL_GetPerformanceFrequency());
    auto since = [&](Uint64 from) { return double(SDL_GetPerformanceCounter() - from) / freq; };
    // Fractions of a millisecond are dropped, and a frame that overran its period gives a negative
    // value, which must not reach the unsigned cast.
    auto sleep = [](double seconds) {
        if (seconds >= 0.001) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
    };
    // Worked out once, so a changed target rate takes effect at the next RunWindowed call.
    const double period = 1.0 / FrameRateCap();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!m_quit) {
        const Uint64 start = SDL_GetPerformanceCounter();
        PumpEvents();
        Step(double(start - last) / freq);
        last = start;
        sleep(period - since(start));
        if (m_quit || !Resting()) continue;
        // Resting: wait for an event or the next timer, then let the clocks catch up
        // before the event is handled, so what it starts begins from its first frame.
        const double rest = std::min(kLongestRest, m_tasks->SecondsToNextTimedWait(m_clock)) - since(start);
        // With a timer due in 0.05 s and 0.017 s already spent since the frame began, the wait is
        // 33 ms.
        if (rest >= 0.001) {
            ++m_counts.rests;
            // The null argument leaves the event in the queue for PumpEvents on the next turn.
            SDL_WaitEventTimeout(nullptr, int(rest * 1000.0));
        }
        const Uint64 woke = SDL_GetPerformanceCounter();
        Step(double(woke - last) / freq);
        // Moving last forward keeps the next step from counting the rest a second time.
        last = woke;
    }
    return 0;
}

}  // namespace engine
