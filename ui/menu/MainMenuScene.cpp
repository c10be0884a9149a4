/*
 * Assembles the main menu in code as two object trees: a canvas with the page sections and their
 * bars, and a second one, drawn above it, with the popups and their router. The menu's root and
 * the router's object are kept inactive while references between components are filled in, and
 * BuildMainMenu wakes them at its end, the menu first. Buttons mostly carry just a ButtonClick
 * value for the router to act on; a few subscribe a handler of their own instead. Build order
 * matters, because later steps look up earlier objects by name or child position, and the popups
 * must exist before the theme takes the area panel.
 */
#include "ui/menu/MainMenuScene.h"

#include "ui/popups/LevelPopUps.h"

#include <string>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "store/gold/BuyManager.h"
#include "ui/menu/InfoWidgets.h"
#include "ui/menu/LeaderboardUI.h"
#include "ui/menu/MainMenuPanelController.h"
#include "ui/menu/MainMenuShell.h"
#include "ui/menu/TimersAndChests.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/PopUpParts.h"
#include "presentation/audio/GameAudioType.h"
#include "ui/events/DovrasTreasurePanel.h"
#include "ui/events/OfferEventsScene.h"
#include "ui/events/VerarudIvadodiPanel.h"
#include "ui/events/ZuzidUvuzEventUI.h"
#include "ui/events/ZuzidUvuzScene.h"
#include "ui/flights/RewardFlights.h"
#include "ui/themes/ThemePage.h"
#include "ui/themes/ThemeScreen.h"
#include "ui/store/StoreScene.h"
#include "ui/store/StoreScreens.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;
using ui::Label;
using ui::PopUp;
using ui::ReportingButton;

// The sections lie under the popups, which are drawn at a higher order of the same layer.
constexpr int MenuSortingOrder = 0;
constexpr int PopUpSortingOrder = 10;
constexpr Vector2 MenuSize = engine::Canvas::DefaultReferenceResolution;
constexpr Vector2 SideButtonSize{190.0f, 150.0f};
constexpr float TopBarY = 840.0f;
// Taken from the button class, so the bar, its hover and the buttons' backgrounds all follow a
// change of the default height there.
constexpr float BottomBarHeight = BottomMenuButton::DefaultHeight;
constexpr engine::Color Caption{0.85f, 0.78f, 0.56f, 1.0f};

// What the main page says of the player: the next level on its button and the lives. Gold and
// stardust follow the record on their own (ProgressCounterText), since flights count them up.
class MainPageCounters final : public di::Injectable<MainPageCounters> {
public:
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> lifeText;

    void InstallDependencies(Progress& progress) { _progress = &progress; }
    // Refreshing right after subscribing catches up with changes made while the page was disabled,
    // when no event reached it.
    void OnEnable() override {
        EventManager::OnProgressDataChanged.Subscribe(this, &MainPageCounters::Refresh);
        Refresh({});
    }
    // Has to name the same object and method as the subscription in OnEnable, so that a disabled
    // or destroyed page is no longer called.
    void OnDisable() override { EventManager::OnProgressDataChanged.Unsubscribe(this, &MainPageCounters::Refresh); }
    void RemapReferences(const engine::ObjectRemap& remap) override {
        // A text reference added to this class has to be listed here too, otherwise it is left out
        // of the remapping.
        for (auto* text : {&levelText, &lifeText})
            remap.Remap(*text);
    }

private:
    void Refresh(const EventArgsBase&) {
        // Without injected progress there is nothing to read, so the texts keep what they had.
        if (!_progress)
            return;
        // Looks the text up at each refresh and skips a reference that yields none, so one missing
        // counter does not stop the other.
        const auto show = [](const engine::Ref<engine::Text>& text, std::string value) {
            if (engine::Text* shown = text.Get())
                shown->SetText(std::move(value));
        };
        // The button names the level to play next: a PlayerLevel of 0 shows "Level 1", and 23
        // shows "Level 24".
        show(levelText, engine::Format("Level {0}", _progress->PlayerLevel() + 1));
        show(lifeText, std::to_string(_progress->Life()));
    }

    Progress* _progress = nullptr;
};

// A full-size section with its canvas group; all but the first wait hidden until the menu
// switches to them.
GameObject& Section(GameObject& parent, std::string_view name, std::string title, bool shown = false) {
    // A hidden section stays an active object, so its components wake together with the menu; only
    // its canvas group keeps it out of sight.
    GameObject& section = Child(parent, std::string(name));
    auto& group = section.AddComponent<engine::CanvasGroup>();
    group.alpha = shown ? 1.0f : 0.0f;
    // Transparency alone does not stop input. Without these two flags the hidden sections, which
    // are full size and lie over each other, could take the clicks meant for the visible one.
    group.interactable = shown;
    group.blocksRaycasts = shown;
    // An empty title adds no label; the main page and the themes section pass one because they
    // place their own heading.
    if (!title.empty())
        Label(section, "Title", std::move(title), {0.0f, 600.0f, 0.0f}, 84.0f);
    return section;
}

