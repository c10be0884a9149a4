/*
 * Builds the main menu's view of the current theme on a canvas of its own and spreads the controls
 * that go with it over the menu's existing panels. The scene and the skip button go on the new
 * canvas, the theme's name and the two advance buttons on the main page, and the row for task
 * buttons on the area panel. MainMenuThemeHandler receives pointers to these parts and runs them
 * from then on. The canvas is kept inactive during the wiring, so the handler first wakes with its
 * fields filled.
 */
#include "ui/themes/ThemeScreen.h"

#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/PopUpParts.h"
#include "ui/themes/MainMenuThemeHandler.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using engine::GameObject;
using engine::Vector2;

// Under the menu's canvas, whose sections are see-through where they have nothing to show.
constexpr int ThemeSortingOrder = -1;
constexpr float SceneY = 80.0f;
constexpr Vector2 TaskButtonSize{380.0f, 170.0f};
constexpr engine::Color CostColour{0.98f, 0.92f, 0.6f, 1.0f};

GameObject& TaskButtonTemplate(GameObject& holder) {
    GameObject& object = ui::Child(holder, std::string(ThemeObjects::TaskButton));
    // The template stands directly under the canvas and not in an inactive holder, so it has to be
    // switched off itself. A copy of it therefore needs switching on before it can show.
    object.SetActive(false);
    object.AddComponent<engine::RectTransform>().SetSizeDelta(TaskButtonSize);
    ui::AddImage(object, "UI/Button", TaskButtonSize);
    auto& interaction = object.AddComponent<ThemeInteraction>();
    interaction.taskName = &ui::AddText(ui::Child(object, "Name", {0.0f, 30.0f, 0.0f}), "", 40.0f, engine::Color::white());
    interaction.taskCostTexts = &ui::AddText(ui::Child(object, "Cost", {0.0f, -40.0f, 0.0f}), "", 44.0f, CostColour);
    object.AddComponent<engine::Button>();
    return object;
}

}  // namespace

MainMenuThemeHandler* BuildMainMenuTheme(di::Container& container, const MainMenuThemeParts& parts) {
    GameObject& root = GameObject::Create("Main Menu Theme Canvas");
    ui::AddInterfaceCanvas(root, ThemeSortingOrder, ui::PointerInput::Taken);
    root.AddComponent<engine::RectTransform>();
    ui::AddImage(ui::Child(root, "Background"), "UI/MenuBackground", ui::DimmingSize);
    ThemeLibrary* library = container.TryResolve<ThemeLibrary>();
    // Without a library the canvas and its background are already made and stay active, so the
    // menu still has a backdrop; null tells the caller that there is no handler.
    if (!library)
        return nullptr;

    root.SetActive(false);  // wakes once its template values are set
    GameObject& sceneParent = ui::Child(root, std::string(ThemeObjects::ThemeAnimationParent), {0.0f, SceneY, 0.0f});
    sceneParent.AddComponent<CurrentAnimationController>();
    GameObject& skip = ui::Child(root, std::string(ThemeObjects::SkipButton), {0.0f, -700.0f, 0.0f});
    ui::AddImage(skip, "UI/Button", {360.0f, 130.0f});
    ui::AddText(ui::Child(skip, "Label"), "Skip", 56.0f, engine::Color::white());
    auto& skipButton = skip.AddComponent<engine::Button>();
    skip.SetActive(false);

    GameObject& page = parts.mainPage;
    GameObject& name = ui::Label(page, std::string(ThemeObjects::ThemeName), "", {0.0f, 200.0f, 0.0f}, 56.0f);
    // This button and the coming-soon one stand on the same spot of the main page, so at most one
    // may be shown at a time. Both start hidden and are handed to the handler.
    GameObject& advance = ui::ReportingButton(page, std::string(ThemeObjects::AdvanceButton), "Next area",
                                              ButtonClick::NextThemeButton, {0.0f, 60.0f, 0.0f}, {420.0f, 140.0f});
    advance.SetActive(false);
    GameObject& comingSoon = ui::ReportingButton(page, std::string(ThemeObjects::ComingSoonButton), "New areas soon",
                                                 ButtonClick::ComingSoonButton, {0.0f, 60.0f, 0.0f}, {480.0f, 140.0f});
    comingSoon.SetActive(false);

    GameObject& content = ui::Child(parts.areaPanel, std::string(ThemeObjects::TaskContent), {0.0f, -90.0f, 0.0f});
    // Two task buttons and their gap take 2 * 380 + 30 = 790 of the 820 width; a third would need
    // 1200 and run over the sides.
    content.AddComponent<engine::RectTransform>().SetSizeDelta({820.0f, TaskButtonSize.y});
    auto& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 30.0f;
    row.childAlignment = engine::TextAnchor::MiddleCenter;
    // With expansion off, the buttons keep together in the middle of the row instead of being
    // spread over its width, so a single one stands centred.
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;

    auto& handler = container.AddComponent<MainMenuThemeHandler>(root);
    handler.contentParent = &content.transform();
    handler.areasPanel = &parts.areaPanel;
    handler.areaButton = parts.areaButton;
    handler.advanceButton = &advance;
    handler.comingSoonButton = &comingSoon;
    handler.skipButton = &skipButton;
    handler.themeAnimationParent = &sceneParent.transform();
    handler.themeName = name.GetComponent<engine::Text>();
    handler.themeTaskPopUp = &TaskButtonTemplate(root);
    // Any new handler field has to be set above this line to be there when the handler wakes.
    root.SetActive(true);
    return &handler;
}

}  // namespace glimvale
