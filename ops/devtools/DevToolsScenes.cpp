/*
 * Builds two developer screens entirely in code, the level's admin bars and the main menu's debug
 * bar, out of small helpers for buttons, fields, labels and number rows. The builders create
 * objects, add the components that do the work, and hand those components pointers to the texts,
 * fields and images they drive. Clicks travel the other way, through callbacks that hold guarded
 * handles and do nothing once their component is gone. Each root is switched off while its main
 * components are wired and switched on last, because those components act on their fields and on
 * the debug flag as they wake.
 */
#include "ops/devtools/DevToolsScenes.h"

#include <functional>
#include <string>

#include "core/constants/Constants.h"
#include "ops/devtools/AdminPanelTallies.h"
#include "ops/devtools/AdminPanelTools.h"
#include "ops/devtools/AdminPanels.h"
#include "ops/devtools/DebugMenus.h"
#include "ops/devtools/DevelopmentOnly.h"
#include "board/DynamicGenerationManager.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/IGameSceneManager.h"
#include "level/GameContext.h"
#include "level/SessionManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"
#include "platform/di/Container.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/CanvasEdgeAnchor.h"
#include "platform/ui/InputField.h"
#include "platform/ui/GraphicRaycaster.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;

constexpr float LabelSize = 34.0f;
constexpr Vector2 SmallButton{170.0f, 84.0f};
constexpr Vector2 FieldSize{200.0f, 84.0f};
constexpr Color FieldText{0.1f, 0.1f, 0.15f, 1.0f};
constexpr float BarWidth = 1060.0f;
constexpr float TopBarHeight = 420.0f;
// With the distances below, the top bar's background runs from 120 to 540 units under the canvas's
// top edge (330 minus and plus 210), and the bottom bar's from 10 to 650 above the lower edge (330
// minus and plus 320). Changing a height without its distance moves the bar's outer edge too.
constexpr float BottomBarHeight = 640.0f;
// Where the bars' centres sit from the canvas's edges.
constexpr float TopBarFromTop = 330.0f;
constexpr float BottomBarFromBottom = 330.0f;

// A labelled button that calls `onClick`; the call holds only handles, so it outlives nothing.
GameObject& Button(GameObject& parent, std::string name, std::string label, Vector3 position,
                   std::function<void()> onClick, Vector2 size = SmallButton) {
    // The image goes on the button's own object and the text on a child, so callers can fetch the
    // background with GetComponent<engine::Image>() to tint it or hand it to a component.
    GameObject& object = Child(parent, std::move(name), position);
    AddImage(object, "UI/Button", size);
    AddText(Child(object, "Label"), std::move(label), LabelSize, Color::white());
    object.AddComponent<engine::Button>().onClick.Subscribe(std::move(onClick));
    return object;
}

// Makes a text field of at most 12 characters, whatever its width; a caller that needs longer text
// has to raise characterLimit on the returned field. Rich text is off so that typed markup shows
// as plain characters instead of changing the style.
engine::InputField& Field(GameObject& parent, std::string name, Vector3 position, Vector2 size = FieldSize) {
    GameObject& object = Child(parent, std::move(name), position);
    AddImage(object, "UI/TextField", size);
    engine::Text& text = AddText(Child(object, "Text"), "", LabelSize, FieldText);
    text.SetRichText(false);
    auto& field = object.AddComponent<engine::InputField>();
    field.textComponent = &text;
    field.characterLimit = 12;
    return field;
}

// Returns the text component rather than the object, so that a panel can keep its address and
// rewrite the text later.
engine::Text& Label(GameObject& parent, std::string name, std::string text, Vector3 position) {
    return AddText(Child(parent, std::move(name), position), std::move(text), LabelSize, Color::white());
}

// Calls `act` on the component while it lives.
template <class T>
std::function<void()> On(T& component, void (T::*act)()) {
    // Only the member pointer is captured here; WhileAlive supplies the target at the time of the
    // click. A button may therefore outlast the component it drives.
    return devtools::WhileAlive(component, [act](T& target) { (target.*act)(); });
}

GameObject& Canvas(std::string_view name) {
    GameObject& root = GameObject::Create(std::string(name));
    ui::AddInterfaceCanvas(root, 90, ui::PointerInput::Taken);
    return root;
}

