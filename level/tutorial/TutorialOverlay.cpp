/*
 * Builds the tutorial's overlay in code: a canvas root with the blackout, cursor, text box,
 * pop-up, skip button and mask template, then a manager wired to them. The manager's object is
 * created inactive, receives its references and fallback helpers, and is switched on as the last
 * step, so its waking finds the stage complete. The texts, item picture and mask positions start
 * empty or as placeholders, and the blackout starts clear. What the player sees therefore depends
 * on the strategies, which fill, move and fade these parts through the stage.
 */
#include "level/tutorial/TutorialOverlay.h"

#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "level/GameContext.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/tutorial/ArrowPointerAnimator.h"
#include "level/tutorial/PointerTutorials.h"
#include "level/tutorial/TutorialManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tools/powerups/PowerUp.h"
#include "presentation/widgets/LayoutComponents.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

namespace {

using engine::GameObject;
using engine::Vector2;
using ui::AddImage;
using ui::AddText;
using ui::Child;

// Above the level's interface (order 0), below its popups (10).
constexpr int TutorialSortingOrder = 5;
// Larger than any screen's canvas, so the blackout covers it all.
constexpr Vector2 BlackoutSize{6000.0f, 6000.0f};
constexpr engine::Color TextColor{0.05f, 0.28f, 0.63f, 1.0f};
constexpr Vector2 TextBoxSize{900.0f, 260.0f};
constexpr Vector2 CursorSize{90.0f, 90.0f};
constexpr Vector2 PopUpSize{860.0f, 900.0f};
constexpr Vector2 SkipButtonSize{420.0f, 110.0f};
// Taken as centred boxes, the text box at -560 with height 260 ends at -690 and this button, 110
// high, starts at -705. That leaves 15 units between them, so a change to either size or position
// needs the other checked.
constexpr float SkipButtonY = -760.0f;
constexpr std::string_view TutorialTable = "Tutorials";

// A pop-up's ease: up past its size and back.
tween::AnimationCurve PopUpCurve() {
    // The keys are time and value as fractions of the tween. With the strategies' 0.5 second text
    // animation the box reaches 110% of its size after 0.35 seconds, and the last key must stay at
    // 1 for it to settle at full size.
    return tween::AnimationCurve({{0.0f, 0.0f}, {0.7f, 1.1f}, {1.0f, 1.0f}});
}

GameObject& TileMaskTemplate(GameObject& root) {
    GameObject& mask = Child(root, "Tile Mask");
    // The template itself stays inactive; BoardTutorialStrategy::AddMask switches each copy on.
    mask.SetActive(false);
    mask.AddComponent<engine::RectTransform>();
    // The mask's picture supplies the shape of the hole and is not drawn itself.
    mask.AddComponent<engine::Mask>().showMaskGraphic = false;
    // A placeholder size: AddMask resizes each copy to the hole it needs.
    auto& image = AddImage(mask, "UI/TileMaskCenter", {100.0f, 100.0f});
    image.SetRaycastTarget(false);
    auto& tileMask = mask.AddComponent<TileMask>();
    tileMask.tileImage = &image;
    tileMask.tileCenterMaskImage = "UI/TileMaskCenter";
    tileMask.tileCornerMaskImage = "UI/TileMaskCorner";
    tileMask.tileEdgeMaskImage = "UI/TileMaskEdge";
    return mask;
}

NewItemPopUp& NewItemPanel(GameObject& root) {
    GameObject& object = Child(root, "New Item Pop Up");
    // Hidden until a step shows it; the name, picture and description are left empty here for that
    // step to fill.
    object.SetActive(false);
    AddImage(object, "UI/PopUpPanel", PopUpSize).SetRaycastTarget(false);
    auto& popUp = object.AddComponent<NewItemPopUp>();
    popUp.itemName = &AddText(Child(object, "Item Name", {0.0f, 330.0f, 0.0f}), "", 72.0f, engine::Color::white());
    popUp.itemImage = &AddImage(Child(object, "Item Image", {0.0f, 60.0f, 0.0f}), "", {300.0f, 300.0f});
    popUp.itemImage->SetRaycastTarget(false);
    auto& description = AddText(Child(object, "Description", {0.0f, -260.0f, 0.0f}), "", 44.0f, TextColor);
    description.SetBox({720.0f, 240.0f});
    popUp.description = &description;
    return popUp;
}

}  // namespace

