#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/DynamicGenerationManager.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "core/level/LevelDump.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "level/GameContext.h"
#include "level/input/PointerDriver.h"
#include "ops/devtools/AdminPanelTallies.h"
#include "ops/devtools/AdminPanelTools.h"
#include "ops/devtools/AdminPanels.h"
#include "ops/devtools/DebugMenus.h"
#include "ops/devtools/DevToolsScenes.h"
#include "ops/devtools/TestPages.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/presentation/Image.h"
#include "platform/services/Haptics.h"
#include "platform/services/Telemetry.h"
#include "platform/text/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TallyType;
using engine::GameObject;
using testing::MakeLevel;

// Counts ToolCountsChanged while it lives.
struct ToolCountsLog {
    ToolCountsLog() { EventManager::OnToolCountChanged.Subscribe(this, &ToolCountsLog::On); }
    ~ToolCountsLog() { EventManager::OnToolCountChanged.Unsubscribe(this, &ToolCountsLog::On); }
    void On(const EventArgsBase&) { ++raised; }
    int raised = 0;
};

// The developer screens over the board test world: its services, a scene service that records
// reloads and a crash reporter that records reports. Play() starts a level drawn as a picture
// whose task never ends, for the hammer and the tool placer.
class DevToolsTest : public testing::BoardSceneTest {
protected:
    DevToolsTest() {
        container.Bind<IGameSceneManager>().FromInstance(sceneService);
        container.Bind<services::ICrashReporter>().FromInstance(crashReporter);
    }

    GameContext& Play(std::string_view picture) {
        context = &AddLevelSceneRoot(EndlessLevel(picture));
        context->gameObject().SetActive(true);
        engine.StepFrames(1, FrameSeconds);
        EXPECT_TRUE(StepUntilStill(*context->GetBoard(), 200));
        return *context;
    }
    // A scene root that never starts a board, for screens that only need one to exist.
    GameContext& IdleContext() {
        GameObject& root = GameObject::Create("Idle Game Context");
        root.SetActive(false);
        return root.AddComponent<GameContext>();
    }

    // A mouse click on the board cell (x, 0): pressed one frame, released the next.
    void ClickCell(int x) {
        mouse.Press(engine::Vector2(static_cast<float>(x), 0.0f));
        mouse.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
        mouse.Release();
        mouse.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
    }
    Tile& TileAt(int x, int y) const { return *(*context->GetBoard()->TileMatrix())(x, y); }

    static engine::InputField& Field(std::string name, std::string text = "") {
        auto& field = GameObject::Create(std::move(name)).AddComponent<engine::InputField>();
        field.SetText(std::move(text));
        return field;
    }

    testing::RecordingSceneService sceneService;
    services::RecordingCrashReporter crashReporter;
    PointerDriver mouse{PointerDevice::Mouse};
    GameContext* context = nullptr;
};

// Outside a development build not one developer object is left once the scene has started,
// and nothing they hold has run; a development build keeps them with the bars hidden.
TEST_F(DevToolsTest, ReleaseBuildsKeepNoneOfTheDeveloperScreens) {
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development ? "development build" : "release build");
        GameObject& admin = BuildAdminPanels(container, IdleContext(), development);
        GameObject& menuBar = BuildMainMenuDebugBar(container, development);
        const auto page = [&]<class Screen>(std::string name) -> GameObject& {
            GameObject& object = GameObject::Create(std::move(name));
            object.SetActive(false);
            container.AddComponent<Screen>(object).debugModeEnabled = development;
            object.SetActive(true);
            return object;
        };
        const engine::Ref<GameObject> objects[] = {
            &admin,
            &menuBar,
            &page.operator()<DebugUIManager>("Debug Menu"),
            &page.operator()<DebugLevelSelectUI>("Level Select"),
            &page.operator()<DynamicGenerationPanel>("Dynamic Generation Readout"),
            &page.operator()<HapticPlayground>("Haptics Page"),
        };
        auto* controller = admin.GetComponent<AdminPanelUIButtonController>();
        ASSERT_NE(controller, nullptr);
        const engine::Ref<engine::Transform> top = controller->topPanel;
        engine.StepFrames(1, FrameSeconds);

        for (const auto& object : objects)
            EXPECT_EQ(static_cast<bool>(object), development);
        EXPECT_EQ(static_cast<bool>(top), development);
        if (development) {
            EXPECT_FALSE(top->gameObject().activeSelf()) << "the bars start hidden";
            for (const auto& object : objects)
                engine::DestroyImmediate(*object.Get());
        }
    }
}