// A counter of the top bar: its icon, its value and, when given, the plus button beside it.
engine::Text& Counter(GameObject& topBar, std::string name, std::string_view icon, float x,
                      std::optional<ButtonClick> plus, GameObject** plusButton = nullptr) {
    // Callers depend on this layout: from the returned text they climb to the parent to reach the
    // counter, and from there they find the child named "Icon" in order to tag it. Renaming or
    // nesting these children breaks that walk.
    GameObject& counter = Child(topBar, std::move(name), {x, 0.0f, 0.0f});
    AddImage(Child(counter, "Icon", {-90.0f, 0.0f, 0.0f}), icon, {90.0f, 90.0f});
    engine::Text& value = AddText(Child(counter, "Value", {20.0f, 0.0f, 0.0f}), "0", 48.0f, engine::Color::white());
    // `plusButton` is written only inside this branch. Without a plus click the caller's pointer
    // keeps its old value, so it should start as null.
    if (plus) {
        GameObject& button = Child(counter, std::string(Constants::ToString(*plus)), {130.0f, 0.0f, 0.0f});
        AddImage(button, "UI/PlusButton", {80.0f, 80.0f});
        button.AddComponent<engine::Button>();
        button.AddComponent<ButtonClickComponent>().buttonClick = *plus;
        if (plusButton)
            *plusButton = &button;
    }
    return value;
}

// Only attaches the click value and subscribes nothing; what the click does is decided where
// ButtonClick values are routed.
GameObject& SideButton(GameObject& parent, std::string name, std::string label, ButtonClick click, Vector3 position) {
    GameObject& button = Child(parent, std::move(name), position);
    AddImage(button, "UI/SideButton", SideButtonSize);
    AddText(Child(button, "Label"), std::move(label), 28.0f, engine::Color::white());
    button.AddComponent<engine::Button>();
    button.AddComponent<ButtonClickComponent>().buttonClick = click;
    return button;
}

// One `click` argument feeds both the button's reporter and its TemporaryButtons component, so the
// two cannot come to name different buttons.
void ComingSoonButton(di::Container& container, GameObject& parent, std::string name, std::string label,
                      ButtonClick click, Vector3 position) {
    GameObject& button = SideButton(parent, std::move(name), std::move(label), click, position);
    container.AddComponent<TemporaryButtons>(button).activationButtonClickAction = click;
}

DropUpMenu& BuildDropUpMenu(GameObject& page, GameObject& frontLayer) {
    GameObject& holder = Child(page, "Drop Up Holder", {-430.0f, -560.0f, 0.0f});
    GameObject& menuObject = Child(holder, std::string(MainMenuObjects::DropUpMenu));
    auto& menu = menuObject.AddComponent<DropUpMenu>();
    GameObject& main = Child(menuObject, "Settings Menu Button");
    AddImage(main, "UI/Cog", {150.0f, 150.0f});
    // The handler holds a reference that is checked at each click instead of a raw pointer, so a
    // click after the menu is gone does nothing.
    const engine::Ref<DropUpMenu> self(&menu);
    main.AddComponent<engine::Button>().onClick.Subscribe([self] {
        if (DropUpMenu* shown = self.Get())
            shown->Toggle();
    });
    menu.mainButton = &main.transform();
    struct Sub {
        const char* name;
        const char* label;
        ButtonClick click;
    };
    constexpr Sub subs[] = {{"Settings Button", "Settings", ButtonClick::SettingsButton},
                            {"Support Button", "Support", ButtonClick::SupportButton},
                            {"Terms And Privacy Button", "Terms", ButtonClick::TermsAndPrivacyButton}};
    // The sub buttons stack upwards from the cog at y = 170, 310 and 450. They are 120 high, so a
    // step of 140 leaves a gap of 20 between them.
    float y = 170.0f;
    for (const Sub& sub : subs) {
        GameObject& button = ReportingButton(menuObject, sub.name, sub.label, sub.click, {0.0f, y, 0.0f}, {220.0f, 120.0f});
        button.AddComponent<DropUpButton>();
        // Inactive from the start, so the menu begins closed.
        button.SetActive(false);
        menu.subButtons.emplace_back(&button.transform());
        y += 140.0f;
    }
    // Gives the menu two parents to work with: the front layer, which comes after the sections and
    // is drawn over them, and the page the menu is built in.
    menu.canvasFront = &frontLayer.transform();
    menu.canvasBack = &page.transform();
    return menu;
}

