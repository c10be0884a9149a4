#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/testing/InterfaceScene.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "presentation/widgets/LayoutComponents.h"
#include "presentation/widgets/ShrinkButton.h"
#include "presentation/widgets/SortingComponents.h"
#include "presentation/widgets/ToggleAnimation.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::testing::InterfaceScene;

constexpr Vector2 Centre{540, 960};
constexpr Vector2 Off{540 + 400, 960};

struct ShrinkCase {
    const char* name;
    std::vector<Vector2> path;
    bool selected;
    int clicks;
};

// A shrink button clicks when let go over it: moved off and released outside it does not, off
// and back on it does (its pressed look back while the finger is over it), and one that shows
// "Selected" ignores presses.
TEST(ShrinkButtonTest, ItClicksOnlyWhenLetGoOverIt) {
    const ShrinkCase cases[] = {
        {"pressed and released on it", {Centre}, false, 1},
        {"moved off, released outside", {Centre, Off}, false, 0},
        {"moved off and back on", {Centre, Off, Centre}, false, 1},
        {"showing Selected", {Centre}, true, 0},
    };
    for (const ShrinkCase& press : cases) {
        InterfaceScene scene;
        auto& button = scene.Element("Shrink", {}, {200, 100}).AddComponent<ShrinkButton>();
        int clicks = 0;
        button.AddListener([&] { ++clicks; });
        if (press.selected)
            button.SetBool(ShrinkButton::Selected, true);
        scene.Step();
        scene.Press(press.path.front());
        scene.Step();
        for (std::size_t i = 1; i < press.path.size(); ++i) {
            scene.MoveTo(press.path[i]);
            scene.Step();
            if (i == 2) {
                EXPECT_TRUE(button.Inside() && button.WasClicked()) << press.name;
            }
        }
        scene.Release();
        scene.Step(2);
        EXPECT_EQ(clicks, press.clicks) << press.name;
    }
}

struct Looks {
    explicit Looks(InterfaceScene& scene, GameObject& parent) {
        off = &scene.Element("Off", {}, {10, 10}, &parent);
        on = &scene.Element("On", {}, {10, 10}, &parent);
        disabled = &scene.Element("Disabled", {}, {10, 10}, &parent);
    }
    template <class T>
    void Give(T& toggle) const {
        toggle.defaultGraphic = off;
        toggle.selectedGraphic = on;
        toggle.disabledGraphic = disabled;
    }
    GameObject* off;
    GameObject* on;
    GameObject* disabled;
};

// A shrink toggle configured to stay on stays on, however often it is pressed, and its listeners
// run at each press; a booster starts off and two presses bring it back off.
TEST(ShrinkToggleTest, HeldOnItStaysOnAndABoosterFlipsAtEachPress) {
    InterfaceScene scene;
    GameObject& held = scene.Element("Held", {-300, 0}, {200, 100});
    auto& toggle = held.AddComponent<ShrinkToggle>();
    Looks heldLooks(scene, held);
    heldLooks.Give(toggle);
    int heard = 0;
    toggle.AddListener([&] { ++heard; });
    toggle.Configure(false, true, true);
    GameObject& boosterObject = scene.Element("Booster", {300, 0}, {200, 100});
    auto& booster = boosterObject.AddComponent<BoosterComponent>();
    Looks boosterLooks(scene, boosterObject);
    boosterLooks.Give(booster);
    scene.Step();
    EXPECT_FALSE(booster.isOn());
    EXPECT_TRUE(boosterLooks.off->activeSelf());

    for (int press = 0; press < 3; ++press) {
        scene.Tap(InterfaceScene::ScreenPointOf(held));
        EXPECT_TRUE(toggle.IsOn()) << press;
    }
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(heldLooks.on->activeSelf());
    scene.Tap(InterfaceScene::ScreenPointOf(boosterObject));
    EXPECT_TRUE(booster.isOn());
    scene.Tap(InterfaceScene::ScreenPointOf(boosterObject));
    EXPECT_FALSE(booster.isOn());
    EXPECT_TRUE(boosterLooks.off->activeSelf());
    EXPECT_FALSE(boosterLooks.on->activeSelf());
}

