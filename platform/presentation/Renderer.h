#pragma once

#include <memory>
#include <string_view>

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
    // renderer without a material gets a fresh empty one. The copy made last
    // time takes the new contents when nobody else holds it, so switching
    // between a shared material and an own copy allocates nothing once warm.
    Material& material();
    // Set a parameter of the renderer's material. A value the material already holds changes
    // nothing, so a shared material stays shared until a parameter really changes; then the
    // renderer takes its own copy (as material() does) and sets it there.
    void SetMaterialFloat(std::string_view property, float value);
    void SetMaterialColor(std::string_view property, const Color& value);

protected:
    Renderer() = default;
    // A copy shares the original's material until it asks for its own.
    Renderer(const Renderer& other);

private:
    std::shared_ptr<Material> _material;
    std::shared_ptr<Material> _ownMaterial;  // the last own copy made
    bool _ownsMaterial = false;
};

}  // namespace engine
