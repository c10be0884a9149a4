#include "level/hud/LevelHud.h"

#include <string>

#include "core/constants/Constants.h"
#include "level/hud/LevelInfoDisplay.h"
#include "level/hud/LevelSettingsButtonController.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/hud/LevelTopPanel.h"
#include "level/hud/TaskPanel.h"
#include "level/hud/TaskUIElement.h"
#include "level/tutorial/ArrowPointerAnimator.h"
#include "tools/MagicBallBarBeam.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/CanvasEdgeAnchor.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "presentation/widgets/ShrinkButton.h"
#include "tools/powerups/PowerUp.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "presentation/localisation/LocalizationComponent.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/skeleton/DovraAnimatorComponent.h"
#include "ui/difficulty/DifficultyColorizer.h"
#include "ui/meters/ProgressBar.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// Canvas units: the canvas fits 1080 x 1920 inside the screen, its origin the screen's centre;
// the top bar and the meter keep to the top and the bottom edge, wherever they are.
constexpr float TopBarFromTop = 155.0f;
constexpr Vector2 TopBarSize{1040.0f, 270.0f};
constexpr engine::Color Label{0.85f, 0.78f, 0.56f, 1.0f};
// The top bar's three parts, side by side: the moves, the task counters, the level's name.
constexpr float MovesX = -390.0f;
constexpr float TaskAreaX = -26.0f;
constexpr float TaskAreaY = 5.0f;
constexpr float LevelNameX = 380.0f;
constexpr Vector2 LevelNameBox{250.0f, 80.0f};
constexpr float LevelNameMinSize = 24.0f;
// The counts' dark rim keeps them readable over the bar and the pictures.
constexpr float TextOutline = 2.5f;
constexpr engine::Color Outline{0.12f, 0.08f, 0.05f, 1.0f};
// Low enough to leave the tallest board (11 rows) clear above it.
constexpr float MeterFromBottom = 120.0f;
constexpr Vector2 MeterSize{200.0f, 200.0f};
constexpr Vector2 MeterFillSize{156.0f, 156.0f};
constexpr Vector2 ArrowSize{110.0f, 110.0f};
// The counter, drawn for a row of TaskRow::DefaultHeight: the picture above its count, which
// the tick takes the place of once the task is done.
constexpr float TaskImageY = 29.0f;
constexpr Vector2 TaskImageSize{112.0f, 112.0f};
constexpr float TaskCountY = -58.0f;
constexpr float TaskCountFontSize = 46.0f;
constexpr Vector2 TaskTickSize{60.0f, 60.0f};

void AnchorToEdge(GameObject& object, engine::CanvasEdgeAnchor::Edge edge, float distance) {
    auto& anchor = object.AddComponent<engine::CanvasEdgeAnchor>();
    anchor.edge = edge;
    anchor.distance = distance;
}

using ui::AddImage;
using ui::AddText;
using ui::Child;

// The level's texts come from the "Level" table.
constexpr std::string_view LevelTable = "Level";

engine::LocalizedString& Localize(engine::Text& text, std::string_view key) {
    auto& binding = text.gameObject().AddComponent<engine::LocalizedString>();
    binding.SetEntry(LevelTable, key);
    return binding;
}

// Digits and capitals sit in the middle of what they label.
engine::Text& CentreOnCapLine(engine::Text& text) {
    text.SetVerticalAlignment(engine::VerticalAlignment::Capline);
    return text;
}