// Returns the prize bar, which the router shows on the main page only.
GameObject& BuildMainPage(di::Container& container, GameObject& page, GameObject& frontLayer) {
    // The counters' text references are still empty here and are filled further down. That works
    // because the menu's root is inactive, so OnEnable, which refreshes them, runs only after this
    // function is done.
    auto& counters = container.AddComponent<MainPageCounters>(page);
    GameObject& topBar = Child(page, "Top Bar", {0.0f, TopBarY, 0.0f});
    AddImage(Child(topBar, "Background"), "UI/TopPanel", {1040.0f, 150.0f});
    // Filled by the Counter call below, which hands the button back only because a plus click is
    // passed along.
    GameObject* addLife = nullptr;
    counters.lifeText = &Counter(topBar, "Lives", "UI/MenuIcon", -350.0f, ButtonClick::MoreLifeButton, &addLife);
    // Lives skip `flightTarget`, so this text gets no ProgressCounterText; MainPageCounters is
    // what writes it.
    counters.lifeText->transform().parent()->Find("Icon")->gameObject().SetTag(
        std::string(Constants::Tags::MainMenuLifePanelLifeIcon));
    // The flights find these by tag.
    const auto flightTarget = [&container](engine::Text& value, std::string_view panelTag, std::string_view textTag,
                                           ProgressCounterText::Value shown) {
        // Tags both the text and the counter around it, then lets ProgressCounterText keep the
        // number. MainPageCounters must not write these two values as well, or it would overwrite
        // a count still running up.
        value.gameObject().SetTag(std::string(textTag));
        value.transform().parent()->gameObject().SetTag(std::string(panelTag));
        container.AddComponent<ProgressCounterText>(value.gameObject()).value = shown;
    };
    engine::Text& goldValue = Counter(topBar, "Gold", "Items/GoldCoin", 0.0f, ButtonClick::AddGoldButton);
    flightTarget(goldValue, FlightTags::GoldPanel, FlightTags::GoldText, ProgressCounterText::Value::Gold);
    goldValue.transform().parent()->Find("Icon")->gameObject().SetTag(std::string(Constants::Tags::MainMenuGoldPanelGoldIcon));
    flightTarget(Counter(topBar, "Star Dust", "UI/WinLogo", 330.0f, ButtonClick::StarDustButton), FlightTags::StarPanel,
                 FlightTags::StardustText, ProgressCounterText::Value::StarDust);
    container.AddComponent<AddLifeButtonController>(topBar).addPanel = addLife;

    Label(page, "Title", "Glimvale", {0.0f, 600.0f, 0.0f}, 120.0f);
    GameObject& prizeBar = Child(page, "Prize Bar", {0.0f, 420.0f, 0.0f});
    AddImage(prizeBar, "UI/TopPanel", {600.0f, 90.0f});
    BuildZuzidUvuzWidget(container, prizeBar);

    GameObject& events = Child(page, "Events");
    SideButton(events, "Zuzid Uvuz Button", "Zuzid Uvuz", ButtonClick::ZuzidUvuzButton, {-420.0f, 250.0f, 0.0f});
    BuildVerarudIvadodiWidget(container, events, {-420.0f, 70.0f, 0.0f});
    BuildDovrasTreasureWidget(container, events, {-420.0f, -110.0f, 0.0f});
    SideButton(events, "Mega Spinner Button", "Mega spinner", ButtonClick::MegaSpinnerButton, {420.0f, 250.0f, 0.0f});
    GameObject& comingSoon = Child(page, "Coming Soon");
    ComingSoonButton(container, comingSoon, "Lighting Race Button", "Race", ButtonClick::LightingRaceOpenPanelButton,
                     {420.0f, 70.0f, 0.0f});
    ComingSoonButton(container, comingSoon, "Dovras Pass Button", "Pass", ButtonClick::DovrasPassOpenPanelButton,
                     {420.0f, -110.0f, 0.0f});
    ComingSoonButton(container, comingSoon, "Team Battles Button", "Battles", ButtonClick::TeamBattlesOpenPanelButton,
                     {420.0f, -290.0f, 0.0f});

    ReportingButton(page, std::string(MainMenuObjects::AreaButton), "Area", ButtonClick::AreaButton,
                    {0.0f, 60.0f, 0.0f}, {360.0f, 140.0f});
    // The label is left empty on purpose: MainPageCounters writes the level number into it when
    // the page is enabled.
    GameObject& level = ReportingButton(page, std::string(MainMenuObjects::LevelButton), "", ButtonClick::LevelButton,
                                        {0.0f, -420.0f, 0.0f}, {520.0f, 170.0f});
    level.SetTag(std::string(FlightTags::PlayLevelButton));
    // Takes the button's first child as its label, so this relies on ReportingButton adding the
    // label before any other child.
    counters.levelText = level.transform().GetChild(0).gameObject().GetComponent<engine::Text>();
    GameObject& levelComingSoon =
        ReportingButton(page, "Level Coming Soon Button", "New levels soon", ButtonClick::ComingSoonButton,
                        {0.0f, -240.0f, 0.0f}, {520.0f, 120.0f});
    // The component sits on the page and is handed the coming-soon button, which has to be made
    // first.
    auto& mainPage = container.AddComponent<MainPageUI>(page);
    mainPage.levelComingSoonButton = &levelComingSoon;
    BuildDropUpMenu(page, frontLayer);
    AddTimersAndChests(container, page);
    return prizeBar;
}

