/*
 * Makes the platform's components known to the component registry by name, each with a table of
 * the fields a JSON template may set. A table ties a key to a setter or a data member, and tables
 * can contain other tables, so shared fields are written once. Enum values are read from their
 * names by the TemplateValue specialisations, which must come before the tables that need them.
 * Nothing is registered until RegisterPlatformComponentTypes is called.
 */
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
// Matches the exact spelling, including case. A value that is not a string and an unknown name
// both end in std::invalid_argument; there is no default to hide a mistake in a template.
template <class E, std::size_t N>
E ReadByName(const nlohmann::json& value,
             const std::array<std::pair<std::string_view, E>, N>& names) {
    if (value.is_string())
        for (const auto& [name, entry] : names)
            if (value.get<std::string>() == name)
                return entry;
    // Reached only on failure. It lists the accepted names in table order, such as "expected one
    // of Simple, Sliced, Tiled".
    std::string expected;
    for (const auto& [name, entry] : names)
        expected += (expected.empty() ? "" : ", ") + std::string(name);
    throw std::invalid_argument("expected one of " + expected);
}
}  // namespace

// The specialisations belong to the namespace of the primary template, and each must be declared
// before anything makes the compiler instantiate it for that enum.
template <>
struct TemplateValue<SpriteDrawMode> {
    static SpriteDrawMode Read(const nlohmann::json& value) {
        // The array size has to equal the number of rows: a larger one would add a row with an
        // empty name, which an empty string in a template would match.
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

// A new alignment needs a row here before a template can name it; until then its name is refused.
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

using engine::FieldTable;
using engine::Member;
using engine::Part;
using engine::Setter;

// Layers are named as the game's vocabulary names them, so a misspelt one is an error here
// rather than a drawing on the bottom layer.
void SetSortingLayer(engine::Sortable& sortable, Constants::SortingLayerName layer) {
    // The layer arrives as an enum value and is turned back into its name, because the engine's
    // setter takes the name.
    sortable.SetSortingLayerName(Constants::ToString(layer));
}

// Shared by the drawable types below, and written against their common Sortable base so that the
// keys are the same for each of them.
constexpr auto SortingFields =
    FieldTable(Setter("sortingLayerName", &SetSortingLayer),
               Setter("sortingOrder", &engine::Sortable::SetSortingOrder));

using engine::SpriteRenderer;
// The strings are the keys that templates use, so renaming one breaks templates that contain it,
// even though the code still compiles.
constexpr auto SpriteRendererFields = FieldTable(
    Setter("sprite", &SpriteRenderer::SetSprite), Setter("color", &SpriteRenderer::SetColor),
    Setter("flipX", &SpriteRenderer::SetFlipX), Setter("flipY", &SpriteRenderer::SetFlipY),
    Setter("drawMode", &SpriteRenderer::SetDrawMode), Setter("size", &SpriteRenderer::SetSize),
    Setter("maskInteraction", &SpriteRenderer::SetMaskInteraction), SortingFields);

using engine::SpriteMask;
// The front and back orders of the mask's custom range are separate from its own sorting order,
// which comes from the shared fields.
constexpr auto SpriteMaskFields =
    FieldTable(Setter("sprite", &SpriteMask::SetSprite),
               Setter("isCustomRangeActive", &SpriteMask::SetCustomRangeActive),
               Setter("frontSortingOrder", &SpriteMask::SetFrontSortingOrder),
               Setter("backSortingOrder", &SpriteMask::SetBackSortingOrder), SortingFields);

using engine::Text;
// The shared sorting fields are not included, so a template cannot set them on a text through this
// table.
constexpr auto TextFields =
    FieldTable(Setter("text", &Text::SetText), Setter("fontSize", &Text::SetFontSize),
               Setter("color", &Text::SetColor), Setter("alignment", &Text::SetAlignment),
               Setter("richText", &Text::SetRichText));

using engine::ParticleLook;
// Member writes straight to a data member, while the sorting fields go through setters; one table
// can mix the two.
constexpr auto ParticleLookFields =
    FieldTable(Member("sprite", &ParticleLook::sprite), Member("spread", &ParticleLook::spread),
               Member("endSize", &ParticleLook::endSize), Member("trail", &ParticleLook::trail),
               SortingFields);

using engine::ParticleSystem;
using MainModule = ParticleSystem::MainModule;
// Describes the module and not the component, so it needs MainOf to get from a particle system to
// the object it writes to.
constexpr auto MainModuleFields =
    FieldTable(Member("duration", &MainModule::duration), Member("loop", &MainModule::loop),
               Member("startLifetime", &MainModule::startLifetime),
               Member("startSize", &MainModule::startSize),
               Member("startRotation", &MainModule::startRotation),
               Member("startColor", &MainModule::startColor),
               Member("maxParticles", &MainModule::maxParticles),
               Member("playOnAwake", &MainModule::playOnAwake));
// Returns a reference, so that values are written into the system's own module; a copy would lose
// them.
MainModule& MainOf(ParticleSystem& system) {
    return system.main();
}

using EmissionModule = ParticleSystem::EmissionModule;
// The key is "emissionEnabled" although the member is just enabled, because these keys stand
// beside those of the main module, where a bare "enabled" would not say what it switches.
constexpr auto EmissionModuleFields =
    FieldTable(Member("emissionEnabled", &EmissionModule::enabled),
               Member("rateOverTime", &EmissionModule::rateOverTime),
               Member("burstCount", &EmissionModule::burstCount));
EmissionModule& EmissionOf(ParticleSystem& system) {
    return system.emission();
}

// Part takes no key of its own, so the fields of both modules appear as direct fields of the
// component. Their keys therefore have to differ from each other.
constexpr auto ParticleSystemFields =
    FieldTable(Part(&MainOf, MainModuleFields), Part(&EmissionOf, EmissionModuleFields));

// Holds the setters of the common collider base; the box and circle tables include it and add
// their own dimension.
constexpr auto ColliderFields = FieldTable(Setter("offset", &engine::Collider2D::SetOffset),
                                           Setter("isTrigger", &engine::Collider2D::SetIsTrigger));
constexpr auto BoxColliderFields =
    FieldTable(ColliderFields, Setter("size", &engine::BoxCollider2D::SetSize));
constexpr auto CircleColliderFields =
    FieldTable(ColliderFields, Setter("radius", &engine::CircleCollider2D::SetRadius));

}  // namespace

// The string is the name a template uses for the type. The field table is a template argument,
// which is why the tables above have to be constexpr.
void RegisterPlatformComponentTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SpriteRenderer, SpriteRendererFields>("SpriteRenderer");
    ComponentRegistry::Register<SpriteMask, SpriteMaskFields>("SpriteMask");
    // Uses the shared table directly, as a sorting group has no further fields to set here.
    ComponentRegistry::Register<engine::SortingGroup, SortingFields>("SortingGroup");
    ComponentRegistry::Register<Text, TextFields>("Text");
    ComponentRegistry::Register<ParticleSystem, ParticleSystemFields>("ParticleSystem");
    ComponentRegistry::Register<ParticleLook, ParticleLookFields>("ParticleLook");
    ComponentRegistry::Register<engine::BoxCollider2D, BoxColliderFields>("BoxCollider2D");
    ComponentRegistry::Register<engine::CircleCollider2D, CircleColliderFields>("CircleCollider2D");
}

}  // namespace glimvale