// A counter: the kind's picture, the count under it, the tick in the count's place and the
// particles of a completed task.
GameObject& CounterTemplate(GameObject& holder) {
    GameObject& counter = Child(holder, "Task UI Element");
    counter.SetActive(false);
    AddImage(Child(counter, "Task Image", {0.0f, TaskImageY, 0.0f}), "", TaskImageSize);
    auto& count = CentreOnCapLine(AddText(Child(counter, "Task Count", {0.0f, TaskCountY, 0.0f}), "0",
                                          TaskCountFontSize, engine::Color::white()));
    count.SetOutline(TextOutline, Outline);
    GameObject& tick = Child(counter, "Complete", {0.0f, TaskCountY, 0.0f});
    AddImage(tick, "UI/TaskTick", TaskTickSize);
    GameObject& effect = Child(counter, "Particles");
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.main().loop = false;
    particles.main().duration = 0.5f;
    particles.main().startLifetime = 0.5f;
    particles.emission().rateOverTime = 0.0f;
    particles.emission().burstCount = 12;
    effect.AddComponent<ParticleSystemGroup>();
    auto& element = counter.AddComponent<TaskUIElement>();
    element.complete = &tick;
    return counter;
}

// The tutorial's arrow over the meter: a frame the size of what it points at, pulsing, and an
// arrow above it for each straight direction. A template: switched off, copied when shown.
ArrowPointerAnimator& ArrowTemplate(GameObject& holder) {
    GameObject& object = Child(holder, "Arrow Pointer");
    object.SetActive(false);
    auto& arrow = object.AddComponent<ArrowPointerAnimator>();
    arrow.rectangle = &AddImage(object, "UI/ArrowPointerFrame", MeterSize);
    struct Pointer {
        Ref<GameObject> ArrowPointerAnimator::*field;
        const char* name;
        const char* sprite;
        Vector3 position;
    };
    constexpr float Away = MeterSize.y / 2.0f + ArrowSize.y / 2.0f;
    const Pointer pointers[] = {
        {&ArrowPointerAnimator::arrowUp, "Arrow Up", "UI/ArrowUp", {0.0f, -Away, 0.0f}},
        {&ArrowPointerAnimator::arrowRight, "Arrow Right", "UI/ArrowRight", {-Away, 0.0f, 0.0f}},
        {&ArrowPointerAnimator::arrowDown, "Arrow Down", "UI/ArrowDown", {0.0f, Away, 0.0f}},
        {&ArrowPointerAnimator::arrowLeft, "Arrow Left", "UI/ArrowLeft", {Away, 0.0f, 0.0f}},
    };
    for (const Pointer& pointer : pointers) {
        GameObject& shown = Child(object, pointer.name, pointer.position);
        AddImage(shown, pointer.sprite, ArrowSize);
        arrow.*pointer.field = &shown;
    }
    return arrow;
}

// The magic-ball meter at the foot of the screen: its dial, the magic rising in it as its bar
// fills (the bar's middle part, which also turns its few degrees), and the tutorial's arrow.
void AddMagicBallMeter(GameObject& root, di::Container& container) {
    GameObject& meter = Child(root, "Magic Ball Panel");
    meter.SetActive(false);  // wakes once its template values are set
    meter.SetTag(std::string(MagicBallBarBeam::MeterTag));  // where the tools' beams fly
    AnchorToEdge(meter, engine::CanvasEdgeAnchor::Edge::Bottom, MeterFromBottom);
    AddImage(meter, "UI/MagicBallPanel", MeterSize);
    GameObject& fill = Child(meter, "Fill");
    AddImage(fill, "UI/MagicBallFill", MeterFillSize).SetFillMethod(engine::Image::FillMethod::Vertical);
    auto& bar = meter.AddComponent<MagicBallProgressBar>();
    bar.middleFollower = &fill;
    auto& panel = container.AddComponent<MagicBallPanelController>(meter);
    panel.progressBar = &bar;
    panel.arrowPointerAnimatorPrefab = &ArrowTemplate(meter);
    meter.SetActive(true);
}

// The power-ups along the foot of the screen, either side of the meter, above the level's
// interface so that the backdrop of a selected one darkens the rest.
constexpr float PowerUpsFromBottom = 120.0f;
// The mascot stands beside the board's lower right corner, above the settings button.
constexpr float MascotFromBottom = 250.0f;
constexpr float MascotX = 445.0f;
constexpr float MascotScale = 1.2f;
constexpr Vector2 PowerUpSize{150.0f, 150.0f};
constexpr Vector2 AddButtonSize{60.0f, 60.0f};
constexpr int PowerUpsSortingOrder = 5;