void AnchorToEdge(GameObject& object, engine::CanvasEdgeAnchor::Edge edge, float distance) {
    auto& anchor = object.AddComponent<engine::CanvasEdgeAnchor>();
    anchor.edge = edge;
    anchor.distance = distance;
}

// One line of the tally tables below. The name is a view, so it has to refer to text that outlives
// the row, as the string literals in those tables do. The limits count only when `constrained` is
// true.
struct TallyRow {
    std::string_view name;
    Constants::TallyType type;
    bool constrained;
    float min;
    float max;
};

// A tally row: its name, minus, the field, plus (and the switch of a dynamic-generation one).
template <class Tally>
Tally& AddTally(GameObject& parent, const TallyRow& row, float y) {
    // Across the row, minus covers x from -145 to -55, the field -40 to 160, plus 175 to 265 and
    // the optional switch 295 to 405. Widening one part means moving its neighbours.
    GameObject& object = Child(parent, std::string(row.name) + " Tally", {0.0f, y, 0.0f});
    Label(object, "Name", std::string(row.name), {-330.0f, 0.0f, 0.0f});
    // The admin canvas is still switched off at this point, so the type, limits and field assigned
    // below are in place before the tally wakes.
    auto& tally = object.AddComponent<Tally>();
    tally.type = row.type;
    tally.isConstrained = row.constrained;
    tally.minValue = row.min;
    tally.maxValue = row.max;
    engine::InputField& field = Field(object, "Field", {60.0f, 0.0f, 0.0f});
    tally.inputField = &field;
    tally.inputFieldImage = field.GetComponent<engine::Image>();
    // The template argument is spelled out because `tally` may be the derived dynamic-generation
    // type while Decrease is named through the base; deduction would then find two different types
    // for T and fail to compile.
    GameObject& minus = Button(object, "Minus", "-", {-100.0f, 0.0f, 0.0f}, On<AdminPanelToolTally>(tally, &AdminPanelToolTally::Decrease), {90.0f, 84.0f});
    GameObject& plus = Button(object, "Plus", "+", {220.0f, 0.0f, 0.0f}, On<AdminPanelToolTally>(tally, &AdminPanelToolTally::Increase), {90.0f, 84.0f});
    // The switch, its handler and the button images use members of the dynamic-generation tally,
    // so this block must be discarded at compile time for plain tool tallies. An ordinary `if`
    // would not compile for them.
    if constexpr (std::is_same_v<Tally, AdminPanelDynamicGenerationTally>) {
        GameObject& switcher = Child(object, "Switch", {350.0f, 0.0f, 0.0f});
        AddImage(switcher, "UI/Button", {110.0f, 84.0f});
        auto& toggle = switcher.AddComponent<engine::Toggle>();
        // The tally starts switched on, and setting the toggle without notifying keeps this first
        // state from counting as a user's change.
        toggle.SetIsOnWithoutNotify(true);
        // The handler lives in the toggle and holds a Ref instead of the tally's address, so a
        // change that comes after the tally is destroyed is ignored.
        toggle.onValueChanged.Subscribe([self = engine::Ref<Tally>(&tally)](bool on) {
            if (Tally* target = self.Get())
                target->SetTallyEnabled(on);
        });
        tally.toggle = &toggle;
        tally.buttonsImages = {minus.GetComponent<engine::Image>(), plus.GetComponent<engine::Image>()};
    }
    return tally;
}

// The order here is the order on screen, from the top down, and also the order of toolTallies. A
// type added here must be one that AdminPanelToolConfig handles; its SetSetting throws
// std::out_of_range for DynamicGeneration, for instance.
constexpr TallyRow ToolTallies[] = {
    {"Bomb radius", Constants::TallyType::BombRadius, true, 0.0f, 9.0f},
    {"Super bomb radius", Constants::TallyType::SuperBombRadius, true, 0.0f, 9.0f},
    {"Bomb link", Constants::TallyType::BombInput, true, 3.0f, 30.0f},
    {"Rocket link", Constants::TallyType::RocketInput, true, 3.0f, 30.0f},
    {"Spinner link", Constants::TallyType::SpinnerInput, true, 3.0f, 30.0f},
};
// A switched-off tally reads -1, which lies below both minimums, so 0 remains an ordinary value
// that can be set.
constexpr TallyRow DynamicGenerationTallies[] = {
    {"Generation exponent", Constants::TallyType::DynamicGeneration, true, 0.0f, 10.0f},
    {"Reduction percentage", Constants::TallyType::EnhancedDynamicGeneration, true, 0.0f, 100.0f},
};

