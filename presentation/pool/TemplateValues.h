#pragma once

// The game's enumerations in template descriptions: written by name, as in the game's
// vocabulary ("BluePiece", "Mid", "Foreground"), never by number.

#include <stdexcept>
#include <string>

#include "core/constants/EnumNames.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Format.h"

namespace engine {

template <class E>
requires glimvale::Constants::NamedEnum<E>
struct TemplateValue<E> {
    static E Read(const nlohmann::json& value) {
        if (!value.is_string())
            throw std::invalid_argument("expected a name");
        const std::string name = value.get<std::string>();
        if (auto parsed = glimvale::Constants::TryParse<E>(name))
            return *parsed;
        throw std::invalid_argument(Format("\"{0}\" is not a name of its kind", name));
    }
};

}  // namespace engine
