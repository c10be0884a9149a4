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
        // Copied, never moved from an empty material: a copy has room for parameters of its
        // own, and one written over keeps the room it had, so the next parameter set allocates
        // nothing.
        static const Material none;
        const Material& original = _material ? *_material : none;
        if (_ownMaterial && _ownMaterial != _material && _ownMaterial.use_count() == 1)
            *_ownMaterial = original;
        else
            _ownMaterial = std::make_shared<Material>(original);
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