// A toggle missing a look says which look and which object, instead of failing on nothing.
TEST(ShrinkToggleTest, AMissingLookIsAClearError) {
    InterfaceScene scene;
    auto& toggle = scene.Element("Sound Switch", {}, {200, 100}).AddComponent<ShrinkToggle>();
    try {
        toggle.Configure(true, false, false);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "The toggle \"Sound Switch\" has no defaultGraphic");
    }
}

// The knob and the bar show the toggle's value at once when enabled, and slide there together
// when it changes.
TEST(ToggleAnimationTest, TheKnobAndTheBarFollowTheToggle) {
    InterfaceScene scene;
    GameObject& switcher = scene.Element("Switch", {}, {200, 100});
    auto& toggle = switcher.AddComponent<engine::Toggle>();
    toggle.SetIsOnWithoutNotify(true);
    GameObject& knob = GameObject::Create("Knob");
    knob.transform().SetParent(&switcher.transform(), false);
    knob.transform().SetLocalPosition({0, 7, 0});
    auto& bar = GameObject::Create("Bar").AddComponent<engine::Image>();
    GameObject& animated = GameObject::Create("Animation");
    animated.SetActive(false);
    auto& animation = animated.AddComponent<ToggleAnimation>();
    animation.toggle = &toggle;
    animation.handle = &knob.transform();
    animation.fillerImage = &bar;
    animation.handleOnPositionX = 50;
    animation.handleOffPositionX = -50;
    animation.onFillerAmount = 1;
    animation.offFillerAmount = 0.2f;
    animated.SetActive(true);
    EXPECT_EQ(knob.transform().localPosition(), engine::Vector3(50, 7, 0));
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);

    scene.Tap(Centre);
    EXPECT_FALSE(toggle.isOn());
    scene.Step(30);
    EXPECT_NEAR(knob.transform().localPosition().x, -50, 0.01f);
    EXPECT_FLOAT_EQ(knob.transform().localPosition().y, 7);
    EXPECT_NEAR(bar.fillAmount(), 0.2f, 1e-4f);
}

struct ClickLog {
    ClickLog() { EventManager::OnButtonClick.Subscribe(this, &ClickLog::Heard); }
    ~ClickLog() { EventManager::OnButtonClick.Unsubscribe(this, &ClickLog::Heard); }
    void Heard(const ButtonClickEventArgs& args) { clicks.push_back(args.ButtonClick); }
    std::vector<Constants::ButtonClick> clicks;
};

// A button reports its identifier on the hub at each click, whatever kind it is; once its
// reporter is destroyed, the button it hooked clicks on without calling into it.
TEST(ButtonClickComponentTest, ItReportsEachClickAndUnhooksWhenDestroyed) {
    InterfaceScene scene;
    ClickLog log;
    GameObject& plain = scene.Element("Plain", {-300, 0}, {200, 100});
    plain.AddComponent<engine::Button>();
    auto& reporter = plain.AddComponent<ButtonClickComponent>();
    reporter.SetButtonClickType(Constants::ButtonClick::ClosePanelButton);
    GameObject& shrink = scene.Element("Shrink", {300, 0}, {200, 100});
    shrink.AddComponent<ShrinkButton>();
    shrink.AddComponent<ButtonClickComponent>().buttonClick = Constants::ButtonClick::ReturnToMainMenuButton;
    scene.Step();
    scene.Tap(InterfaceScene::ScreenPointOf(plain));
    scene.Tap(InterfaceScene::ScreenPointOf(shrink));
    engine::DestroyImmediate(reporter);
    scene.Tap(InterfaceScene::ScreenPointOf(plain));
    EXPECT_EQ(log.clicks, (std::vector{Constants::ButtonClick::ClosePanelButton,
                                       Constants::ButtonClick::ReturnToMainMenuButton}));
}

