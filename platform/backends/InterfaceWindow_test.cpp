// The interface in a real window: a canvas with a button, a toggle, a scroll list and a text
// field, driven by SDL's own mouse and key events as a player's hand would give them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/DesktopWindow.h"
#include "platform/backends/SpriteArt.h"
#include "platform/backends/testing/WindowTest.h"
#include "platform/text/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/testing/InterfaceScene.h"

namespace backends {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::testing::InterfaceScene;

constexpr Color Backdrop{0.16f, 0.18f, 0.26f, 1.0f};
constexpr Color ButtonColour{0.20f, 0.62f, 0.30f, 1.0f};
constexpr Color CheckColour{0.95f, 0.80f, 0.15f, 1.0f};
constexpr Color RowColours[] = {{0.30f, 0.45f, 0.80f, 1.0f}, {0.55f, 0.35f, 0.75f, 1.0f}};
constexpr Color FieldColour{0.92f, 0.92f, 0.95f, 1.0f};

// The window is 540 x 960 and the canvas 1080 x 1920: a canvas unit is half a pixel.
struct Pixel {
    int x;
    int y;  // from the top
};
// The canvas has its origin at the centre with y upwards, the window at the top left with y
// downwards. Canvas (200, 640) becomes x = 270 + 100 = 370 and y = 480 - 320 = 160.
Pixel ToWindow(Vector2 canvas) {
    return {static_cast<int>(270.0f + canvas.x * 0.5f), static_cast<int>(480.0f - canvas.y * 0.5f)};
}

// Compares each channel with a tolerance of 0.03, about 7 steps of 255, which absorbs the rounding
// of colours to bytes; alpha is ignored.
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

class InterfaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLIMVALE_NEEDS_DISPLAY();
        scene.emplace(Vector2(540.0f, 960.0f));
        static const SpriteArtTable art =
            SpriteArtTable::FromAsset(nlohmann::json::parse(R"({"sprites": []})"), "Sprite Art");
        // Moves the real pointer to the display's corner, to keep its own motion from mixing with
        // the events the test pushes.
        SDL_WarpMouseGlobal(0, 0);
        window.emplace(DesktopWindow::Options{"Interface test", 540, 960, false, true}, art);
        // Comes last because Build ends by running frames, which need the window.
        Build();
    }

    // The element must come with an Image, since the component is used without a check; Label
    // passes false as the last argument and adds a Text instead.
    GameObject& Coloured(std::string name, Vector2 at, Vector2 size, Color colour, GameObject* parent = nullptr) {
        GameObject& object = scene->Element(std::move(name), at, size, parent);
        object.GetComponent<engine::Image>()->SetColor(colour);
        return object;
    }
    engine::Text& Label(GameObject& parent, std::string text, float size) {
        GameObject& label = scene->Element("Label", {}, {10, 10}, &parent, false);
        auto& shown = label.AddComponent<engine::Text>();
        shown.SetFontSize(size);
        shown.SetColor(Color(0.05f, 0.05f, 0.08f, 1.0f));
        shown.SetText(std::move(text));
        return shown;
    }

    // Lays the controls out from top to bottom at canvas heights 640, 420, -120 and -680. The test
    // clicks and samples at these numbers, so moving a control means changing the test too.
    void Build() {
        Coloured("Backdrop", {}, {1080, 1920}, Backdrop);
        play = &Coloured("Play", {0, 640}, {520, 170}, ButtonColour).AddComponent<engine::Button>();
        play->onClick.Subscribe([this] { ++plays; });
        Label(play->gameObject(), "Play", 72);

        GameObject& toggleObject = Coloured("Music", {0, 420}, {140, 140}, FieldColour);
        music = &toggleObject.AddComponent<engine::Toggle>();
        // The check covers the middle of the toggle, which is where the test reads its colour once
        // the toggle is on.
        music->graphic = &Coloured("Check", {}, {90, 90}, CheckColour, &toggleObject);

        // Centred at -120 and 700 high, the list spans canvas heights -470 to 230; the mask is to
        // hide rows beyond that.
        GameObject& view = Coloured("List", {0, -120}, {820, 700}, Backdrop);
        view.AddComponent<engine::Mask>();
        list = &view.AddComponent<engine::ScrollRect>();
        GameObject& rows = scene->Element("Rows", {}, {820, 100}, &view, false);
        content = rows.GetComponent<engine::RectTransform>();
        // Anchored across the parent's top edge with the pivot at its own top, the content grows
        // downwards, and scrolling further down the list raises anchoredPosition.y.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 100});
        auto& column = rows.AddComponent<engine::VerticalLayoutGroup>();
        column.spacing = 20;
        column.padding = {20, 20, 20, 20};
        column.childControlWidth = true;
        column.childControlHeight = true;
        column.childForceExpandHeight = false;
        // The height follows the rows: 12 * 130, plus 11 gaps of 20, plus 40 of padding, is 1820.
        // That is 1120 more than the 700 in view, so the drag in the test has room to scroll.
        rows.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        for (int row = 0; row < 12; ++row) {
            GameObject& item = Coloured("Row " + std::to_string(row), {}, {10, 10}, RowColours[row % 2], &rows);
            item.AddComponent<engine::LayoutElement>().preferredSize = {-1, 130};
            // Each row is a button, so the drag starts on something that could be clicked.
            item.AddComponent<engine::Button>();
            Label(item, "Row " + std::to_string(row + 1), 56);
        }
        list->content = content;

        GameObject& fieldObject = Coloured("Name", {0, -680}, {700, 130}, FieldColour);
        field = &fieldObject.AddComponent<engine::InputField>();
        field->textComponent = &Label(fieldObject, "", 60);
        // Longer than anything the test types, so the limit does not cut the text.
        field->characterLimit = 8;
        field->onSubmit.Subscribe([this](const std::string& text) { submitted.push_back(text); });
        Frames(2);
    }

    // Keeps the order a frame needs: events, then input, then the engine's step. The assertion
    // leaves only this helper when the window closes; the calling test goes on.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(window->PumpEvents());
            window->FeedInput();
            scene->engine.Step(InterfaceScene::FrameSeconds);
        }
    }

    void Mouse(Uint32 type, Pixel at) {
        SDL_Event event{};
        event.type = type;
        const Uint32 id = SDL_GetWindowID(&window->window());
        if (type == SDL_MOUSEMOTION)
            event.motion = {type, SDL_GetTicks(), id, 0, SDL_BUTTON_LMASK, at.x, at.y, 0, 0};
        else
            event.button = {type, SDL_GetTicks(), id, 0, SDL_BUTTON_LEFT,
                            static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0,
                            at.x, at.y};
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // The window releases one touch phase per frame, so running frames after each event lets
        // the engine see it before the next is sent; the moves of a drag therefore do not merge.
        Frames(3);
    }
    void Click(Vector2 canvas) {
        Mouse(SDL_MOUSEBUTTONDOWN, ToWindow(canvas));
        Mouse(SDL_MOUSEBUTTONUP, ToWindow(canvas));
    }
    void Type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(&window->window());
        // The event is zeroed and one byte is held back, so the text stays terminated even when it
        // is cut.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Frames(2);
    }
    void Key(SDL_Keycode key) {
        // Both halves of the keystroke are queued before any frame runs, so a single PumpEvents
        // call reads the press and the release.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(&window->window());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        Frames(2);
    }

    // The scene is declared before the window and so outlives it.
    std::optional<InterfaceScene> scene;
    std::optional<DesktopWindow> window;
    engine::Button* play = nullptr;
    engine::Toggle* music = nullptr;
    engine::ScrollRect* list = nullptr;
    engine::RectTransform* content = nullptr;
    engine::InputField* field = nullptr;
    int plays = 0;
    std::vector<std::string> submitted;
};

