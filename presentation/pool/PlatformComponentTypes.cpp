#include "presentation/pool/PlatformComponentTypes.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/constants/Constants.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/ParticleLook.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/text/Text.h"
#include "presentation/pool/TemplateValues.h"

namespace engine {

namespace {
template <class E, std::size_t N>
E ReadByName(const nlohmann::json& value,
             const std::array<std::pair<std::string_view, E>, N>& names) {
    if (value.is_string())
        for (const auto& [name, entry] : names)
            if (value.get<std::string>() == name)
                return entry;
    std::string expected;
    for (const auto& [name, entry] : names)
        expected += (expected.empty() ? "" : ", ") + std::string(name);
    throw std::invalid_argument("expected one of " + expected);
}
}  // namespace

template <>
struct TemplateValue<SpriteDrawMode> {
    static SpriteDrawMode Read(const nlohmann::json& value) {
        return ReadByName(value, std::array<std::pair<std::string_view, SpriteDrawMode>, 3>{{
                                     {"Simple", SpriteDrawMode::Simple},
                                     {"Sliced", SpriteDrawMode::Sliced},
                                     {"Tiled", SpriteDrawMode::Tiled},
                                 }});
    }
};

template <>
struct TemplateValue<SpriteMaskInteraction> {
    static SpriteMaskInteraction Read(const nlohmann::json& value) {
        return ReadByName(value,
                          std::array<std::pair<std::string_view, SpriteMaskInteraction>, 3>{{
                              {"None", SpriteMaskInteraction::None},
                              {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                              {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask},
                          }});
    }
};

template <>
struct TemplateValue<TextAlignment> {
    static TextAlignment Read(const nlohmann::json& value) {
        return ReadByName(value, std::array<std::pair<std::string_view, TextAlignment>, 3>{{
                                     {"Left", TextAlignment::Left},
                                     {"Center", TextAlignment::Center},
                                     {"Right", TextAlignment::Right},
                                 }});
    }
};

}  // namespace engine

namespace glimvale {

namespace {

using engine::TemplateFields;

// Layers are named as the game's vocabulary names them, so a misspelt one is an error here
// rather than a drawing on the bottom layer.
void ReadSorting(engine::Sortable& sortable, TemplateFields& fields) {
    if (fields.Has("sortingLayerName")) {
        Constants::SortingLayerName layer = Constants::SortingLayerName::Default;
        fields.Read("sortingLayerName", layer);
        sortable.SetSortingLayerName(Constants::ToString(layer));
    }
    fields.Read("sortingOrder", sortable, &engine::Sortable::SetSortingOrder);
}

void ReadFields(engine::SpriteRenderer& renderer, TemplateFields& fields) {
    using engine::SpriteRenderer;
    fields.Read("sprite", renderer, &SpriteRenderer::SetSprite);
    fields.Read("color", renderer, &SpriteRenderer::SetColor);
    fields.Read("flipX", renderer, &SpriteRenderer::SetFlipX);
    fields.Read("flipY", renderer, &SpriteRenderer::SetFlipY);
    fields.Read("drawMode", renderer, &SpriteRenderer::SetDrawMode);
    fields.Read("size", renderer, &SpriteRenderer::SetSize);
    fields.Read("maskInteraction", renderer, &SpriteRenderer::SetMaskInteraction);
    ReadSorting(renderer, fields);
}

void ReadFields(engine::SpriteMask& mask, TemplateFields& fields) {
    using engine::SpriteMask;
    fields.Read("sprite", mask, &SpriteMask::SetSprite);
    fields.Read("isCustomRangeActive", mask, &SpriteMask::SetCustomRangeActive);
    fields.Read("frontSortingOrder", mask, &SpriteMask::SetFrontSortingOrder);
    fields.Read("backSortingOrder", mask, &SpriteMask::SetBackSortingOrder);
    ReadSorting(mask, fields);
}

void ReadFields(engine::Text& text, TemplateFields& fields) {
    using engine::Text;
    fields.Read("text", text, &Text::SetText);
    fields.Read("fontSize", text, &Text::SetFontSize);
    fields.Read("color", text, &Text::SetColor);
    fields.Read("alignment", text, &Text::SetAlignment);
    fields.Read("richText", text, &Text::SetRichText);
}

void ReadFields(engine::SortingGroup& group, TemplateFields& fields) {
    ReadSorting(group, fields);
}

void ReadFields(engine::ParticleLook& look, TemplateFields& fields) {
    fields.Read("sprite", look.sprite);
    fields.Read("spread", look.spread);
    fields.Read("endSize", look.endSize);
    fields.Read("trail", look.trail);
    ReadSorting(look, fields);
}

void ReadFields(engine::ParticleSystem& system, TemplateFields& fields) {
    auto& main = system.main();
    fields.Read("duration", main.duration);
    fields.Read("loop", main.loop);
    fields.Read("startLifetime", main.startLifetime);
    fields.Read("startSize", main.startSize);
    fields.Read("startRotation", main.startRotation);
    fields.Read("startColor", main.startColor);
    fields.Read("maxParticles", main.maxParticles);
    fields.Read("playOnAwake", main.playOnAwake);
    auto& emission = system.emission();
    fields.Read("emissionEnabled", emission.enabled);
    fields.Read("rateOverTime", emission.rateOverTime);
    fields.Read("burstCount", emission.burstCount);
}

void ReadCollider(engine::Collider2D& collider, TemplateFields& fields) {
    fields.Read("offset", collider, &engine::Collider2D::SetOffset);
    fields.Read("isTrigger", collider, &engine::Collider2D::SetIsTrigger);
}

void ReadFields(engine::BoxCollider2D& collider, TemplateFields& fields) {
    ReadCollider(collider, fields);
    fields.Read("size", collider, &engine::BoxCollider2D::SetSize);
}

void ReadFields(engine::CircleCollider2D& collider, TemplateFields& fields) {
    ReadCollider(collider, fields);
    fields.Read("radius", collider, &engine::CircleCollider2D::SetRadius);
}

}  // namespace

#define GLIMVALE_REGISTER_PLATFORM_COMPONENT(Type)                           \
    engine::ComponentRegistry::Register<engine::Type>(                       \
        #Type, [](engine::Type& component, engine::TemplateFields& fields) { \
            ReadFields(component, fields);                                   \
        });

void RegisterPlatformComponentTypes() {
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(SpriteRenderer)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(SpriteMask)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(SortingGroup)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(Text)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(ParticleSystem)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(ParticleLook)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(BoxCollider2D)
    GLIMVALE_REGISTER_PLATFORM_COMPONENT(CircleCollider2D)
}

#undef GLIMVALE_REGISTER_PLATFORM_COMPONENT

}  // namespace glimvale