// Two music toggles (the settings panel's and another) are enabled at once: a tap on one, and a
// fake click raised from elsewhere, each flip the preference once. At the start a toggle shows
// the stored preference without reporting a click.
TEST(ToggleComponentTest, AClickFlipsThePreferenceOnceHoweverManyTogglesShowIt) {
    InterfaceScene scene;
    testing::PlayerServices player;
    player.progress.SetMusicOff(true);
    ClickLog log;
    std::vector<engine::Toggle*> toggles;
    for (float x : {-300.0f, 300.0f}) {
        GameObject& object = scene.Element("Music", {x, 0}, {200, 100});
        toggles.push_back(&object.AddComponent<engine::Toggle>());
        auto& settings = object.AddComponent<ToggleComponent>();
        settings.buttonClick = Constants::ButtonClick::MusicToggle;
        settings.InstallDependencies(player.progress, player.utilities);
    }
    scene.Step();
    EXPECT_TRUE(toggles[0]->isOn() && toggles[1]->isOn());
    EXPECT_TRUE(log.clicks.empty());

    scene.Tap(InterfaceScene::ScreenPointOf(toggles[1]->gameObject()));
    EXPECT_FALSE(player.progress.MusicOff());
    EventManager::ButtonClicked(Constants::ButtonClick::MusicToggle, true);
    EXPECT_TRUE(player.progress.MusicOff());
    EventManager::ButtonClicked(Constants::ButtonClick::MusicToggle, true);
    EXPECT_FALSE(player.progress.MusicOff());
}

struct SafeAreaCase {
    int screenHeight;
    float topInset;
    float bottomInset;
    float topMove;
    float bottomMove;
};

// Aligned to the top, an element moves by the top inset less 140 once the inset reaches 100 (on a
// screen 2400 high, 120 below the top moves it up by 20, 200 down by 60, 80 not at all); aligned
// to the bottom it mirrors that, and without a bottom inset it stays where it is, on a screen of
// any height.
TEST(SafeAreaTransformTest, ItClearsTheInsetOfItsEdge) {
    const SafeAreaCase cases[] = {
        {2400, 80, 0, 0, 0},     {2400, 120, 0, 20, 0},   {2400, 200, 0, -60, 0},
        {1920, 120, 120, 20, -20}, {2960, 200, 200, -60, 60}, {2960, 0, 90, 0, 0},
    };
    for (const SafeAreaCase& safe : cases) {
        InterfaceScene scene({1080.0f, static_cast<float>(safe.screenHeight)});
        engine::Screen::SetSafeAreaInsets({safe.topInset, safe.bottomInset, 0, 0});
        GameObject& top = GameObject::Create("Top");
        top.transform().SetLocalPosition({0, 2000, 0});
        top.AddComponent<SafeAreaTransform>().alignmentDirection = SafeAreaTransform::Direction::Top;
        GameObject& bottom = GameObject::Create("Bottom");
        bottom.transform().SetLocalPosition({0, 300, 0});
        bottom.AddComponent<SafeAreaTransform>().alignmentDirection = SafeAreaTransform::Direction::Bottom;
        scene.Step();
        SCOPED_TRACE(::testing::Message() << safe.screenHeight << " high, insets " << safe.topInset << " and "
                                          << safe.bottomInset);
        EXPECT_FLOAT_EQ(top.transform().localPosition().y, 2000 + safe.topMove);
        EXPECT_FLOAT_EQ(bottom.transform().localPosition().y, 300 + safe.bottomMove);
    }
}

