#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/testing/InterfaceScene.h"
#include "platform/text/Text.h"

namespace engine {
namespace {

using testing::InterfaceScene;

// The screen's centre: the canvas's origin.
constexpr Vector2 Centre{540, 960};

GameObject* TopHit(InterfaceScene& scene, Vector2 screen) {
    PointerEventData at;
    at.position = screen;
    std::vector<RaycastResult> results;
    scene.events().RaycastAll(at, results);
    return results.empty() ? nullptr : results.front().gameObject;
}

// The last drawn picture is on top; a group that lets ray casts through, or a mask that cuts the
// point off, hides a picture from the pointer; a nested canvas that sorts above wins whatever
// its place in the hierarchy; a point off the screen hits nothing.
TEST(RaycastTest, TheTopMostPictureUnderThePointerComesFirst) {
    InterfaceScene scene;
    GameObject& nested = scene.Element("Lifted", {}, {400, 400}, nullptr, false);
    auto& lifted = nested.AddComponent<Canvas>();
    nested.AddComponent<GraphicRaycaster>();
    GameObject& inNested = scene.Element("In Lifted", {150, 0}, {100, 100}, &nested);
    GameObject& below = scene.Element("Below", {}, {400, 400});
    GameObject& above = scene.Element("Above", {}, {200, 200});
    GameObject& masked = scene.Element("Masked", {}, {100, 100}, nullptr, false);
    masked.AddComponent<Mask>();
    scene.Element("Cut Off", {0, -150}, {100, 100}, &masked);
    scene.Step();

    EXPECT_EQ(TopHit(scene, Centre), &above);
    EXPECT_EQ(TopHit(scene, Centre + Vector2(150, 0)), &below);  // the nested canvas sorts with its parent
    EXPECT_EQ(TopHit(scene, Centre + Vector2(0, -150)), &below);  // outside the mask
    EXPECT_EQ(TopHit(scene, {-5, 10}), nullptr);

    lifted.SetOverrideSorting(true);
    lifted.SetSortingOrder(5);
    EXPECT_EQ(TopHit(scene, Centre + Vector2(150, 0)), &inNested);

    auto& group = above.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(TopHit(scene, Centre), &below);
    above.GetComponent<Image>()->SetRaycastTarget(false);
    group.blocksRaycasts = true;
    EXPECT_EQ(TopHit(scene, Centre), &below);
}

struct PressCase {
    const char* name;
    std::vector<Vector2> path;  // press at the first point, move through the rest, release
    int clicks;
};

// A click is a press released over the button that took it: moved off and released outside it
// is none, off and back on is one, and a press that began elsewhere is none.
TEST(ButtonTest, AClickIsAPressReleasedOverTheButtonThatTookIt) {
    const Vector2 off = Centre + Vector2(300, 0);
    const PressCase cases[] = {
        {"pressed and released on it", {Centre}, 1},
        {"moved off, released outside", {Centre, off}, 0},
        {"moved off and back on", {Centre, off, Centre}, 1},
        {"pressed elsewhere, released on it", {off, Centre}, 0},
    };
    for (const PressCase& press : cases) {
        InterfaceScene scene;
        auto& button = scene.Element("Button", {}, {200, 100}).AddComponent<Button>();
        int clicks = 0;
        button.onClick.Subscribe([&] { ++clicks; });
        scene.Press(press.path.front());
        scene.Step();
        for (std::size_t i = 1; i < press.path.size(); ++i) {
            scene.MoveTo(press.path[i]);
            scene.Step();
        }
        scene.Release();
        scene.Step(2);
        EXPECT_EQ(clicks, press.clicks) << press.name;
        EXPECT_FALSE(scene.events().PointerOwnedByInterface()) << press.name;
    }
}

// Neither a button set not interactable nor one under a group that forbids interaction clicks,
// and both show their disabled look.
TEST(ButtonTest, AButtonThatMayNotBeUsedNeitherClicksNorLooksUsable) {
    InterfaceScene scene;
    GameObject& object = scene.Element("Button", {}, {200, 100});
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    button.SetInteractable(false);
    scene.Tap(Centre);
    EXPECT_EQ(object.GetComponent<Image>()->color(), button.colors.disabled);
    button.SetInteractable(true);
    object.AddComponent<CanvasGroup>().interactable = false;
    scene.Tap(Centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.currentState(), Selectable::State::Disabled);
}

// A listener that removes itself and the next one during the click leaves the rest running,
// and neither runs again.
TEST(ButtonTest, ListenersRemovedDuringTheirOwnCallAreSafe) {
    InterfaceScene scene;
    auto& button = scene.Element("Button", {}, {200, 100}).AddComponent<Button>();
    std::vector<std::string> heard;
    Signal<>::Token first = 0;
    Signal<>::Token second = 0;
    first = button.onClick.Subscribe([&] {
        heard.push_back("first");
        button.onClick.Unsubscribe(first);
        button.onClick.Unsubscribe(second);
    });
    second = button.onClick.Subscribe([&] { heard.push_back("second"); });
    button.onClick.Subscribe([&] { heard.push_back("third"); });
    scene.Tap(Centre);
    scene.Tap(Centre);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third"}));
}

// A click flips a toggle and tells its listeners; set without notifying, it tells no one, and its
// checkmark follows either way.
TEST(ToggleTest, AClickFlipsItAndSettingWithoutNotifyTellsNoOne) {
    InterfaceScene scene;
    GameObject& object = scene.Element("Toggle", {}, {100, 100});
    auto& toggle = object.AddComponent<Toggle>();
    GameObject& check = scene.Element("Check", {}, {50, 50}, &object);
    toggle.graphic = &check;
    std::vector<bool> heard;
    toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
    scene.Step();
    EXPECT_FALSE(check.activeSelf());
    scene.Tap(Centre);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.activeSelf());
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check.activeSelf());
    scene.Tap(Centre);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

// A slider takes the value under the pointer, and follows a drag along it.
TEST(SliderTest, ThePointerSetsTheValueAlongIt) {
    InterfaceScene scene;
    auto& slider = scene.Element("Slider", {}, {400, 40}).AddComponent<Slider>();
    slider.SetRange(0, 10);
    GameObject& fill = scene.Element("Fill", {}, {}, &slider.gameObject());
    slider.fillRect = fill.GetComponent<RectTransform>();
    std::vector<float> heard;
    slider.onValueChanged.Subscribe([&](float value) { heard.push_back(value); });
    scene.Press(Centre + Vector2(100, 0));
    scene.Step();
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    scene.MoveTo(Centre + Vector2(-300, 0));
    scene.Step();
    scene.Release();
    scene.Step(2);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(heard, (std::vector<float>{7.5f, 0.0f}));
    slider.SetValue(2.5f);
    scene.Step();
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->rect().width, 100.0f, 0.01f);
}