// Components added through the container can be given the services bound there; those added
// straight to an object work from the fields assigned here. All of them share the bar's object
// except the hammer and the tool placer, which sit on their own buttons.
void BuildTopBar(di::Container& container, GameContext& context, GameObject& bar) {
    AddImage(Child(bar, "Background"), "UI/PopUpPanel", {BarWidth, TopBarHeight});
    auto& fps = bar.AddComponent<AdminPanelFpsCounter>();
    fps.text = &Label(bar, "Frame Rate", "0", {-440.0f, 140.0f, 0.0f});
    auto& stats = container.AddComponent<AdminPanelStats>(bar);
    stats.levelInfoField = &Label(bar, "Level Info", "", {-100.0f, 140.0f, 0.0f});
    stats.deviceIdField = &Label(bar, "Device Id", "", {300.0f, 140.0f, 0.0f});

    auto& jumps = container.AddComponent<AdminPanelGoToLevel>(bar);
    jumps.levelIndexInput = &Field(bar, "Level Number", {-400.0f, 30.0f, 0.0f});
    Button(bar, "Go To Level", "Go", {-200.0f, 30.0f, 0.0f}, On(jumps, &AdminPanelGoToLevel::GoToLevel));
    Button(bar, "Previous Level", "Again", {-20.0f, 30.0f, 0.0f}, On(jumps, &AdminPanelGoToLevel::PreviousLevel));
    Button(bar, "Next Level", "Next", {160.0f, 30.0f, 0.0f}, On(jumps, &AdminPanelGoToLevel::NextLevel));
    auto& lives = container.AddComponent<AdminPanelMaxLife>(bar);
    Button(bar, "Max Life", "Lives", {340.0f, 30.0f, 0.0f}, On(lives, &AdminPanelMaxLife::MaxLife));

    auto& reload = container.AddComponent<AdminPanelReload>(bar);
    Button(bar, "Reload", "Reload", {-400.0f, -90.0f, 0.0f}, On(reload, &AdminPanelReload::Reload));
    // The hammer component lives on the button it is clicked by, so the button has to exist first.
    // It is made without a call, and ToggleHammer is subscribed once the component is there; the
    // tool placer below is wired in the same way.
    GameObject& hammerButton = Button(bar, "Debug Hammer", "Hammer", {-200.0f, -90.0f, 0.0f}, {});
    auto& hammer = hammerButton.AddComponent<AdminPanelHammerButton>();
    hammer.gameContext = &context;
    hammer.image = hammerButton.GetComponent<engine::Image>();
    hammerButton.GetComponent<engine::Button>()->onClick.Subscribe(On(hammer, &AdminPanelHammerButton::ToggleHammer));
    GameObject& placerButton = Button(bar, "Tool Placer", "Tool", {-20.0f, -90.0f, 0.0f}, {});
    auto& placer = placerButton.AddComponent<AdminPanelToolPlacer>();
    placer.gameContext = &context;
    // The order must match the order in which NextTool steps through the tools: the first press
    // shows the first picture and places a bomb, the sixth shows the last, and the seventh returns
    // to no tool. Reordering the pictures alone would show one tool and place another.
    placer.toolImages = {"Items/Bomb", "Items/RocketHorizontal", "Items/RocketVertical",
                         "Items/Spinner", "Items/MagicBall", "Items/MegaSpinner"};
    placer.toolImage = &AddImage(Child(placerButton, "Tool Image", {110.0f, 0.0f, 0.0f}), "", {70.0f, 70.0f});
    // No tool is chosen at the start, so there is no picture to show yet.
    placer.toolImage->SetEnabled(false);
    placerButton.GetComponent<engine::Button>()->onClick.Subscribe(On(placer, &AdminPanelToolPlacer::NextTool));
}