// A side that reached its maximum stops fitting its content and keeps the maximum; a side still
// short of it goes on fitting.
TEST(ContentAutoSizeTest, ASideThatReachedItsMaximumStopsFitting) {
    InterfaceScene scene;
    GameObject& bubble = scene.Element("Bubble", {}, {10, 10});
    bubble.AddComponent<engine::VerticalLayoutGroup>();
    auto& fitter = bubble.AddComponent<engine::ContentSizeFitter>();
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    for (int line = 0; line < 3; ++line)
        scene.Element("Line", {}, {300, 100}, &bubble);
    auto& autoSize = bubble.AddComponent<ContentAutoSize>();
    autoSize.contentSizeFitter = &fitter;
    autoSize.rectTransform = bubble.GetComponent<engine::RectTransform>();
    autoSize.maxWidth = 500;
    autoSize.maxHeight = 200;
    scene.Step(6);  // past the 0.05 s
    EXPECT_EQ(fitter.horizontalFit, engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(fitter.verticalFit, engine::ContentSizeFitter::FitMode::Unconstrained);
    scene.Element("Line", {}, {400, 100}, &bubble);
    scene.Step();
    const engine::Rect rect = bubble.GetComponent<engine::RectTransform>()->rect();
    EXPECT_FLOAT_EQ(rect.width, 400);
    EXPECT_FLOAT_EQ(rect.height, 200);
}

// The marker stands at the fill's share between its two ends, at most at the far end, and
// hides while the bar is empty.
TEST(SliderRightFollowerTest, TheMarkerFollowsTheFill) {
    InterfaceScene scene;
    auto& bar = *scene.Element("Bar", {}, {400, 40}).GetComponent<engine::Image>();
    GameObject& marker = GameObject::Create("Marker");
    marker.AddComponent<engine::Image>();
    auto& follower = marker.AddComponent<SliderRightFollower>();
    follower.targetImage = &bar;
    follower.minX = -100;
    follower.maxX = 100;
    const struct {
        float fill;
        float x;
        bool shown;
    } steps[] = {{0.25f, -50, true}, {1.0f, 100, true}, {0.0f, -100, false}};
    for (const auto& step : steps) {
        bar.SetFillAmount(step.fill);
        scene.Step();
        EXPECT_FLOAT_EQ(marker.transform().localPosition().x, step.x) << step.fill;
        EXPECT_EQ(marker.GetComponent<engine::Image>()->enabled(), step.shown) << step.fill;
    }
}

// The mask filter's material does not show where masks marked the stencil, and it is made once.
TEST(UIMaskFilterTest, ItsMaterialComparesNotEqualAndIsMadeOnce) {
    InterfaceScene scene;
    auto& filter = GameObject::Create("Shade").AddComponent<UIMaskFilter>();
    const engine::Material* first = filter.materialForRendering();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetFloat(engine::Image::StencilComparisonProperty), engine::Image::StencilNotEqual);
    EXPECT_EQ(filter.materialForRendering(), first);
}

// A group lifts its subtree in bands of a thousand orders per layer. Removed, it takes away the
// canvas and ray caster it added, at the frame's end, and leaves a canvas that was there before.
TEST(UISortingGroupTest, ItSortsInBandsAndRemovesOnlyWhatItAdded) {
    InterfaceScene scene;
    GameObject& lifted = scene.Element("Lifted", {}, {100, 100});
    auto& group = lifted.AddComponent<UISortingGroup>();
    group.SetSortingLayer(2);
    group.SetSortingOrder(5);
    EXPECT_EQ(group.SubCanvas().sortingOrder(), 2005);
    group.SetSortingOrder(7);
    EXPECT_EQ(group.SubCanvas().sortingOrder(), 2007);
    group.Remove();
    EXPECT_NE(lifted.GetComponent<engine::Canvas>(), nullptr);  // until the frame's end
    scene.Step();
    EXPECT_EQ(lifted.GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(lifted.GetComponent<CustomGraphicRaycaster>(), nullptr);
    EXPECT_EQ(lifted.GetComponent<UISortingGroup>(), nullptr);

    GameObject& own = scene.Element("Own Canvas", {}, {100, 100});
    auto& canvas = own.AddComponent<engine::Canvas>();
    own.AddComponent<UISortingGroup>().Remove();
    scene.Step();
    EXPECT_EQ(own.GetComponent<engine::Canvas>(), &canvas);
    EXPECT_FALSE(canvas.overrideSorting());
    EXPECT_EQ(own.GetComponent<CustomGraphicRaycaster>(), nullptr);
}

// Hits of equal depth keep their order; the deeper (later drawn) comes first.
TEST(CustomGraphicRaycasterTest, TheLaterDrawnComesFirst) {
    InterfaceScene scene;
    GameObject& lifted = scene.Element("Lifted", {}, {400, 400}, nullptr, false);
    lifted.AddComponent<engine::Canvas>().SetOverrideSorting(true);
    auto& raycaster = lifted.AddComponent<CustomGraphicRaycaster>();
    GameObject& first = scene.Element("First", {}, {100, 100}, &lifted);
    GameObject& second = scene.Element("Second", {}, {100, 100}, &lifted);
    scene.Step();
    engine::PointerEventData at;
    at.position = Centre;
    std::vector<engine::RaycastResult> results;
    raycaster.Raycast(at, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].gameObject, &second);
    EXPECT_EQ(results[1].gameObject, &first);
    at.position = {-1, 5};
    results.clear();
    raycaster.Raycast(at, results);
    EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace glimvale