// A list of 10 rows of 100 in a view 300 high.
struct ScrollList {
    explicit ScrollList(InterfaceScene& scene) {
        GameObject& view = scene.Element("View", {}, {400, 300});
        view.AddComponent<Mask>();
        scroll = &view.AddComponent<ScrollRect>();
        GameObject& list = scene.Element("List", {}, {400, 1000}, &view, false);
        content = list.GetComponent<RectTransform>();
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        list.AddComponent<VerticalLayoutGroup>().childControlHeight = false;
        for (int i = 0; i < 10; ++i)
            rows.push_back(&scene.Element("Row " + std::to_string(i), {}, {400, 100}, &list).AddComponent<Button>());
        scroll->content = content;
        scene.Step();
    }
    float Top() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> rows;
};

// A drag moves the list with the finger and presses no row; let go, it glides on and slows.
TEST(ScrollRectTest, ADragMovesTheContentAndItGlidesOnAfterTheRelease) {
    InterfaceScene scene;
    ScrollList list(scene);
    int clicks = 0;
    for (Button* row : list.rows)
        row->onClick.Subscribe([&] { ++clicks; });
    scene.Press(Centre);
    scene.Step();
    for (int i = 1; i <= 10; ++i) {
        scene.MoveTo(Centre + Vector2(0, 20.0f * static_cast<float>(i)));
        scene.Step();
    }
    // The drag starts with the move that passes its threshold, from where that move went.
    EXPECT_NEAR(list.Top(), 180.0f, 0.01f);
    scene.Release();
    scene.Step();
    const float released = list.Top();
    scene.Step(10);
    const float later = list.Top();
    EXPECT_GT(later, released);
    EXPECT_LT(list.scroll->velocity().y, 20.0f * 60.0f);
    scene.Step(600);
    EXPECT_EQ(list.scroll->velocity(), Vector2());
    EXPECT_EQ(clicks, 0);
    EXPECT_LE(list.Top(), 700.01f);
}

