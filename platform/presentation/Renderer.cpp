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
        _material =
            _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>();
        _ownsMaterial = true;
    }
    return *_material;
}

}  // namespace engine