// A second tap counts only within half a second of the first; a late one starts the count
// again. A level end closes the bars, and the next double tap opens them again.
TEST_F(DevToolsTest, OnlyTwoTapsWithinHalfASecondToggleTheBars) {
    GameObject& admin = BuildAdminPanels(container, IdleContext(), true);
    auto& controller = *admin.GetComponent<AdminPanelUIButtonController>();
    const auto tapAfter = [&](float seconds) {
        engine.StepFrames(static_cast<int>(seconds / FrameSeconds + 0.5f), FrameSeconds);
        controller.HiddenButtonClicked();
    };
    tapAfter(0.0f);
    tapAfter(0.6f);
    EXPECT_FALSE(controller.IsDebugMenuOpen()) << "two taps 0.6 s apart";
    tapAfter(0.1f);
    tapAfter(0.4f);
    EXPECT_TRUE(controller.IsDebugMenuOpen());
    EXPECT_TRUE(controller.topPanel->gameObject().activeSelf());
    EXPECT_TRUE(controller.bottomPanel->gameObject().activeSelf());

    EventManager::LevelEnded("level", true, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(controller.IsDebugMenuOpen());
    EXPECT_FALSE(controller.topPanel->gameObject().activeSelf());
    tapAfter(0.1f);
    tapAfter(0.1f);
    EXPECT_TRUE(controller.IsDebugMenuOpen());
    tapAfter(0.1f);
    tapAfter(0.1f);
    EXPECT_FALSE(controller.IsDebugMenuOpen());
}

// A typed level number from 1 up jumps there (the last level at most) and reloads; anything
// else changes nothing.
TEST_F(DevToolsTest, GoToLevelTakesANumberFromOneAndStopsAtTheLastLevel) {
    Progress& progress = container.Resolve<Progress>();
    const int last = static_cast<int>(container.Resolve<const LevelLibrary>().levelList.size()) - 1;
    struct Case {
        std::string_view typed;
        int playerLevel;  // -1: unchanged
    };
    const Case cases[] = {{"", -1}, {"abc", -1}, {"3x", -1}, {"0", -1}, {"-4", -1},
                          {"5", 4},  {" 2 ", 1},   {"100000", last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        progress.SetPlayerLevel(7);
        const int reloads = sceneService.reloads;
        const bool jumped = GoToLevel(c.typed, progress, last, &sceneService);
        EXPECT_EQ(jumped, c.playerLevel >= 0);
        EXPECT_EQ(progress.PlayerLevel(), c.playerLevel >= 0 ? c.playerLevel : 7);
        EXPECT_EQ(sceneService.reloads, reloads + (jumped ? 1 : 0));
    }
}

// A value out of bounds flickers the field red three times, keeps the old value and raises
// nothing; a typed whole number is set, other text ignored. A switched-off tally reads -1 and
// takes nothing until switched on again.
TEST_F(DevToolsTest, TalliesKeepTheirBoundsAndTheirSwitch) {
    GameObject& object = GameObject::Create("Tally");
    auto& tally = object.AddComponent<AdminPanelDynamicGenerationTally>();
    engine::InputField& field = Field("Field");
    auto& image = field.gameObject().AddComponent<engine::Image>();
    image.SetColor(engine::Color::white());
    tally.inputField = &field;
    tally.inputFieldImage = &image;
    tally.isConstrained = true;
    tally.minValue = 0.0f;
    tally.maxValue = 10.0f;
    std::vector<float> raised;
    tally.OnValueChanged.Subscribe([&raised](TallyType, float value) { raised.push_back(value); });
    engine.StepFrames(1, FrameSeconds);

    tally.SetTallyValue(4.0f);
    tally.SetTallyValue(11.0f);
    EXPECT_EQ(tally.TallyValue(), 4.0f);
    EXPECT_EQ(field.text(), "4");
    int flashes = 0;
    bool red = false;
    for (int frame = 0; frame < 60; ++frame) {
        const bool nowRed = image.color() == AdminPanelToolTally::WarningColor;
        flashes += nowRed && !red;
        red = nowRed;
        engine.StepFrames(1, FrameSeconds);
    }
    EXPECT_EQ(flashes, 3);
    EXPECT_EQ(image.color(), engine::Color::white());

    tally.OnInputEndEdit("seven");
    tally.OnInputEndEdit("7");
    tally.Increase();
    EXPECT_EQ(tally.TallyValue(), 8.0f);
    EXPECT_THAT(raised, ::testing::ElementsAre(4.0f, 7.0f, 8.0f));

    tally.SetTallyEnabled(false);
    tally.Increase();
    tally.SetTallyValue(2.0f);
    EXPECT_EQ(tally.TallyValue(), AdminPanelDynamicGenerationTally::TallyDisabled);
    EXPECT_EQ(image.color(), AdminPanelDynamicGenerationTally::DisabledColor);
    tally.SetTallyEnabled(true);
    EXPECT_EQ(tally.TallyValue(), 8.0f);
    EXPECT_EQ(raised.size(), 3u) << "switching raises no change";
}

// The tool settings show the running configuration and write every change back with one
// ToolCountsChanged; the dynamic-generation ones switch their feature off at -1.
TEST_F(DevToolsTest, SettingsPanelsWriteTheRunningConfiguration) {
    auto& settings = container.Resolve<Configurations>();
    settings.SetBombRadius(2.5f);
    settings.SetRocketCount(4);
    GameObject& panel = GameObject::Create("Tool Settings");
    panel.SetActive(false);
    auto& tools = container.AddComponent<AdminPanelToolConfig>(panel);
    auto& radius = panel.AddComponent<AdminPanelToolTally>();
    radius.type = TallyType::BombRadius;
    radius.inputField = &Field("Radius");
    auto& rocket = panel.AddComponent<AdminPanelToolTally>();
    rocket.type = TallyType::RocketInput;
    tools.toolTallies = {&radius, &rocket};
    panel.SetActive(true);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(radius.TallyValue(), 2.5f);
    EXPECT_EQ(radius.inputField->text(), "2.5");
    EXPECT_EQ(rocket.TallyValue(), 4.0f);

    ToolCountsLog log;
    rocket.Increase();
    radius.SetTallyValue(3.5f);
    EXPECT_EQ(settings.RocketCount(), 5);
    EXPECT_EQ(settings.BombRadius(), 3.5f);
    EXPECT_EQ(log.raised, 2);
    EXPECT_THROW(tools.SetSetting(TallyType::DynamicGeneration, 1.0f), std::out_of_range);

    GameObject& generationPanel = GameObject::Create("Dynamic Generation");
    auto& generation = container.AddComponent<AdminPanelDynamicGeneration>(generationPanel);
    generation.SetSetting(TallyType::EnhancedDynamicGeneration, AdminPanelDynamicGenerationTally::TallyDisabled);
    EXPECT_FALSE(settings.EnhancedDynamicGeneration());
    generation.SetSetting(TallyType::EnhancedDynamicGeneration, 70.9f);
    EXPECT_TRUE(settings.EnhancedDynamicGeneration());
    EXPECT_EQ(settings.EnhancedDynamicGenerationReductionPercentage(), 70);
    EXPECT_THROW(generation.SetSetting(TallyType::BombRadius, 1.0f), std::out_of_range);
    EXPECT_THROW(static_cast<void>(generation.GetValue(TallyType::SpinnerInput)), std::out_of_range);
}

// The readout shows the frame rate; while time stands still (no frame time) it takes no
// sample rather than dividing by zero, and with none at all it shows 0.
TEST_F(DevToolsTest, TheFrameRateReadoutSurvivesTimeStandingStill) {
    GameObject& object = GameObject::Create("Frame Rate");
    auto& text = object.AddComponent<engine::Text>();
    auto& counter = object.AddComponent<AdminPanelFpsCounter>();
    counter.text = &text;
    engine.StepFrames(30, 1.0f / 50.0f);
    EXPECT_EQ(counter.MeanFramesPerSecond(), 50);
    EXPECT_EQ(text.text(), "50");

    engine::Time::SetTimeScale(0.0f);
    GameObject& still = GameObject::Create("Frame Rate Standing Still");
    auto& stillText = still.AddComponent<engine::Text>();
    auto& stillCounter = still.AddComponent<AdminPanelFpsCounter>();
    stillCounter.text = &stillText;
    engine.StepFrames(200, 1.0f / 50.0f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(stillCounter.MeanFramesPerSecond(), 0);
    EXPECT_EQ(stillText.text(), "0");
}

// The hammer hits the item under each mouse release, as a new tool every time; a shuffle's
// hold keeps it idle until released.
TEST_F(DevToolsTest, TheHammerHitsUnderTheMouseExceptDuringAShuffle) {
    GameContext& root = Play("r g b y r g");
    EventManager::DisableTouch();  // the clicks below draw no link
    GameObject& button = GameObject::Create("Debug Hammer");
    auto& hammer = button.AddComponent<AdminPanelHammerButton>();
    hammer.gameContext = &root;
    engine.StepFrames(1, FrameSeconds);
    hammer.ToggleHammer();

    EventManager::DisableDebugHammer();
    ClickCell(1);
    EXPECT_NE(TileAt(1, 0).GetTopDown(), nullptr) << "idle during the shuffle";
    EventManager::EnableDebugHammer();
    ClickCell(1);
    ClickCell(4);
    EXPECT_EQ(TileAt(1, 0).GetTopDown(), nullptr);
    EXPECT_EQ(TileAt(4, 0).GetTopDown(), nullptr);
    EXPECT_NE(TileAt(2, 0).GetTopDown(), nullptr);
    hammer.ToggleHammer();
    ASSERT_TRUE(StepUntilStill(*root.GetBoard(), 300));
    const Item* refilled = TileAt(3, 0).GetTopDown();
    ClickCell(3);
    EXPECT_EQ(TileAt(3, 0).GetTopDown(), refilled) << "switched off";
    EventManager::EnableTouch();
}

// Seven presses go through every tool and back to none; a chosen tool is placed, made by the
// player, under each mouse release; switched off, the placer forgets its tool.
TEST_F(DevToolsTest, TheToolPlacerCyclesThroughTheToolsAndPlacesTheChosenOne) {
    GameContext& root = Play("r g b y r g");
    EventManager::DisableTouch();
    GameObject& button = GameObject::Create("Tool Placer");
    auto& image = button.AddComponent<engine::Image>();
    auto& placer = button.AddComponent<AdminPanelToolPlacer>();
    placer.gameContext = &root;
    placer.toolImage = &image;
    placer.toolImages = {"Items/Bomb", "Items/RocketHorizontal", "Items/RocketVertical",
                         "Items/Spinner", "Items/MagicBall", "Items/MegaSpinner"};
    std::vector<std::string> shown;
    for (int press = 0; press < 7; ++press) {
        placer.NextTool();
        shown.push_back(image.sprite());
    }
    EXPECT_THAT(shown, ::testing::ElementsAre("Items/Bomb", "Items/RocketHorizontal", "Items/RocketVertical",
                                              "Items/Spinner", "Items/MagicBall", "Items/MegaSpinner", ""));
    EXPECT_FALSE(placer.IsToolPlacerActive());
    ClickCell(0);
    EXPECT_EQ(TileAt(0, 0).GetTopDown<Tool>(), nullptr);

    placer.NextTool();
    ClickCell(2);
    const Tool* bomb = TileAt(2, 0).GetTopDown<Tool>();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->itemType, ItemType::Bomb);
    EXPECT_TRUE(bomb->isCreatedByUser);

    button.SetActive(false);
    EXPECT_EQ(placer.ActiveTool(), AdminPanelToolPlacer::Tools::None);
    EventManager::EnableTouch();
}

// The debug menu's tool fields: each that reads is stored, each that does not keeps its
// setting and is reported with its line; one ToolCountsChanged for them all.
TEST_F(DevToolsTest, AToolFieldThatDoesNotReadKeepsItsSettingAndTheOthersApply) {
    auto& settings = container.Resolve<Configurations>();
    settings.SetBombRadius(2.5f);
    settings.SetSpinnerCount(9);
    GameObject& object = GameObject::Create("Debug Menu");
    auto& menu = container.AddComponent<DebugUIManager>(object);
    menu.bombCountField = &Field("Bomb Count", "8");
    menu.bombRadius = &Field("Bomb Radius", "big");
    menu.superBombRadius = &Field("Super Bomb Radius", "4.5");
    menu.rocketCountField = &Field("Rocket Count", " 5");
    menu.spinnerCountField = &Field("Spinner Count", "9.5");
    ToolCountsLog log;
    menu.SetToolCounts();

    EXPECT_EQ(settings.BombCount(), 8);
    EXPECT_EQ(settings.BombRadius(), 2.5f);
    EXPECT_EQ(settings.SuperBombRadius(), 4.5f);
    EXPECT_EQ(settings.RocketCount(), 5);
    EXPECT_EQ(settings.SpinnerCount(), 9);
    EXPECT_THAT(crashReporter.lines,
                ::testing::ElementsAre("bombRadius setting issue",
                                       "spinnerCountField setting issue costly generic exception try-catch"));
    EXPECT_EQ(crashReporter.exceptions.size(), 2u);
    EXPECT_EQ(crashReporter.customKeys["MethodName"], "SetToolCounts");
    EXPECT_EQ(log.raised, 1);
}

// G closes an open go-to-level panel with the main panel; with it closed, G is the go-to-level
// button's click.
TEST_F(DevToolsTest, TheDebugMenusKeysCloseTheirPanelOrClickTheirButton) {
    GameObject& object = GameObject::Create("Debug Menu");
    auto& menu = container.AddComponent<DebugUIManager>(object);
    GameObject& main = GameObject::Create("Main Panel");
    GameObject& gotoPanel = GameObject::Create("Go To Level Panel");
    GameObject& gotoButton = GameObject::Create("Go To Level Button");
    int clicks = 0;
    gotoButton.AddComponent<engine::Button>().onClick.Subscribe([&clicks] { ++clicks; });
    menu.mainPanel = &main;
    menu.gotoLevelPanel = &gotoPanel;
    menu.gotoLevelButton = &gotoButton;
    const auto pressG = [&] {
        engine::Input::FeedKey(engine::KeyCode::G, true);
        engine.StepFrames(1, FrameSeconds);
        engine::Input::FeedKey(engine::KeyCode::G, false);
        engine.StepFrames(1, FrameSeconds);
    };
    pressG();
    EXPECT_FALSE(gotoPanel.activeSelf());
    EXPECT_FALSE(main.activeSelf());
    EXPECT_EQ(clicks, 0);
    pressG();
    EXPECT_EQ(clicks, 1);
}

// The main menu's bar sets the level only from a number of 1 up, and the mega spinner's count
// from 1 to 11 typed (stored one less).
TEST_F(DevToolsTest, TheMainMenuBarTakesOnlyLevelsFromOne) {
    Progress& progress = container.Resolve<Progress>();
    progress.SetPlayerLevel(4);
    GameObject& bar = BuildMainMenuDebugBar(container, true);
    auto& debug = *bar.GetComponent<MainMenuDebugManager>();
    EXPECT_EQ(debug.inputField->text(), "5");
    for (const auto& [typed, level] : {std::pair{"0", 4}, {"-2", 4}, {"x", 4}, {"3", 2}}) {
        debug.inputField->SetText(typed);
        debug.SetLevel();
        EXPECT_EQ(progress.PlayerLevel(), level) << typed;
    }
    progress.SetMegaSpinnerWinsCount(2);
    for (const auto& [typed, count] : {std::pair{"12", 2}, {"0", 2}, {"11", 10}, {"1", 0}}) {
        debug.inputField->SetText(typed);
        debug.SetMegaSpinnerCount();
        EXPECT_EQ(progress.MegaSpinnerWinsCount(), count) << typed;
    }
    EXPECT_EQ(debug.megaSpinnerWinCount->text(), "0");
}

// An error thrown on a background thread is caught there and reported as non-fatal on the
// caller's side instead of ending the program; the chain sends all three kinds.
TEST_F(DevToolsTest, TheCrashPageReportsAThreadsErrorWithoutEndingTheProgram) {
    GameObject& object = GameObject::Create("Crash Page");
    auto& page = object.AddComponent<CrashlyticsManagerDemo>();
    testing::StubAuthenticationManager signIn;
    page.InstallDependencies(signIn, container.Resolve<Configurations>(), crashReporter);
    page.TriggerThreadException();
    ASSERT_EQ(crashReporter.exceptions.size(), 1u);
    try {
        std::rethrow_exception(crashReporter.exceptions.front());
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Oh Noes, I crashed in the background!");
    }
    page.TriggerException();
    EXPECT_EQ(crashReporter.exceptions.size(), 2u);
    EXPECT_EQ(crashReporter.customKeys["demo"], "triggerException");
}

// Each document added to the snapshot list is a row copied from the template under the list,
// filled by the debug scene's hook.
TEST_F(DevToolsTest, TheSnapshotListAddsOneFilledRowPerDocument) {
    GameObject& list = GameObject::Create("Level Select");
    auto& select = list.AddComponent<DebugLevelSelectUI>();
    GameObject& content = GameObject::Create("Content");
    GameObject& templates = GameObject::Create("Templates");
    templates.SetActive(false);
    GameObject& row = GameObject::Create("Row");
    row.transform().SetParent(&templates.transform(), false);
    select.content = &content.transform();
    std::vector<std::string> filled;
    EXPECT_EQ(select.AddLevelDocument("a", LevelDump{}), nullptr) << "no template yet";
    select.levelSelectPanelEntryPrefab = &row;
    select.configureEntry = [&filled](GameObject& made, const std::string& id, const LevelDump& dump) {
        filled.push_back(id + ":" + dump.Description + ":" + made.transform().parent()->gameObject().name());
    };
    LevelDump dump;
    dump.Description = "stuck board";
    ASSERT_NE(select.AddLevelDocument("doc-1", dump), nullptr);
    ASSERT_NE(select.AddLevelDocument("doc-2", LevelDump{}), nullptr);
    EXPECT_THAT(filled, ::testing::ElementsAre("doc-1:stuck board:Content", "doc-2::Content"));
}

}  // namespace
}  // namespace glimvale