// Pulled past its top, the list follows less and less, and springs back to its end on its own
// within a few tenths of a second of the test clock; moved by code it goes straight there.
TEST(ScrollRectTest, PastAnEndItGivesAndSpringsBack) {
    InterfaceScene scene;
    ScrollList list(scene);
    scene.Press(Centre);
    scene.Step();
    scene.MoveTo(Centre + Vector2(0, -10));
    scene.Step();
    scene.MoveTo(Centre + Vector2(0, -210));
    scene.Step();
    const float pulled = list.Top();
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -200.0f);  // less than the finger's 200
    scene.Release();
    scene.Step(30);  // half a second
    EXPECT_NEAR(list.Top(), 0.0f, 0.5f);
    EXPECT_GE(list.Top(), 0.0f - 0.5f);

    list.scroll->SetNormalizedPosition({0, 0});  // the bottom end
    EXPECT_NEAR(list.Top(), 700.0f, 0.01f);
    EXPECT_NEAR(list.scroll->normalizedPosition().y, 0.0f, 1e-4f);
    scene.Step(10);
    EXPECT_NEAR(list.Top(), 700.0f, 0.01f);
}

struct TextFieldScene {
    explicit TextFieldScene(InterfaceScene& scene) {
        GameObject& object = scene.Element("Name", {}, {400, 80});
        field = &object.AddComponent<InputField>();
        GameObject& label = scene.Element("Text", {}, {380, 60}, &object, false);
        shown = &label.AddComponent<Text>();
        field->textComponent = shown;
        field->characterLimit = 5;
        field->onSubmit.Subscribe([this](const std::string& text) { submitted.push_back(text); });
        scene.Step();
    }
    InputField* field = nullptr;
    Text* shown = nullptr;
    std::vector<std::string> submitted;
};

void Type(InterfaceScene& scene, std::string_view text) {
    Input::FeedText(text);
    scene.Step();
}

void Key(InterfaceScene& scene, KeyCode key) {
    Input::FeedKey(key, true);
    Input::FeedKey(key, false);
    scene.Step();
}

// Typing goes in at the caret once the field is pressed, up to its limit in characters (not
// bytes); Backspace takes the character before the caret; Return submits and lets go.
TEST(InputFieldTest, TypingStopsAtTheLimitAndReturnSubmits) {
    InterfaceScene scene;
    TextFieldScene name(scene);
    Type(scene, "ab");
    EXPECT_EQ(name.field->text(), "");  // not selected yet
    scene.Tap(Centre);
    EXPECT_TRUE(name.field->isFocused());
    Type(scene, "Zoë<b>xyz");
    EXPECT_EQ(name.field->text(), "Zoë<b");
    EXPECT_EQ(name.shown->shownText(), "Zoë<b|");
    Key(scene, KeyCode::Backspace);
    Key(scene, KeyCode::LeftArrow);
    Key(scene, KeyCode::Backspace);
    EXPECT_EQ(name.field->text(), "Zo<");
    Type(scene, "é");
    EXPECT_EQ(name.field->text(), "Zoé<");
    Key(scene, KeyCode::Return);
    EXPECT_EQ(name.submitted, (std::vector<std::string>{"Zoé<"}));
    EXPECT_FALSE(name.field->isFocused());
    Type(scene, "q");
    EXPECT_EQ(name.field->text(), "Zoé<");
}

}  // namespace
}  // namespace engine
