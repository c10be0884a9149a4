#pragma once

// Small steps of building interface objects in code: a child placed under its parent, a picture
// and a label on an object. The scenes' builders share them.

#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"

namespace glimvale::ui {

inline engine::GameObject& Child(engine::GameObject& parent, std::string name,
                                 engine::Vector3 position = {}) {
    engine::GameObject& child = engine::GameObject::Create(std::move(name));
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(position);
    return child;
}

inline engine::Image& AddImage(engine::GameObject& object, std::string_view sprite,
                               engine::Vector2 size) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetSize(size);
    return image;
}

inline engine::Text& AddText(engine::GameObject& object, std::string text, float size,
                             engine::Color color) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetText(std::move(text));
    return label;
}

// Whether an interface canvas's pictures take the pointer (through a ray caster of its own).
enum class PointerInput { Taken, Ignored };

// A canvas on the interface's sorting layer at `sortingOrder`: the root of a screen or of a
// part of one drawn above its parent.
inline engine::Canvas& AddInterfaceCanvas(engine::GameObject& object, int sortingOrder, PointerInput input) {
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::UI));
    canvas.SetSortingOrder(sortingOrder);
    if (input == PointerInput::Taken)
        object.AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

// A button that reports `click` to the hub, with its label.
inline engine::GameObject& ReportingButton(engine::GameObject& parent, std::string name, std::string label,
                                           Constants::ButtonClick click, engine::Vector3 position,
                                           engine::Vector2 size = {420.0f, 130.0f}) {
    engine::GameObject& object = Child(parent, std::move(name), position);
    AddImage(object, "UI/Button", size);
    AddText(Child(object, "Label"), std::move(label), 56.0f, engine::Color::white());
    object.AddComponent<engine::Button>();
    object.AddComponent<ButtonClickComponent>().buttonClick = click;
    return object;
}

}  // namespace glimvale::ui