// The name field and its save button work through ProfileUI directly, without going through the
// router.
void BuildTeamPage(di::Container& container, GameObject& team) {
    container.AddComponent<TeamUI>(team);
    Label(team, "Name Caption", "Your name", {0.0f, 300.0f, 0.0f});
    GameObject& field = Child(team, "Name Field", {0.0f, 180.0f, 0.0f});
    AddImage(field, "UI/TextField", {640.0f, 110.0f});
    engine::Text& text = AddText(Child(field, "Text"), "", 52.0f, engine::Color{0.1f, 0.1f, 0.15f, 1.0f});
    text.SetRichText(false);  // a name is shown as typed, never as markup
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = &text;
    // The field stops at the same length as the player's record, so both limits change together.
    input.characterLimit = static_cast<int>(Progress::MaxUsernameLength);
    // ButtonClick::None gives the router nothing to act on; the saving is done by the handler
    // subscribed below.
    GameObject& save = ReportingButton(team, "Save Name Button", "Save", ButtonClick::None, {0.0f, 20.0f, 0.0f});
    auto& profile = container.AddComponent<ProfileUI>(team);
    profile.nameInputField = &input;
    profile.saveButton = save.GetComponent<engine::Button>();
    // Checked at each click, so a press after the profile component is gone changes nothing.
    const engine::Ref<ProfileUI> self(&profile);
    profile.saveButton->onClick.Subscribe([self] {
        if (ProfileUI* page = self.Get())
            page->ChangeUsername();
    });
}

// The bottom bar: five buttons in a row along the bottom edge, the main page's in the middle.
void BuildBottomBar(GameObject& canvas) {
    GameObject& bar = Child(canvas, std::string(MainMenuObjects::BottomBar));
    auto& rect = bar.AddComponent<engine::RectTransform>();
    // Anchoring from (0, 0) to (1, 0) stretches the bar along the canvas's bottom edge. The size
    // delta's x is added to that stretched width, so 0 means exactly as wide as the canvas, while
    // its y is the full height. With the pivot at the bottom, the bar grows upwards from the edge.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({0.0f, BottomBarHeight});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    AddImage(bar, "UI/BottomBar", {MenuSize.x, BottomBarHeight});
    // The layout group sets the width and height of the buttons, which is why they get no position
    // here. With forced expansion off, spare width stays at the sides and the row keeps to the
    // middle.
    auto& row = bar.AddComponent<engine::HorizontalLayoutGroup>();
    row.childControlWidth = true;
    row.childControlHeight = true;
    row.childForceExpandWidth = false;
    row.childAlignment = engine::TextAnchor::MiddleCenter;
    bar.AddComponent<SafeAreaResize>();
    auto& bottom = bar.AddComponent<BottomMenu>();
    // Made before the buttons, so it is drawn beneath them.
    GameObject& hover = Child(bar, "Hover");
    hover.AddComponent<engine::RectTransform>().SetSizeDelta({360.0f, BottomBarHeight - 20.0f});
    // The hover is a child of the bar like the buttons. Unless the layout ignores it, it would
    // take a sixth place in the row and push the buttons aside.
    hover.AddComponent<engine::LayoutElement>().ignoreLayout = true;
    AddImage(hover, "UI/BottomHover", {360.0f, BottomBarHeight - 20.0f});
    bottom.hover = &hover.transform();
    struct Entry {
        const char* name;
        const char* label;
        ButtonClick click;
    };
    constexpr Entry entries[] = {{"Shop Page Button", "Shop", ButtonClick::ShopPageButton},
                                 {"Team Page Button", "Team", ButtonClick::TeamPageButton},
                                 {"Main Page Button", "Home", ButtonClick::MainPageButton},
                                 {"Theme Page Button", "Areas", ButtonClick::ThemePageButton},
                                 {"High Score Page Button", "Top", ButtonClick::HighScorePageButton}};
    // Shared by all five listeners, while each listener also holds a reference to its own button.
    const engine::Ref<BottomMenu> barRef(&bottom);
    for (const Entry& entry : entries) {
        GameObject& object = Child(bar, entry.name);
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::LayoutElement>();
        AddImage(object, "UI/BottomBar", {180.0f, BottomBarHeight});
        GameObject& icon = Child(object, "Icon");
        icon.AddComponent<engine::RectTransform>().SetSizeDelta({110.0f, 110.0f});
        AddImage(icon, "UI/MenuIcon", {110.0f, 110.0f});
        GameObject& text = Child(object, "Label", {0.0f, -90.0f, 0.0f});
        AddText(text, entry.label, 40.0f, engine::Color::white());
        // Labels start hidden. The button receives the label's object, not its text component, so
        // that it can switch the whole object on and off.
        text.SetActive(false);
        auto& button = object.AddComponent<BottomMenuButton>();
        button.buttonRectTransform = &object.transform();
        button.buttonIconRectTransform = &icon.transform();
        button.buttonText = &text;
        const engine::Ref<BottomMenuButton> self(&button);
        // A press does two separate things: this listener moves the bar's selection, and the
        // ButtonClickComponent added below reports which page was asked for. Dropping either would
        // let the highlighted button and the visible section drift apart.
        button.AddListener([barRef, self] {
            if (BottomMenu* shown = barRef.Get())
                shown->SwitchSelection(self.Get());
        });
        object.AddComponent<ButtonClickComponent>().buttonClick = entry.click;
        // Has to match the section that BuildMainMenu creates as shown and sets as
        // `initialSection`; otherwise the bar would start out highlighting another page.
        if (entry.click == ButtonClick::MainPageButton)
            bottom.initialSelection = &button;
    }
}