struct PowerUpLook {
    const char* name;
    float x;
    const char* sprite;
    const char* effectSprite;
    const char* animation;
    const char* hint;
    Constants::ButtonClick addClick;
};

// A world-space template of a use's effect: its picture, its skeleton and the particles of
// its hit. Switched off; each use makes a copy.
GameObject& EffectTemplate(const PowerUpLook& look) {
    GameObject& effect = GameObject::Create(std::string(look.name) + " Effect");
    effect.SetActive(false);
    auto& renderer = effect.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(look.effectSprite);
    renderer.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::UI));
    effect.AddComponent<skeleton::SkeletonAnimation>().SetSkeletonData(
        engine::Resources::Load<skeleton::SkeletonData>(look.animation));
    GameObject& hit = Child(effect, "Particles");
    auto& particles = hit.AddComponent<engine::ParticleSystem>();
    particles.main().loop = false;
    particles.main().duration = 0.4f;
    particles.main().startLifetime = 0.4f;
    particles.emission().rateOverTime = 0.0f;
    particles.emission().burstCount = 10;
    hit.AddComponent<ParticleSystemGroup>();
    return effect;
}

template <class Kind>
Kind& AddPowerUp(GameObject& bar, di::Container& container, const PowerUpLook& look) {
    // The backdrop comes first, so the power-up is drawn over it.
    GameObject& backdrop = Child(bar, std::string(look.name) + " Background");
    AddImage(backdrop, "UI/PopUpDimming", {6000.0f, 6000.0f});
    backdrop.AddComponent<engine::Button>();
    backdrop.SetActive(false);

    GameObject& object = Child(bar, look.name, {look.x, 0.0f, 0.0f});
    object.SetActive(false);  // wakes once its template values are set
    object.AddComponent<ShrinkButton>();
    // The button's picture is the backdrop its lock and "+" sit on.
    AddImage(Child(object, "Background"), look.sprite, PowerUpSize);
    GameObject& unlocked = Child(object, "Unlocked");
    GameObject& add = Child(unlocked, "Add Button", {55.0f, 55.0f, 0.0f});
    AddImage(add, "UI/AddButton", AddButtonSize);
    add.AddComponent<engine::Button>();
    add.AddComponent<ButtonClickComponent>().buttonClick = look.addClick;
    GameObject& lock = Child(object, "Lock Icon");
    AddImage(lock, "UI/PowerUpLock", {PowerUpSize.x * 0.8f, PowerUpSize.y * 0.8f});
    GameObject& info = Child(object, "Info Panel", {0.0f, 150.0f, 0.0f});
    AddText(info, look.hint, 40.0f, engine::Color::white());
    info.SetActive(false);

    auto& powerUp = container.AddComponent<Kind>(object);
    powerUp.addButton = &add;
    powerUp.animationObjectPrefab = &EffectTemplate(look);
    powerUp.background = &backdrop;
    powerUp.infoPanel = &info;
    powerUp.unlockButton = &unlocked;
    powerUp.lockIcon = &lock;
    object.SetActive(true);
    return powerUp;
}

// Two at the meter's left, one at its right: the right corner is the settings cog's.
void AddPowerUps(GameObject& root, di::Container& container) {
    using Constants::ButtonClick;
    GameObject& bar = Child(root, "Power Ups");
    AnchorToEdge(bar, engine::CanvasEdgeAnchor::Edge::Bottom, PowerUpsFromBottom);
    ui::AddInterfaceCanvas(bar, PowerUpsSortingOrder, ui::PointerInput::Taken);
    AddPowerUp<HammerPowerUp>(bar, container,
                              {"Hammer Power Up", -400.0f, "UI/HammerPowerUp", "Effects/Hammer",
                               "PowerUps/Hammer Animation", "Tap a tile to break it", ButtonClick::AddHammerButton});
    AddPowerUp<WreckingBallPowerUp>(
        bar, container,
        {"Wrecking Ball Power Up", -230.0f, "UI/WreckingBallPowerUp", "Effects/WreckingBall",
         "PowerUps/Wrecking Ball Animation", "Tap a tile to blast its row and column", ButtonClick::AddWreckingBallButton});
    AddPowerUp<MagicBrushPowerUp>(bar, container,
                                  {"Magic Brush Power Up", 230.0f, "UI/MagicBrushPowerUp", "Effects/MagicBrush",
                                   "PowerUps/Magic Brush Animation", "Tap a piece to paint its neighbours",
                                   ButtonClick::AddMagicBrushButton});
}

