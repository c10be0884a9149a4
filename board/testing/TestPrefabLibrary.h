#pragma once

// A template library for tests and benchmarks that build their templates in code.

#include <map>

#include "core/constants/Constants.h"
#include "items/ItemServices.h"
#include "platform/engine/GameObject.h"

namespace glimvale::testing {

class TestPrefabLibrary final : public IPrefabLibrary {
public:
    const engine::GameObject* GetPrefabFromItemType(Constants::ItemType itemType,
                                                    int) const override {
        auto found = templates.find(itemType);
        return found == templates.end() ? nullptr : found->second;
    }
    std::map<Constants::ItemType, engine::GameObject*> templates;
};

}  // namespace glimvale::testing
