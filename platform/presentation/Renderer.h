#pragma once

#include <memory>

#include "platform/engine/MonoBehaviour.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// What every drawn component shares: where it sorts and what it is drawn with.
// A MonoBehaviour so that renderers which change over time (trails) tick with
// the frame loop; the others override no frame callback and the loop skips them.
class Renderer : public MonoBehaviour, public Sortable {
public:
    // The material as assigned, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // This renderer's own copy of its material, made the first time it is asked
    // for after an assignment, so changing it touches no other renderer. A
    // renderer without a material gets a fresh empty one.
    Material& material();

protected:
    Renderer() = default;
    // A copy shares the original's material until it asks for its own.
    Renderer(const Renderer& other);

private:
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
};

}  // namespace engine
