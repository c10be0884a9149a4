#pragma once

// Small steps of building interface objects in code: a child placed under its parent, a picture
// and a label on an object. The scenes' builders share them.

#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"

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

}  // namespace glimvale::ui