// The themes page, or without a theme library a caption and the area button.
void BuildThemesSection(di::Container& container, GameObject& themes, GameObject& main, GameObject& canvas) {
    // These lookups go by name, so the main page and the bottom bar must be built already. One
    // that is not found is passed on as null.
    engine::Transform* topBar = main.transform().Find("Top Bar");
    engine::Transform* levelButton = main.transform().Find(MainMenuObjects::LevelButton);
    engine::Transform* bottomBar = canvas.transform().Find(MainMenuObjects::BottomBar);
    // A true result means the page has been built and the fallback below must not be added on top
    // of it.
    if (BuildThemePage(container, {themes, topBar ? &topBar->gameObject() : nullptr,
                                   levelButton ? &levelButton->gameObject() : nullptr,
                                   bottomBar ? &bottomBar->gameObject() : nullptr}))
        return;
    Label(themes, "Title", "Areas", {0.0f, 600.0f, 0.0f}, 84.0f);
    Label(themes, "Caption", "Restore the areas with the stardust you win", {0.0f, 300.0f, 0.0f}, 44.0f);
    // Bears the same name as the main page's area button. BuildMainMenu searches only under the
    // main page, so it does not pick up this one.
    ReportingButton(themes, std::string(MainMenuObjects::AreaButton), "Area", ButtonClick::AreaButton,
                    {0.0f, 60.0f, 0.0f}, {360.0f, 140.0f});
}

// A panel with a caption that closes; by default one of a screen that comes with a later update.
Panel& CaptionPanel(GameObject& container, std::string name, std::string title,
                    std::string caption = "Coming with a later update") {
    // A PlainPanel has no behaviour, so its close button merely reports ClosePanelButton and
    // leaves the closing to the router, which owns the popup stack.
    auto& panel = PopUp<PlainPanel>(container, std::move(name), std::move(title), {900.0f, 700.0f});
    Label(panel.gameObject(), "Caption", std::move(caption), {0.0f, 60.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -200.0f, 0.0f});
    return panel;
}

// Play and Close only report their clicks; the router checks for a life and starts the level, so
// neither belongs in the panel.
Panel& LevelStart(GameObject& container) {
    auto& panel = PopUp<LevelStartPanel>(container, "Level Start Panel", "Ready?", {900.0f, 900.0f});
    AddBoosters(panel.gameObject());
    ReportingButton(panel.gameObject(), std::string(MainMenuObjects::PlayButton), "Play", ButtonClick::PlayButton,
                    {0.0f, -80.0f, 0.0f}, {480.0f, 150.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -270.0f, 0.0f});
    return panel;
}

// The two page buttons depend on the router's web pages: without them the buttons are still shown
// but open nothing.
Panel& TermsAndPrivacy(GameObject& container) {
    auto& panel = PopUp<PlainPanel>(container, "Terms And Privacy Panel", "Terms and privacy", {900.0f, 800.0f});
    ReportingButton(panel.gameObject(), "Privacy Policy Button", "Privacy policy", ButtonClick::PrivacyPolicyButton,
                    {0.0f, 100.0f, 0.0f}, {520.0f, 130.0f});
    ReportingButton(panel.gameObject(), "Terms And Services Button", "Terms of service",
                    ButtonClick::TermsAndServicesButton, {0.0f, -60.0f, 0.0f}, {520.0f, 130.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -240.0f, 0.0f});
    return panel;
}

