#include "ui/popups/LevelPopUps.h"

#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/WinPanel.h"

namespace glimvale {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The win screen's animations: a start and an end, the same for every part.
constexpr std::string_view WinAnimationResource = "UI/Win Animation";
// Above the level's interface, which is drawn at order 0 of the same layer.
constexpr int PopUpSortingOrder = 10;
// Far beyond any window's edges in canvas units, so the dimming covers every shape of window.
constexpr Vector2 DimmingSize{6000.0f, 6000.0f};
constexpr engine::Color Gold{0.96f, 0.82f, 0.18f, 1.0f};
constexpr engine::Color Shadow{0.1f, 0.07f, 0.02f, 0.8f};

using ui::AddImage;
using ui::AddText;
using ui::Child;

// One animated part of the win screen: its picture and the skeleton that times it.
GameObject& AnimatedPart(GameObject& parent, std::string name, std::string_view sprite, Vector2 size,
                         Vector3 position,
                         const std::shared_ptr<const skeleton::SkeletonData>& animation) {
    GameObject& part = Child(parent, std::move(name), position);
    part.SetActive(false);
    AddImage(part, sprite, size);
    part.AddComponent<skeleton::SkeletonGraphic>().SetSkeletonData(animation);
    return part;
}

WinGoldPanel& WonGold(GameObject& parent) {
    GameObject& object = Child(parent, "Win Gold StarDust Panel");
    object.SetActive(false);
    AddImage(object, "UI/PopUpPanel", {820.0f, 520.0f});
    AddText(Child(object, "Caption", {0.0f, 160.0f, 0.0f}), "Gold won", 64.0f, engine::Color::white());
    AddImage(Child(object, "Gold Icon", {-170.0f, -10.0f, 0.0f}), "Items/GoldCoin", {150.0f, 150.0f});
    auto& shadow = AddText(Child(object, "Gold Shadow", {46.0f, -16.0f, 0.0f}), "0", 128.0f, Shadow);
    auto& gold = AddText(Child(object, "Gold", {40.0f, -10.0f, 0.0f}), "0", 128.0f, Gold);
    auto& panel = object.AddComponent<WinGoldPanel>();
    panel.goldText = &gold;
    panel.goldTextShadow = &shadow;
    return panel;
}

WinPanel& BuildWinPanel(GameObject& container) {
    const auto animation = engine::Resources::Load<skeleton::SkeletonData>(WinAnimationResource);
    GameObject& object = Child(container, "Win Panel");
    object.SetActive(false);  // wakes once its template values are set
    GameObject& dimming = Child(object, "Background");
    AddImage(dimming, "UI/PopUpDimming", DimmingSize);
    dimming.SetActive(false);
    GameObject& banners = AnimatedPart(object, "Win Animation Banners", "UI/WinBanner",
                                       {960.0f, 240.0f}, {0.0f, 120.0f, 0.0f}, animation);
    AddText(Child(banners, "Title"), "Level complete!", 80.0f, engine::Color::white());
    GameObject& trumpets = AnimatedPart(object, "Win Animation Trumpets", "UI/WinTrumpets",
                                        {1100.0f, 200.0f}, {0.0f, -120.0f, 0.0f}, animation);
    GameObject& logo = AnimatedPart(object, "Win Animation Logo", "UI/WinLogo", {260.0f, 260.0f},
                                    {0.0f, 400.0f, 0.0f}, animation);
    GameObject& skip = Child(object, "Skip Level End Detonations Button", {0.0f, -720.0f, 0.0f});
    skip.SetActive(false);
    AddImage(skip, "UI/Button", {360.0f, 130.0f});
    AddText(Child(skip, "Label"), "Skip", 60.0f, engine::Color::white());
    skip.AddComponent<engine::Button>();
    skip.AddComponent<ButtonClickComponent>().buttonClick = Constants::ButtonClick::SkipToContentButton;

    auto& panel = object.AddComponent<WinPanel>();
    panel.background = &dimming;
    panel.winAnimationBanners = &banners;
    panel.winAnimationTrumpets = &trumpets;
    panel.winAnimationLogo = &logo;
    panel.winGoldStarDustPanel = &WonGold(object).gameObject();
    panel.skipLevelEndDetonationsButton = &skip;
    return panel;
}

}  // namespace

LevelPanelController& BuildLevelPopUps(di::Container& container) {
    GameObject& root = GameObject::Create("Level Pop Ups");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::UI));
    canvas.SetSortingOrder(PopUpSortingOrder);
    // A popup's buttons take the pointer, and its dimming keeps it from the board below.
    root.AddComponent<engine::GraphicRaycaster>();

    GameObject& controllerObject = Child(root, "Level Panel Controller");
    controllerObject.SetActive(false);  // wakes once its template values are set
    GameObject& popUps = Child(controllerObject, "Level Pop Up Container");
    popUps.SetActive(false);
    popUps.AddComponent<LevelPopUpContainer>();
    WinPanel& win = BuildWinPanel(popUps);

    auto& controller = container.AddComponent<LevelPanelController>(controllerObject);
    controller.levelPopUpContainer = &popUps;
    controller.winPanel = &win.gameObject();
    controllerObject.SetActive(true);
    return controller;
}

}  // namespace glimvale
