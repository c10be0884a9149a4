#pragma once

// A template library for tests and benchmarks that build their templates in code.

#include <map>

#include "core/constants/Constants.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale::testing {

class TestPrefabLibrary final : public IPrefabLibrary {
public:
    const engine::GameObject* GetPrefabFromItemType(Constants::ItemType itemType,
                                                    int) const override {
        auto found = templates.find(itemType);
        return found == templates.end() ? nullptr : found->second;
    }

    // A template switched on under a holder that is off, as the shipped library keeps them (a
    // copy made without a parent wakes at once), with its main sprite on a child object.
    template <class T = Item>
    T& AddTemplate(Constants::ItemType itemType, int health = 1,
                   Constants::ItemOrder itemOrder = Constants::ItemOrder::Mid) {
        auto& object = engine::GameObject::Create(Constants::ToString(itemType));
        object.transform().SetParent(&Holder(), false);
        auto& item = object.AddComponent<T>();
        item.itemType = itemType;
        item.itemOrder = itemOrder;
        item.health = health;
        auto& spriteObject = engine::GameObject::Create("Sprite");
        spriteObject.transform().SetParent(&object.transform(), false);
        auto& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(Constants::ToString(itemType));
        sprite.SetSortingLayerName("Midground");
        sprite.SetSortingOrder(4);
        item.spriteRenderer = &sprite;
        templates[itemType] = &object;
        return item;
    }

    // Where the templates are kept, switched off: a copy made under it sleeps until it leaves.
    engine::Transform& Holder() {
        if (!_holder) {
            _holder = &engine::GameObject::Create("Item Templates");
            _holder->SetActive(false);
        }
        return _holder->transform();
    }

    std::map<Constants::ItemType, engine::GameObject*> templates;

private:
    engine::GameObject* _holder = nullptr;
};

}  // namespace glimvale::testing