// The toggles carry their click values in a ToggleComponent, where the other buttons use a
// ButtonClickComponent.
Panel& Settings(GameObject& container) {
    auto& panel = PopUp<PlainPanel>(container, "Settings Panel", "Settings", {900.0f, 900.0f});
    constexpr struct {
        const char* name;
        const char* label;
        ButtonClick click;
    } toggles[] = {{"Music Toggle", "Music", ButtonClick::MusicToggle},
                   {"Sounds Toggle", "Sounds", ButtonClick::SoundsToggle},
                   {"Hints Toggle", "Hints", ButtonClick::HintsToggle}};
    // The rows come out at y = 200, 50 and -100. A fourth would land at -250 and, being 120 high,
    // reach down to -310, over the close button at -300, so adding one means moving that button.
    float y = 200.0f;
    for (const auto& toggle : toggles) {
        GameObject& object = Child(panel.gameObject(), toggle.name, {0.0f, y, 0.0f});
        AddImage(object, "UI/Button", {420.0f, 120.0f});
        AddText(Child(object, "Label"), toggle.label, 52.0f, engine::Color::white());
        object.AddComponent<engine::Toggle>();
        object.AddComponent<ToggleComponent>().buttonClick = toggle.click;
        y -= 150.0f;
    }
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -300.0f, 0.0f});
    return panel;
}

// The captions of the three pages share one position, so just one page may be visible at a time;
// the router picks it through ShowPage. The close button belongs to the panel itself and therefore
// stays whichever page is up.
MegaSpinnerPanel& MegaSpinner(GameObject& container) {
    auto& panel = PopUp<MegaSpinnerPanel>(container, "Mega Spinner Panel", "Mega spinner", {900.0f, 800.0f});
    panel.megaSpinnerInfoPage = &ui::Page(panel.gameObject(), "Mega Spinner Info Page");
    Label(*panel.megaSpinnerInfoPage, "Caption", "Win levels to fill the meter", {0.0f, 60.0f, 0.0f});
    panel.megaSpinnerActivatedPage = &ui::Page(panel.gameObject(), "Mega Spinner Activated Page");
    Label(*panel.megaSpinnerActivatedPage, "Caption", "Your mega spinner is ready", {0.0f, 60.0f, 0.0f});
    panel.pointMegaSpinnerPage = &ui::Page(panel.gameObject(), "Point Mega Spinner Page");
    Label(*panel.pointMegaSpinnerPage, "Caption", "The mega spinner is here", {0.0f, 60.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -240.0f, 0.0f});
    return panel;
}

// The three reward screens with their claim buttons, and the flights they start. The flights'
// reward images come with the theme screens; until then a flight has none to wait for.
void BuildAreaRewardScreens(GameObject& popUps, MainMenuPanelController& router) {
    // The claim handlers keep a copy of this reference, since they outlive this function. The two
    // builder lambdas capture by reference, which is fine only because they are called before it
    // returns.
    const engine::Ref<MainMenuPanelController> self(&router);
    const auto screen = [&](const char* name, int prizes) -> Panel& {
        Panel& panel = CaptionPanel(popUps, name, "Area reward", engine::Format("{0} prizes are yours", prizes));
        GameObject& claim = Child(panel.gameObject(), "Claim Button", {0.0f, -60.0f, 0.0f});
        AddImage(claim, "UI/Button", {420.0f, 130.0f});
        AddText(Child(claim, "Label"), "Claim", 56.0f, engine::Color::white());
        // Calls the router directly instead of reporting a ButtonClick, so claiming does not pass
        // through the click routing.
        claim.AddComponent<engine::Button>().onClick.Subscribe([self] {
            if (MainMenuPanelController* shown = self.Get())
                shown->ClaimAreaRewardButtonClickAction();
        });
        return panel;
    };
    // One image a prize, each waiting for the router to give it its prize's picture and target.
    const auto flight = [&](const char* name, int prizes) -> GameObject& {
        GameObject& object = Child(popUps, name);
        // This object is a template for the router to make flights from. Left active, its own
        // images would be set off along with the popups.
        object.SetActive(false);
        auto& panel = object.AddComponent<AreaRewardPanel>();
        GameObject& parent = Child(object, "Reward Parent", {0.0f, 100.0f, 0.0f});
        for (int i = 0; i < prizes; ++i) {
            // Centres the row on its parent at 120 a step. Six prizes run from (0 - 2.5) * 120 =
            // -300 to 300, seven from -360 to 360; images 110 wide leave a gap of 10.
            const float x = (static_cast<float>(i) - static_cast<float>(prizes - 1) / 2.0f) * 120.0f;
            GameObject& image = Child(parent, engine::Format("Reward Image {0}", i + 1), {x, 0.0f, 0.0f});
            AddImage(image, "UI/WinLogo", {110.0f, 110.0f}).SetRaycastTarget(false);  // flies over buttons
            auto& flyer = image.AddComponent<ObjectFlyingToTaggedObjectComponent>();
            flyer.scaleBeforeMovementDurationInSeconds = 0.5f;
            // Each image flies 0.08 seconds longer than the one before, so they land one after
            // another. The eighth takes 0.5 + 0.56 = 1.06 seconds, or 1.56 with the scaling, well
            // under the router's ten-second flight timeout.
            flyer.moveDurationInSeconds = 0.5f + 0.08f * static_cast<float>(i);
            flyer.gameAudioType = GameAudioType::FlownRewardToTarget;
        }
        // GetRewardParent hands this out, so the images have to be its children for the router to
        // find them.
        panel.rewardParent = &parent.transform();
        return object;
    };
    // A pack's screen and its flight are built with the same count, so the number in the caption
    // equals the number of images that fly.
    router.areaRewardScreenSixPack = &screen("Area Reward Screen Six Pack", 6);
    router.areaRewardScreenSevenPack = &screen("Area Reward Screen Seven Pack", 7);
    router.areaRewardScreenEightPack = &screen("Area Reward Screen Eight Pack", 8);
    router.area6PackReward = &flight("Area 6 Pack Reward", 6);
    router.area7PackReward = &flight("Area 7 Pack Reward", 7);
    router.area8PackReward = &flight("Area 8 Pack Reward", 8);
}