void AddMascot(GameObject& root) {
    GameObject& mascot = Child(root, "Dovra", {MascotX, 0.0f, 0.0f});
    mascot.SetActive(false);  // wakes with its skeleton in place
    mascot.transform().SetLocalScale({MascotScale, MascotScale, 1.0f});
    AnchorToEdge(mascot, engine::CanvasEdgeAnchor::Edge::Bottom, MascotFromBottom);
    mascot.AddComponent<skeleton::SkeletonGraphic>().SetSkeletonData(
        engine::Resources::Load<skeleton::SkeletonData>("UI/Dovra"));
    mascot.AddComponent<DovraAnimatorComponent>();
    mascot.SetActive(true);
}

}  // namespace

GameObject& BuildLevelHud(di::Container& container) {
    GameObject& root = GameObject::Create("Level UI");
    ui::AddInterfaceCanvas(root, 0, ui::PointerInput::Ignored);

    GameObject& topBar = Child(root, "Level Top Panel");
    AnchorToEdge(topBar, engine::CanvasEdgeAnchor::Edge::Top, TopBarFromTop);
    topBar.AddComponent<engine::Canvas>();
    topBar.AddComponent<engine::SortingGroup>();
    topBar.AddComponent<LevelTopPanel>();
    auto& topBarPicture = AddImage(Child(topBar, "Background"), "UI/TopPanel", TopBarSize);
    auto& topBarSkin = topBarPicture.gameObject().AddComponent<ImageDifficultyColorizer>();
    topBarSkin.uiImageType = Constants::UIImageType::interface_up_level_main;
    topBarSkin.image = &topBarPicture;

    GameObject& moves = Child(topBar, "Moves", {MovesX, 0.0f, 0.0f});
    Localize(AddText(Child(moves, "Caption", {0.0f, 70.0f, 0.0f}), "", 36.0f, Label), "Moves");
    auto& moveCount = CentreOnCapLine(
        AddText(Child(moves, "Move Count", {0.0f, -15.0f, 0.0f}), "", 96.0f, engine::Color::white()));
    moveCount.SetOutline(TextOutline, Outline);
    auto& moveCountSkin = moveCount.gameObject().AddComponent<TextMaterialDifficultyColorizer>();
    moveCountSkin.uiMaterialType = Constants::UIMaterialType::button_text;
    moveCountSkin.textMesh = &moveCount;
    Localize(moveCount, "MoveCount");
    container.AddComponent<LocalizationComponent>(moveCount.gameObject());
    GameObject& level = Child(topBar, "Level", {LevelNameX, 0.0f, 0.0f});
    auto& levelName = AddText(Child(level, "Level Name"), "", 44.0f, Label);
    // A long name shrinks to keep inside its part of the bar.
    levelName.SetBox(LevelNameBox);
    levelName.SetWrapping(false);
    levelName.SetAutoSize(true, LevelNameMinSize, levelName.fontSize());
    Localize(levelName, "LevelNumber");
    auto& info = topBar.AddComponent<LevelInfoDisplay>();
    info.levelText = &levelName;

    GameObject& taskArea = Child(topBar, "Task Area", {TaskAreaX, TaskAreaY, 0.0f});
    GameObject& panelObject = Child(taskArea, "Task Panel");
    panelObject.SetActive(false);  // wakes once its template values are set
    panelObject.AddComponent<TaskRowStack>();
    GameObject& first = Child(panelObject, "The First 2 Tasks");
    first.AddComponent<TaskRow>();
    GameObject& last = Child(panelObject, "The Last 2 Tasks");
    last.AddComponent<TaskRow>().height = TaskPanel::More2TasksHeight;
    last.SetActive(false);
    GameObject& coins = Child(panelObject, "Coin Task");
    coins.AddComponent<TaskRow>();
    coins.SetActive(false);
    auto& panel = container.AddComponent<TaskPanel>(panelObject);
    panel.taskUIElementPrefab = &CounterTemplate(panelObject);
    panel.theFisrt2Tasks = &first;
    panel.theLast2Tasks = &last;
    panel.coinTask = &coins;
    panelObject.SetActive(true);
    AddMagicBallMeter(root, container);
    AddPowerUps(root, container);
    AddMascot(root);
    return root;
}

