#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/presentation/Material.h"

namespace engine {

// A picture on a canvas. The fill amount shows a part of it, 0 (nothing) to 1
// (all), for bars and gauges: from the left edge, or from the bottom edge.
class Image : public Behaviour {
public:
    enum class FillMethod : std::uint8_t { Horizontal, Vertical };

    const std::string& sprite() const { return _sprite; }
    // Copied into the name held, so renaming in play allocates nothing once the name has
    // been as long before.
    void SetSprite(std::string_view sprite) { _sprite.assign(sprite); }

    const Color& color() const { return _color; }
    void SetColor(Color color) { _color = color; }

    // Width and height in the units of its canvas.
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }

    float fillAmount() const { return _fillAmount; }
    // Kept within 0..1, as a fill outside it means nothing.
    void SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }

    // Whether a pointer over it is caught by the interface (and kept from what lies below).
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // The material as assigned; none draws plainly.
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    // What the backend draws with: the material, unless a kind of image changes it (a mask
    // filter draws only outside masks).
    virtual const Material* materialForRendering() const { return _material.get(); }

    // The stencil test a material asks for, by the renderer's codes.
    static constexpr std::string_view StencilComparisonProperty = "_StencilComp";
    static constexpr float StencilNotEqual = 6.0f;

private:
    std::string _sprite;
    Color _color = Color::white();
    Vector2 _size{100.0f, 100.0f};
    float _fillAmount = 1.0f;
    FillMethod _fillMethod = FillMethod::Horizontal;
    bool _raycastTarget = true;
    std::shared_ptr<Material> _material;
};

}  // namespace engine