// A click on the button clicks it once; a click on the toggle shows its check; a drag up the
// list scrolls it (and clicks no row), the rows cut off at the list's edge; typed text, a
// Backspace and Return go into the field and submit it. The picture is kept for the docs.
TEST_F(InterfaceWindowTest, TheMouseAndKeysDriveAButtonAToggleAListAndAField) {
    Click({0, 640});
    EXPECT_EQ(plays, 1);
    Click({0, 420});
    EXPECT_TRUE(music->isOn());

    // Drags from -200 to 200 in eight steps of 50 canvas units, each 25 window pixels, staying
    // inside the list throughout.
    Mouse(SDL_MOUSEBUTTONDOWN, ToWindow({0, -200}));
    for (int step = 1; step <= 8; ++step)
        Mouse(SDL_MOUSEMOTION, ToWindow({0, -200.0f + 50.0f * static_cast<float>(step)}));
    Mouse(SDL_MOUSEBUTTONUP, ToWindow({0, 200}));
    // Gives any movement left after the release time to die down before the position is read and
    // the picture taken.
    Frames(60);
    // The finger travelled 400 units; asking for more than 300 leaves some slack without accepting
    // a list that barely moved.
    EXPECT_GT(content->anchoredPosition().y, 300.0f);
    EXPECT_FALSE(list->dragging());

    Click({0, -680});
    EXPECT_TRUE(field->isFocused());
    Type("Annie");
    // Two Backspaces turn "Annie" into "Ann", and the typed letter makes it "Anna".
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Type("a");
    EXPECT_EQ(field->text(), "Anna");
    Key(SDLK_RETURN);
    // Comparing the whole list also proves that Return submitted exactly once.
    EXPECT_EQ(submitted, (std::vector<std::string>{"Anna"}));
    Frames(2);

    const Screenshot picture = window->Capture();
    // 200 units right of the centre is still on the button, whose half width is 260, but away from
    // the label in its middle.
    const Pixel button = ToWindow({200, 640});
    const Pixel check = ToWindow({0, 420});
    // The list ends 350 below its centre, at -470; this point lies 20 further down, where an
    // unmasked row would show.
    const Pixel belowList = ToWindow({0, -120 - 350 - 20});
    // The list's left edge is at -410 and the padding is 20, so -390 is where the rows begin, far
    // from their labels.
    const Pixel insideList = ToWindow({-390, -120});
    EXPECT_TRUE(Near(picture.At(button.x, button.y), ButtonColour));
    EXPECT_TRUE(Near(picture.At(check.x, check.y), CheckColour));
    EXPECT_TRUE(Near(picture.At(belowList.x, belowList.y), Backdrop)) << "a row shows outside the list";
    const Color row = picture.At(insideList.x, insideList.y);
    // Which row lies here depends on how far the list scrolled, so either row colour will do; the
    // backdrop would not.
    EXPECT_TRUE(Near(row, RowColours[0]) || Near(row, RowColours[1]));
    testing::KeepForTheDocs(picture, "interface.png");
}

}  // namespace
}  // namespace backends