void BuildBottomBar(di::Container& container, GameContext& context, GameObject& bar) {
    AddImage(Child(bar, "Background"), "UI/PopUpPanel", {BarWidth, BottomBarHeight});
    auto& subPanels = bar.AddComponent<AdminPanelSubPanelController>();
    GameObject& tools = Child(bar, "Tool Settings", {0.0f, -40.0f, 0.0f});
    GameObject& generation = Child(bar, "Dynamic Generation", {0.0f, -40.0f, 0.0f});
    subPanels.subPanels = {&tools, &generation};
    // Makes the click handler for one tab. The inner lambda copies the controller's handle and
    // takes one to the panel, so it stays valid after this function returns, and it acts only
    // while both objects still exist.
    const auto toggle = [self = engine::Ref<AdminPanelSubPanelController>(&subPanels)](GameObject& panel) {
        return [self, target = engine::Ref<GameObject>(&panel)] {
            if (AdminPanelSubPanelController* controller = self.Get(); controller && target)
                controller->TogglePanel(*target.Get());
        };
    };
    Button(bar, "Tool Settings Tab", "Tools", {-400.0f, 250.0f, 0.0f}, toggle(tools));
    Button(bar, "Dynamic Generation Tab", "Generation", {-200.0f, 250.0f, 0.0f}, toggle(generation), {200.0f, 84.0f});

    auto& toolConfig = container.AddComponent<AdminPanelToolConfig>(tools);
    // Rows step down by 95 from 150, so the five tool rows sit at 150, 55, -40, -135 and -230.
    // With the panel's own offset of -40 the last one is centred at -270 and, being 84 high, ends
    // at -312, just inside the background's edge at -320. A sixth row would not fit.
    float y = 150.0f;
    for (const TallyRow& row : ToolTallies) {
        toolConfig.toolTallies.push_back(&AddTally<AdminPanelToolTally>(tools, row, y));
        y -= 95.0f;
    }
    auto& dynamic = container.AddComponent<AdminPanelDynamicGeneration>(generation);
    y = 150.0f;
    for (const TallyRow& row : DynamicGenerationTallies) {
        dynamic.dynamicGenerationTallies.push_back(&AddTally<AdminPanelDynamicGenerationTally>(generation, row, y));
        y -= 95.0f;
    }
    // The tool settings are the sub-panel shown first. This panel's own flag stays off when the
    // root is switched on, so it remains hidden until its tab is pressed.
    generation.SetActive(false);

    auto& dump = bar.AddComponent<AdminPanelDumpLevel>();
    dump.gameContext = &context;
    engine::InputField& description = Field(bar, "Dump Description", {150.0f, 250.0f, 0.0f}, {260.0f, 84.0f});
    GameObject& send = Button(bar, "Send Level Dump", "Send", {380.0f, 250.0f, 0.0f}, On(dump, &AdminPanelDumpLevel::SendLevelDump));
    // The "Sent" text shares the place of the description and the send button, so it starts
    // hidden; the dump component is given both groups to work with.
    GameObject& done = Label(bar, "Level Dump Sent", "Sent", {260.0f, 250.0f, 0.0f}).gameObject();
    done.SetActive(false);
    dump.descriptionInput = &description;
    dump.panelObjects = {&description.gameObject(), &send};
    dump.doneObjects = &done;
}

}  // namespace

GameObject& BuildAdminPanels(di::Container& container, GameContext& context) {
    return BuildAdminPanels(container, context, IsDevelopmentBuild());
}

GameObject& BuildMainMenuDebugBar(di::Container& container) {
    return BuildMainMenuDebugBar(container, IsDevelopmentBuild());
}

