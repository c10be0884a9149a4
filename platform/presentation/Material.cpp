#include "platform/presentation/Material.h"

namespace engine {

template <class T>
void Material::Put(Table<T>& table, std::string_view property, const T& value) {
    auto it = table.find(property);
    if (it != table.end())
        it->second = value;
    else
        table.emplace(std::string(property), value);
}

template <class T>
T Material::Read(const Table<T>& table, std::string_view property, const T& fallback) {
    auto it = table.find(property);
    return it == table.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    Put(_floats, property, value);
}
void Material::SetVector(std::string_view property, const Vector4& value) {
    Put(_vectors, property, value);
}
void Material::SetColor(std::string_view property, const Color& value) {
    Put(_colors, property, value);
}

float Material::GetFloat(std::string_view property) const {
    return Read(_floats, property, 0.0f);
}
Vector4 Material::GetVector(std::string_view property) const {
    return Read(_vectors, property, Vector4{});
}
Color Material::GetColor(std::string_view property) const {
    return Read(_colors, property, Color::white());
}

bool Material::Holds(std::string_view property, float value) const {
    const auto found = _floats.find(property);
    return found != _floats.end() && found->second == value;
}
bool Material::Holds(std::string_view property, const Color& value) const {
    const auto found = _colors.find(property);
    if (found == _colors.end())
        return false;
    const Color& held = found->second;
    return held.r == value.r && held.g == value.g && held.b == value.b && held.a == value.a;
}

bool Material::HasProperty(std::string_view property) const {
    return _floats.contains(property) || _vectors.contains(property) || _colors.contains(property);
}

}  // namespace engine