MainMenuPanelController& BuildPopUps(di::Container& container) {
    // The root itself stays active; only the controller object under it is held back, and the
    // popups wait with it as its children.
    GameObject& root = GameObject::Create(std::string(MainMenuObjects::PopUps));
    ui::AddInterfaceCanvas(root, PopUpSortingOrder, ui::PointerInput::Taken);
    GameObject& controllerObject = Child(root, "Main Menu Panel Controller");
    controllerObject.SetActive(false);  // wakes once its template values are set
    GameObject& popUps = Child(controllerObject, "Main Menu Pop Up Container");

    auto& router = container.AddComponent<MainMenuPanelController>(controllerObject);
    router.levelStartPanel = &LevelStart(popUps);
    {
        // AreaPanel needs injected dependencies, but PopUp is not given the container. They arrive
        // with the injection at the end of this function.
        auto& area = PopUp<AreaPanel>(popUps, "Area Panel", "Area", {900.0f, 900.0f});
        // The title is taken as the last child straight after PopUp returns. It must be read
        // before the caption and button are added, since either would then be last.
        area.areaTitle = area.transform().GetChild(area.transform().childCount() - 1).gameObject().GetComponent<engine::Text>();
        Label(area.gameObject(), "Caption", "Restore the area with stardust", {0.0f, 80.0f, 0.0f});
        area.closeButton = &ReportingButton(area.gameObject(), "Close Panel Button", "Close",
                                            ButtonClick::ClosePanelButton, {0.0f, -280.0f, 0.0f});
        router.areaPanel = &area;
    }
    router.settingsPanel = &Settings(popUps);
    // Two separate panels with the same content, because the router keeps one for each case and
    // shows whichever applies.
    router.moreLifePanel = &ui::BuildMoreLifePanel(popUps, "More Life Panel");
    router.moreLifeWithoutTeamPanel = &ui::BuildMoreLifePanel(popUps, "More Life Without Team Panel");
    router.notEnoughStarDustPanel =
        &CaptionPanel(popUps, "Not Enough Star Dust Panel", "Not enough stardust", "Win levels to earn stardust");
    router.termsAndPrivacyPanel = &TermsAndPrivacy(popUps);
    {
        using Constants::Cost::BuyBoosterBaseCost;
        // All three boosters share one base cost. The pack size is only written into the title, so
        // a change to the amount a purchase gives has to be repeated here.
        router.rocketBuyPanel = &ui::BuildBuyPanel<RocketBuyPanel>(popUps, "Rocket Booster Buy Panel", "3 rockets",
                                                                   BuyBoosterBaseCost, ButtonClick::BuyRocketBoosterButton);
        router.bombBuyPanel = &ui::BuildBuyPanel<BombBuyPanel>(popUps, "Bomb Booster Buy Panel", "3 bombs",
                                                               BuyBoosterBaseCost, ButtonClick::BuyBombBoosterButton);
        router.spinnerBuyPanel = &ui::BuildBuyPanel<SpinnerBuyPanel>(
            popUps, "Spinner Booster Buy Panel", "3 spinners", BuyBoosterBaseCost, ButtonClick::BuySpinnerBoosterButton);
    }
    router.megaSpinnerPanel = &MegaSpinner(popUps);
    // Also what the router opens on top of the other popups when a purchase fails for lack of
    // gold.
    router.storePanel = &BuildStorePanel(container, popUps);
    // Gets the root, not `popUps`, so it is neither held back by the inactive controller object
    // nor part of the injection below.
    AddPaymentScreen(container, root);
    router.zuzidUvuzEventPanel = &BuildZuzidUvuzEventPanel(container, popUps);
    router.verarudIvadodiPanel = &BuildVerarudIvadodiPanel(container, popUps);
    router.dovrasTreasurePanel = &BuildDovrasTreasurePanel(container, popUps);
    // The screens of later updates.
    router.lightingRacePanel = &CaptionPanel(popUps, "Lighting Race Panel", "Lighting Race");
    router.dovrasPassPanel = &CaptionPanel(popUps, "Dovras Pass Panel", "Dovras Pass");
    router.teamBattlesPanel = &CaptionPanel(popUps, "Team Battles Panel", "Team Battles");
    router.notificationPanel = &CaptionPanel(popUps, "Notification Panel", "Notifications");
    router.rateUsPanel = &CaptionPanel(popUps, "Rate Us Panel", "Rate us");
    // Stays ahead of the injection below, as does every other panel: one added to `popUps`
    // afterwards would miss its dependencies.
    BuildAreaRewardScreens(popUps, router);
    // The buy panels read the player's gold.
    container.InjectGameObject(popUps);
    // The router is returned still inactive. The caller has to set its remaining references and
    // then activate its object.
    return router;
}

}  // namespace

