#pragma once

#include <array>
#include <memory>
#include <utility>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Texture2D;

// Four floats, as a shader's vector parameters take them.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}                 // NOLINT: implicit
    bool operator==(const Vector4&) const = default;
};

// A drawing material: a shader name and its named parameters. The backend reads
// the parameters; here they are plain data. Parameters never set read as the
// shader's defaults, which we do not know, so they read as zero (white for
// colours) and HasProperty says whether one was set.
class Material {
public:
    explicit Material(std::string name = {}, std::string shader = {})
        : _name(std::move(name)), _shader(std::move(shader)) {}
    // A copy is mostly a renderer's own material, about to be given a parameter of its own:
    // it has room for a few more than it copies.
    Material(const Material& other);
    Material& operator=(const Material&) = default;
    Material(Material&&) noexcept = default;
    Material& operator=(Material&&) noexcept = default;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& shader() const { return _shader; }

    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, const Vector4& value);
    void SetColor(std::string_view property, const Color& value);
    float GetFloat(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // Whether the parameter is set to exactly this value.
    bool Holds(std::string_view property, float value) const;
    bool Holds(std::string_view property, const Color& value) const;

    // The "_Color" parameter, as the engine's shorthand.
    Color color() const { return GetColor(MainColorProperty); }
    void SetColor(const Color& value) { SetColor(MainColorProperty, value); }

    static constexpr std::string_view MainColorProperty = "_Color";
    // A sprite whose material sets the reveal radius is drawn only within that distance of
    // the reveal centre, both in the sprite's unit square (x, y from its lower left corner);
    // the window draws the square around the centre that holds that circle.
    static constexpr std::string_view RevealCentreProperty = "_centerCoordinates";
    static constexpr std::string_view RevealRadiusProperty = "_maskRadius";

    // A texture parameter: none when never set.
    void SetTexture(std::string_view property, std::shared_ptr<const Texture2D> texture);
    const std::shared_ptr<const Texture2D>& GetTexture(std::string_view property) const;
    static constexpr std::string_view MainTextureProperty = "_MainTex";

    // The longest parameter name a material keeps.
    static constexpr std::size_t MaxPropertyName = 47;

private:
    enum class Kind : std::uint8_t { Float, Vector, Color };
    // A material has a few parameters (a shine, a mask's centre and radius), kept in one short
    // list with their names inline: a renderer that copies the shared material back into its
    // own one and sets a parameter again reuses the list's storage instead of allocating.
    struct Parameter {
        std::array<char, MaxPropertyName> name{};
        std::uint8_t nameLength = 0;
        Kind kind = Kind::Float;
        Vector4 value;

        std::string_view Name() const { return {name.data(), nameLength}; }
    };

    void Put(std::string_view property, Kind kind, const Vector4& value);
    const Parameter* Find(std::string_view property, Kind kind) const;

    std::string _name;
    std::string _shader;
    std::vector<Parameter> _parameters;
    std::vector<std::pair<std::string, std::shared_ptr<const Texture2D>>> _textures;
};

}  // namespace engine
