#include "platform/presentation/Renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : MonoBehaviour(other), Sortable(other), _material(other._material) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsMaterial = false;
}

Material& Renderer::material() {
    if (!_ownsMaterial) {
        if (_ownMaterial && _ownMaterial != _material && _ownMaterial.use_count() == 1) {
            // Copied, not moved, over the old copy: a moved-in empty material would take away
            // the room the copy's parameters have, and the next parameter set would allocate.
            static const Material none;
            *_ownMaterial = _material ? *_material : none;
        } else
            _ownMaterial = std::make_shared<Material>(_material ? *_material : Material());
        _material = _ownMaterial;
        _ownsMaterial = true;
    }
    return *_material;
}

void Renderer::SetMaterialFloat(std::string_view property, float value) {
    if (!_material || !_material->Holds(property, value))
        material().SetFloat(property, value);
}

void Renderer::SetMaterialColor(std::string_view property, const Color& value) {
    if (!_material || !_material->Holds(property, value))
        material().SetColor(property, value);
}

}  // namespace engine
