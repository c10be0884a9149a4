/*
 * Pushes synthetic events onto SDL's queue and checks what the engine's input reports for them. A
 * test sends its events first and then runs frames, each of which pumps the queue, feeds the input
 * and steps the engine. The fixture creates the engine and the main camera before the window,
 * whose constructor then gives that camera its pixel size.
 */
#include "platform/backends/DesktopWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/backends/SpriteArt.h"
#include "platform/backends/testing/WindowTest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"

namespace backends {
namespace {

using engine::Input;
using engine::TouchPhase;

// A real window on the test command's display; skipped without one.
class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLIMVALE_NEEDS_DISPLAY();
        _engine.emplace();
        engine::GameObject& object = engine::GameObject::Create("Camera");
        object.SetTag(std::string(engine::Camera::MainCameraTag));
        object.transform().SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
        camera = &object.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(4.0f);
        // Static, so it is parsed once and outlives the window built from it in each test.
        static const SpriteArtTable art =
            SpriteArtTable::FromAsset(nlohmann::json::parse(R"({"sprites": []})"), "Sprite Art");
        // The display's pointer away from the window, so only the test's events move the finger.
        SDL_WarpMouseGlobal(0, 0);
        // The last two options turn vsync off and the software renderer on.
        window.emplace(DesktopWindow::Options{"Window test", 200, 400, false, true}, art);
    }

    // Takes window points from the top-left corner, as SDL does. SDL_PushEvent returns 1 only when
    // the event was really queued; 0 means a filter dropped it.
    void Send(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        const Uint32 id = SDL_GetWindowID(&window->window());
        if (type == SDL_MOUSEMOTION)
            event.motion = {type, SDL_GetTicks(), id, 0, SDL_BUTTON_LMASK, x, y, 0, 0};
        else
            event.button = {type, SDL_GetTicks(), id, 0, SDL_BUTTON_LEFT,
                            static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0, x, y};
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // One frame: the window's events, its input, the engine's step; the touch the frame saw.
    std::vector<engine::Touch> Frame() {
        EXPECT_TRUE(window->PumpEvents());
        window->FeedInput();
        _engine->Step(1.0f / 60.0f);
        std::vector<engine::Touch> touches;
        for (int i = 0; i < Input::touchCount(); ++i)
            touches.push_back(Input::GetTouch(i));
        return touches;
    }

    // The window is declared last and so destroyed first, while the engine and its camera still
    // exist.
    std::optional<engine::Engine> _engine;
    engine::Camera* camera = nullptr;
    std::optional<DesktopWindow> window;
};

TEST_F(DesktopWindowTest, TheLeftButtonIsOneFingerInPixelsFromTheBottomLeft) {
    Send(SDL_MOUSEBUTTONDOWN, 50, 100);
    Send(SDL_MOUSEMOTION, 60, 110);
    Send(SDL_MOUSEMOTION, 70, 120);  // two moves in one frame make one
    Send(SDL_MOUSEBUTTONUP, 70, 120);
    struct Seen {
        TouchPhase phase;
        float x;
        float y;
    };
    // Four events take three frames, because the two moves merge. The window is 400 high, so y =
    // 100 from the top reads as 300 and y = 120 as 280.
    const std::vector<Seen> expected{{TouchPhase::Began, 50, 300},
                                     {TouchPhase::Moved, 70, 280},
                                     {TouchPhase::Ended, 70, 280}};
    for (const Seen& seen : expected) {
        const auto touches = Frame();
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_EQ(touches[0].phase, seen.phase);
        EXPECT_EQ(touches[0].position, engine::Vector2(seen.x, seen.y));
    }
    // The release cleared the finger and the queue is empty, so FeedInput feeds no touch; the
    // mouse position below stays at the last event's point.
    EXPECT_TRUE(Frame().empty()) << "a lifted finger is gone";
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(70.0f, 280.0f, 0.0f));

    // The camera knows the window's size, so a touch's screen point is the world point under it.
    EXPECT_EQ(camera->pixelWidth(), 200);
    EXPECT_EQ(engine::Screen::height(), 400);
    // An orthographic size of 4 shows 8 units over 400 pixels, or 50 pixels a unit. From the
    // centre (100, 200), x is (50 - 100) / 50 = -1 and y is (300 - 200) / 50 = 2.
    const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Vector3(50.0f, 300.0f, 10.0f));
    EXPECT_NEAR(world.x, -1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f, 1e-4f);
}

TEST_F(DesktopWindowTest, AHeldButtonStaysDownAndEscapeLeaves) {
    Send(SDL_MOUSEBUTTONDOWN, 10, 10);
    // This frame uses up the queued press, so the next one has only the held state to report.
    Frame();
    const auto held = Frame();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].phase, TouchPhase::Stationary);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(&window->window());
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    // Pumped directly, because Frame expects the window to stay open.
    EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
}  // namespace backends