GameObject& BuildLevelSettings(di::Container& container) {
    // Above the level's interface, below its popups.
    constexpr int SettingsSortingOrder = 5;
    // At the right edge, so it slides in from beyond it without crossing the meter.
    constexpr float CogX = 430.0f;
    constexpr Vector2 CogSize{150.0f, 150.0f};
    constexpr Vector2 SubButtonSize{300.0f, 120.0f};
    constexpr float SubButtonSpacing = 140.0f;
    GameObject& root = GameObject::Create("Level Settings");
    ui::AddInterfaceCanvas(root, SettingsSortingOrder, ui::PointerInput::Taken);
    GameObject& corner = Child(root, "Settings Corner");
    AnchorToEdge(corner, engine::CanvasEdgeAnchor::Edge::Bottom, MeterFromBottom);

    GameObject& owner = Child(root, "Level Settings Button Controller");
    owner.SetActive(false);  // wakes once its template values are set
    GameObject& background = Child(corner, "Settings Background");
    AddImage(background, "UI/PopUpDimming", {6000.0f, 6000.0f}).SetColor({1.0f, 1.0f, 1.0f, 0.3f});
    background.AddComponent<engine::Button>();
    background.SetActive(false);
    GameObject& cog = Child(corner, "Settings Button", {CogX, 0.0f, 0.0f});
    AddImage(cog, "UI/Cog", CogSize);
    GameObject& image = Child(cog, "Settings Image");
    auto& controller = container.AddComponent<LevelSettingsButtonController>(owner);
    const engine::Ref<LevelSettingsButtonController> self(&controller);
    cog.AddComponent<engine::Button>().onClick.Subscribe([self] {
        if (LevelSettingsButtonController* settings = self.Get())
            settings->SettingsPanelClickAction();
    });
    controller.background = &background;
    controller.settingsButtonTransform = &cog.transform();
    controller.settingsImageTransform = &image.transform();
    struct Sub {
        const char* name;
        const char* label;
        Constants::ButtonClick click;
        bool toggle;
    };
    constexpr Sub subs[] = {{"Sounds Toggle", "Sounds", Constants::ButtonClick::SoundsToggle, true},
                            {"Music Toggle", "Music", Constants::ButtonClick::MusicToggle, true},
                            {"Level Leave Button", "Leave", Constants::ButtonClick::LevelLeaveButton, false}};
    float y = SubButtonSpacing + 20.0f;
    for (const Sub& sub : subs) {
        // Children of the cog, so they draw over the background that lies just below it.
        GameObject& button = Child(cog, sub.name, {0.0f, y, 0.0f});
        AddImage(button, "UI/Button", SubButtonSize);
        AddText(Child(button, "Label"), sub.label, 48.0f, engine::Color::white());
        if (sub.toggle) {
            button.AddComponent<engine::Toggle>();
            container.AddComponent<ToggleComponent>(button).buttonClick = sub.click;
        } else {
            button.AddComponent<engine::Button>();
            button.AddComponent<ButtonClickComponent>().buttonClick = sub.click;
        }
        button.SetActive(false);  // shown from the opening to the end of the closing
        controller.subButtons.emplace_back(&button.transform());
        y += SubButtonSpacing;
    }
    owner.SetActive(true);
    return root;
}

}  // namespace glimvale
