#pragma once

// The parts popups are built of in code, beside the buttons and texts of InterfaceObjects.h:
// a hidden popup with its dimming and titled frame, pages and labels, and the panels both
// scenes show (more lives, buying). The scenes' popup builders share them.

#include <string>
#include <utility>

#include "core/constants/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "ui/difficulty/DifficultyColorizer.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/LevelPanels.h"

namespace glimvale::ui {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Far beyond any window's edges in canvas units, so the dimming covers every shape of window.
inline constexpr Vector2 DimmingSize{6000.0f, 6000.0f};

// A hidden popup under the container: its dimming behind it and its frame with a title.
template <class PanelType>
PanelType& PopUp(GameObject& container, std::string name, std::string title, Vector2 size,
                 bool dimmed = true) {
    GameObject& object = Child(container, std::move(name));
    object.SetActive(false);  // wakes once its template values are set
    auto& panel = object.AddComponent<PanelType>();
    if (dimmed) {
        GameObject& dimming = Child(object, "Background");
        AddImage(dimming, "UI/PopUpDimming", DimmingSize);
        dimming.SetActive(false);
        panel.background = &dimming;
    }
    // The frame wears the look of the level's difficulty, in the level and in the menu alike.
    GameObject& frame = Child(object, "Frame");
    auto& skin = frame.AddComponent<ImageDifficultyColorizer>();
    skin.uiImageType = Constants::UIImageType::popup_01_main_side;
    skin.image = &AddImage(frame, "UI/PopUpPanel", size);
    engine::Text& heading = AddText(Child(object, "Title", {0.0f, size.y / 2.0f - 90.0f, 0.0f}), std::move(title),
                                    72.0f, engine::Color::white());
    auto& headingSkin = heading.gameObject().AddComponent<TextMaterialDifficultyColorizer>();
    headingSkin.uiMaterialType = Constants::UIMaterialType::title;
    headingSkin.textMesh = &heading;
    return panel;
}

inline GameObject& Page(GameObject& parent, std::string name) {
    GameObject& page = Child(parent, std::move(name));
    page.SetActive(false);
    return page;
}

inline GameObject& Label(GameObject& parent, std::string name, std::string text, Vector3 position,
                  float size = 52.0f) {
    GameObject& object = Child(parent, std::move(name), position);
    AddText(object, std::move(text), size, engine::Color::white());
    return object;
}

inline MoreLifePanel& BuildMoreLifePanel(GameObject& container, std::string name) {
    using Constants::ButtonClick;
    auto& panel = PopUp<MoreLifePanel>(container, std::move(name), "Out of lives", {900.0f, 700.0f});
    Label(panel.gameObject(), "Caption", "Fill your lives for 900 gold", {0.0f, 80.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Buy More Live Button", "Buy", ButtonClick::BuyMoreLiveButton,
                    {0.0f, -100.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", ButtonClick::ClosePanelButton,
                    {0.0f, -260.0f, 0.0f});
    return panel;
}

// One buy popup: the goods' title, the price and the buy button that reports what it buys.
template <class PanelType>
PanelType& BuildBuyPanel(GameObject& container, std::string name, std::string title, int price,
                         Constants::ButtonClick buy) {
    auto& panel = PopUp<PanelType>(container, std::move(name), std::move(title), {900.0f, 700.0f});
    Label(panel.gameObject(), "Price", std::to_string(price), {0.0f, 80.0f, 0.0f}, 80.0f);
    ReportingButton(panel.gameObject(), "Buy Button", "Buy", buy, {0.0f, -100.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Close", Constants::ButtonClick::ClosePanelButton,
                    {0.0f, -260.0f, 0.0f});
    return panel;
}

}  // namespace glimvale::ui