TutorialManager& BuildLevelTutorial(di::Container& container, GameContext& context, GameObject& hudRoot,
                                    MagicBallPanelController* meter) {
    // This name is the first half of SkipButtonPath, so renaming the root or nesting the skip
    // button deeper breaks the lookup by path.
    GameObject& root = GameObject::Create("Tutorial");
    // The skip button takes the pointer; nothing else of the tutorial does, so the open tiles
    // stay the board's.
    ui::AddInterfaceCanvas(root, TutorialSortingOrder, ui::PointerInput::Taken);

    GameObject& managerObject = Child(root, "Tutorial Manager");
    managerObject.SetActive(false);  // wakes once its scene values are set

    GameObject& blackoutObject = Child(root, "Blackout");
    auto& blackout = blackoutObject.AddComponent<UIMaskFilter>();
    blackout.SetSize(BlackoutSize);
    // Clear at the start, so the level is not darkened before a strategy fades the blackout in.
    blackout.SetColor(engine::Color::clear());
    blackout.SetRaycastTarget(false);

    // Created after the blackout so that the cursor is drawn above it.
    GameObject& tutorialParent = Child(root, "Tutorial Parent");
    GameObject& cursorObject = Child(tutorialParent, "Cursor");
    auto& cursor = AddImage(cursorObject, "UI/TutorialCursor", CursorSize);
    cursor.SetRaycastTarget(false);
    // The cursor is hidden by its alpha and not by deactivation, matching HideCursor and the fades
    // of the gesture.
    cursor.SetColor(engine::Color::white().WithAlpha(0.0f));

    GameObject& textParent = Child(root, "Text Box", {0.0f, -560.0f, 0.0f});
    AddImage(textParent, "UI/TutorialTextBox", TextBoxSize).SetRaycastTarget(false);
    auto& description = AddText(Child(textParent, "Description"), "", 48.0f, TextColor);
    // Leaves a margin inside the box: 900 by 260 becomes 840 by 220, which is 30 at each side and
    // 20 above and below.
    description.SetBox(TextBoxSize - Vector2(60.0f, 40.0f));

    NewItemPopUp& popUp = NewItemPanel(root);

    GameObject& skip = Child(root, std::string(TutorialManager::SkipButtonName), {0.0f, SkipButtonY, 0.0f});
    skip.SetActive(false);
    AddImage(skip, "UI/Button", SkipButtonSize);
    auto& skipLabel = AddText(Child(skip, "Label"), "", 48.0f, engine::Color::white());
    skipLabel.gameObject().AddComponent<engine::LocalizedString>().SetEntry(TutorialTable, "TapToSkip");
    skip.AddComponent<engine::Button>();

    auto& manager = container.AddComponent<TutorialManager>(managerObject);
    manager.gameContext = &context;
    manager.tapToSkipButton = &skip;
    manager.descriptionField = &description;
    manager.magicBallPanelController = meter;
    manager.stage.blackoutImage = &blackout;
    manager.stage.tutorialParent = &tutorialParent;
    manager.stage.textParent = &textParent;
    manager.stage.tileMaskPrefab = &TileMaskTemplate(root);
    manager.stage.cursor = &cursor;
    // Without a meter there is no arrow template, and the stage carries an empty reference.
    manager.stage.pointerPrefab = meter ? meter->arrowPointerAnimatorPrefab : engine::Ref<ArrowPointerAnimator>();
    manager.stage.newItemPopUp = &popUp;
    manager.stage.textParentPopupCurve = PopUpCurve();
    // Both helpers search under the HUD root and are handed over before the activation below, so
    // they are in place when the manager wakes.
    manager.UseElementFinder(std::make_unique<HierarchyElementFinder>(hudRoot));
    manager.UsePowerUps(std::make_unique<LevelPowerUps>(hudRoot));
    managerObject.SetActive(true);
    return manager;
}

}  // namespace glimvale
