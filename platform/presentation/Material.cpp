/*
 * Stores a material's parameters in one flat list searched by name and kind, with textures in a
 * second list searched by name. The typed setters pack their value into a Vector4 and go through
 * Put; the getters go through Find and unpack it, falling back to a default when nothing matches.
 */
#include "platform/presentation/Material.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// The parameter of that name and kind in the list, const or not, or nullptr.
template <class Parameters, class Kind>
auto* FindParameter(Parameters& parameters, std::string_view property, Kind kind) {
    // Kind is part of the key, so one name can hold a float and a colour as separate entries.
    const auto found = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) {
        return p.kind == kind && p.Name() == property;
    });
    return found == parameters.end() ? nullptr : &*found;
}
}  // namespace

// The parameters are left out of the initialiser list so that the body can reserve first; assign
// then keeps the larger capacity. Copying 2 parameters leaves room for at least 6.
Material::Material(const Material& other) : _name(other._name), _shader(other._shader), _textures(other._textures) {
    constexpr std::size_t SpareParameters = 4;
    _parameters.reserve(other._parameters.size() + SpareParameters);
    _parameters.assign(other._parameters.begin(), other._parameters.end());
}

void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture2D> texture) {
    for (auto& [name, held] : _textures)
        if (name == property) {
            held = std::move(texture);
            return;
        }
    // Reached only when no entry has this name, so names stay unique. A null texture set on a
    // known name keeps its entry, now empty.
    _textures.emplace_back(std::string(property), std::move(texture));
}

const std::shared_ptr<const Texture2D>& Material::GetTexture(std::string_view property) const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call. A reference to a held texture points into the list and may dangle once SetTexture adds
    // another.
    static const std::shared_ptr<const Texture2D> None;
    for (const auto& [name, held] : _textures)
        if (name == property)
            return held;
    return None;
}

const Material::Parameter* Material::Find(std::string_view property, Kind kind) const {
    return FindParameter(_parameters, property, kind);
}

void Material::Put(std::string_view property, Kind kind, const Vector4& value) {
    if (Parameter* found = FindParameter(_parameters, property, kind)) {
        found->value = value;
        return;
    }
    // Checked before the list grows, so a refused name leaves the material unchanged. Overwriting
    // a known parameter never gets this far.
    if (property.size() > MaxPropertyName)
        throw std::length_error("A material parameter's name is longer than " +
                                std::to_string(MaxPropertyName) + " characters: " +
                                std::string(property));
    Parameter& added = _parameters.emplace_back();
    // The name gets no terminator and may fill all 47 characters; nameLength alone marks its end.
    std::copy(property.begin(), property.end(), added.name.begin());
    added.nameLength = static_cast<std::uint8_t>(property.size());
    added.kind = kind;
    added.value = value;
}

void Material::SetFloat(std::string_view property, float value) {
    Put(property, Kind::Float, Vector4(value, 0.0f));
}
void Material::SetVector(std::string_view property, const Vector4& value) {
    Put(property, Kind::Vector, value);
}
void Material::SetColor(std::string_view property, const Color& value) {
    Put(property, Kind::Color, FromColor(value));
}

float Material::GetFloat(std::string_view property) const {
    const Parameter* found = Find(property, Kind::Float);
    return found ? found->value.x : 0.0f;
}
Vector4 Material::GetVector(std::string_view property) const {
    const Parameter* found = Find(property, Kind::Vector);
    return found ? found->value : Vector4{};
}
Color Material::GetColor(std::string_view property) const {
    const Parameter* found = Find(property, Kind::Color);
    return found ? ToColor(found->value) : Color::white();
}

bool Material::Holds(std::string_view property, float value) const {
    const Parameter* found = Find(property, Kind::Float);
    // An unset parameter fails even against 0, although GetFloat would read it as 0.
    return found && found->value.x == value;
}
bool Material::Holds(std::string_view property, const Color& value) const {
    const Parameter* found = Find(property, Kind::Color);
    return found && found->value == FromColor(value);
}

bool Material::HasProperty(std::string_view property) const {
    // A parameter of any kind counts; textures are in the other list and are not searched.
    return std::any_of(_parameters.begin(), _parameters.end(),
                       [&](const Parameter& p) { return p.Name() == property; });
}

}  // namespace engine