GameObject& BuildAdminPanels(di::Container& container, GameContext& context, bool debugModeEnabled) {
    // Woken once whole, the controller first: it hides (or with its object removes) the bars
    // before any of them runs.
    GameObject& root = Canvas(DevToolsObjects::AdminCanvas);
    root.SetActive(false);
    GameObject& top = Child(root, std::string(DevToolsObjects::TopPanel));
    AnchorToEdge(top, engine::CanvasEdgeAnchor::Edge::Top, TopBarFromTop);
    GameObject& bottom = Child(root, std::string(DevToolsObjects::BottomPanel));
    AnchorToEdge(bottom, engine::CanvasEdgeAnchor::Edge::Bottom, BottomBarFromBottom);
    BuildTopBar(container, context, top);
    BuildBottomBar(container, context, bottom);

    auto& controller = root.AddComponent<AdminPanelUIButtonController>();
    // Must be set before the root is switched on: the controller decides as it wakes whether the
    // developer objects stay, and with false they are removed.
    controller.debugModeEnabled = debugModeEnabled;
    controller.topPanel = &top.transform();
    controller.bottomPanel = &bottom.transform();
    // A child of the root, not of a bar, so that it can still be pressed while both bars are
    // hidden. A single press opens nothing: two presses 0.4 seconds apart toggle the bars, while
    // two 0.6 seconds apart do not.
    GameObject& hidden = Button(root, std::string(DevToolsObjects::AdminButton), "", {-470.0f, 890.0f, 0.0f},
                                On(controller, &AdminPanelUIButtonController::HiddenButtonClicked), {120.0f, 120.0f});
    // Leaves the button only faintly visible over the level, at 15 percent opacity.
    hidden.GetComponent<engine::Image>()->SetColor({1.0f, 1.0f, 1.0f, 0.15f});
    root.SetActive(true);
    return root;
}

GameObject& BuildMainMenuDebugBar(di::Container& container, bool debugModeEnabled) {
    GameObject& root = Canvas(DevToolsObjects::MainMenuDebugBar);
    GameObject& bar = Child(root, "Bar");
    AnchorToEdge(bar, engine::CanvasEdgeAnchor::Edge::Top, 420.0f);
    AddImage(Child(bar, "Background"), "UI/PopUpPanel", {BarWidth, 230.0f});
    // Switched off before the manager is added, so that it does not wake until its flag, its
    // fields and its buttons are all in place.
    root.SetActive(false);
    auto& debug = container.AddComponent<MainMenuDebugManager>(root);
    debug.debugModeEnabled = debugModeEnabled;
    // Shows and takes levels counted from one, while progress stores them from zero: a stored
    // level of 4 appears as 5, and typing 3 stores 2.
    debug.inputField = &Field(bar, "Level Number", {-420.0f, 50.0f, 0.0f}, {160.0f, 84.0f});
    debug.megaSpinnerWinCount = &Field(bar, "Mega Spinner Wins", {-420.0f, -50.0f, 0.0f}, {160.0f, 84.0f});
    using M = MainMenuDebugManager;
    Button(bar, "Level Down", "-", {-290.0f, 50.0f, 0.0f}, On(debug, &M::DecrementLevel), {80.0f, 84.0f});
    Button(bar, "Level Up", "+", {-200.0f, 50.0f, 0.0f}, On(debug, &M::IncrementLevel), {80.0f, 84.0f});
    Button(bar, "Set Level", "Set", {-80.0f, 50.0f, 0.0f}, On(debug, &M::SetLevel), {140.0f, 84.0f});
    Button(bar, "Mega Spinner Down", "-", {-290.0f, -50.0f, 0.0f}, On(debug, &M::DecreaseMegaSpinnerCount), {80.0f, 84.0f});
    Button(bar, "Mega Spinner Up", "+", {-200.0f, -50.0f, 0.0f}, On(debug, &M::IncreaseMegaSpinnerCount), {80.0f, 84.0f});
    Button(bar, "Set Mega Spinner", "Set", {-80.0f, -50.0f, 0.0f}, On(debug, &M::SetMegaSpinnerCount), {140.0f, 84.0f});
    Button(bar, "Max Life", "Lives", {100.0f, 50.0f, 0.0f}, On(debug, &M::MaxLife));
    Button(bar, "Reload", "Reload", {100.0f, -50.0f, 0.0f}, On(debug, &M::Reload));
    Button(bar, "Reset Progress", "Reset", {300.0f, 50.0f, 0.0f}, On(debug, &M::ResetProgress));
    // The manager wakes here and fills the level field from the saved progress, so both field
    // pointers have to be assigned by now.
    root.SetActive(true);
    return root;
}

}  // namespace glimvale