// Returns the router already awake, with all its references set, so callers can use it at once.
MainMenuPanelController& BuildMainMenu(di::Container& container) {
    GameObject& root = GameObject::Create(std::string(MainMenuObjects::Canvas));
    ui::AddInterfaceCanvas(root, MenuSortingOrder, ui::PointerInput::Taken);
    root.AddComponent<engine::RectTransform>();
    root.SetActive(false);  // wakes once its template values are set

    GameObject& main = Section(root, MainMenuObjects::MainPageSection, "", true);
    main.SetTag("MainPageSection");
    GameObject& themes = Section(root, MainMenuObjects::ThemeSection, "");
    GameObject& leaderboard = Section(root, MainMenuObjects::LeaderboardSection, "Top players");
    GameObject& team = Section(root, MainMenuObjects::TeamSection, "Team");
    GameObject& shop = Section(root, MainMenuObjects::ShopSection, "Shop");
    BuildShopSection(container, shop);
    // What opens over the sections (the drop-up settings) is drawn after them.
    GameObject& front = Child(root, "Front Layer");
    front.SetActive(false);

    GameObject& prizeBar = BuildMainPage(container, main, front);
    BuildTeamPage(container, team);
    auto& menu = container.AddComponent<MainMenuUIManager>(root);
    // Must be the section created with `shown` set above, so that what the manager takes as
    // current is what is visible.
    menu.initialSection = &main;
    menu.mainMenuSection = &main;
    menu.themeSection = &themes;
    menu.leaderboardSection = &leaderboard;
    menu.teamSection = &team;
    menu.shopSection = &shop;
    // Takes the menu manager, so it can only come after the manager has been added.
    BuildLeaderboardSection(container, leaderboard, menu);
    BuildBottomBar(root);
    // Comes after the main page and the bottom bar because it looks up objects in both by name.
    BuildThemesSection(container, themes, main, root);

    MainMenuPanelController& router = BuildPopUps(container);
    // The prize bar belongs to the menu's tree, which BuildPopUps does not see, so it is handed
    // over here while the router still sleeps.
    router.prizeBar = &prizeBar;
    // The router's parent is the popups' root, so reward flights are made on the upper canvas and
    // pass over the menu's sections.
    router.goldAndStardustFlightParent = router.transform().parent();
    // The widget was made with the main page, before the popups' root existed, so its flight
    // parent can only be set now.
    if (ZuzidUvuzEventUI* prizeBarWidget = FindZuzidUvuzWidget(prizeBar))
        prizeBarWidget->rewardParent = router.transform().parent();
    // The theme's canvas lies under the menu and draws its backdrop.
    engine::Transform* areaButton = main.transform().Find(MainMenuObjects::AreaButton);
    // Needs both trees finished: the main page for its area button and the popups for the area
    // panel.
    BuildMainMenuTheme(container, {main, router.areaPanel->gameObject(), areaButton ? &areaButton->gameObject() : nullptr});
    // From here components wake and read their references, so everything in the menu's tree has to
    // be set before this line.
    root.SetActive(true);
    router.gameObject().SetActive(true);
    return router;
}

}  // namespace glimvale
