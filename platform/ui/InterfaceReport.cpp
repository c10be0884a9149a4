/*
 * Names scene objects by path, finds them again from such a path, and lists the elements a player
 * can use. The listing starts from the event system's ray casters, reduces them to their root
 * canvases, and lets each element under those describe itself after its path. The lookup accepts
 * the paths that the listing prints.
 */
#include "platform/ui/InterfaceReport.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

// Recurses to the root before adding its own name, so the names come out from the top down.
void AppendPath(const Transform& transform, std::string& out) {
    if (const Transform* parent = transform.parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += transform.gameObject().name();
}

// Roots may share a name: when one is inactive or has no active match below it, the search goes on
// to the next.
GameObject* FindUnder(const Scene& scene, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (root->name() != first || !root->activeInHierarchy())
            continue;
        if (slash == std::string_view::npos)
            return root;
        if (Transform* found = root->transform().Find(path.substr(slash + 1));
            found && found->gameObject().activeInHierarchy())
            return &found->gameObject();
    }
    return nullptr;
}

}  // namespace

std::string ObjectPath(const GameObject& object) {
    std::string path = object.scene().name();
    path += '/';
    AppendPath(object.transform(), path);
    return path;
}

GameObject* FindObjectByPath(std::string_view path) {
    if (!Engine::HasInstance())
        return nullptr;
    const auto& scenes = Engine::Instance().Scenes();
    // The '/' right after the name keeps a scene "Main" from claiming "Main Menu/Canvas". For
    // "Main Menu/Canvas/Play" the scene's name is 9 bytes long, so the search gets "Canvas/Play"
    // from byte 10.
    for (const auto& scene : scenes)
        if (scene->isLoaded() && path.starts_with(scene->name()) && path.size() > scene->name().size() &&
            path[scene->name().size()] == '/')
            if (GameObject* found = FindUnder(*scene, path.substr(scene->name().size() + 1)))
                return found;
    // Reached also when a scene's name matched but nothing was found under it, since a root object
    // may bear that same name.
    for (const auto& scene : scenes)
        if (scene->isLoaded())
            if (GameObject* found = FindUnder(*scene, path))
                return found;
    return nullptr;
}

void WriteInterface(std::ostream& out) {
    const EventSystem* events = EventSystem::Current();
    if (!events)
        return;
    std::vector<const Canvas*> roots;
    // Several ray casters can lead to one root canvas; keeping each root once stops its elements
    // from being listed twice.
    for (const GraphicRaycaster* raycaster : events->raycasters())
        if (const Canvas* root = raycaster->isActiveAndEnabled() ? Canvas::RootOf(raycaster->transform()) : nullptr;
            root && std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(root);
    std::vector<Selectable*> elements;
    for (const Canvas* root : roots) {
        elements.clear();
        root->gameObject().GetComponentsInChildren(elements);
        for (const Selectable* element : elements) {
            if (!element->IsInteractable() || CanvasGroup::AlphaOf(element->transform()) <= 0.0f)
                continue;
            out << "  \"" << ObjectPath(element->gameObject()) << "\" ";
            element->DescribeState(out);
            out << '\n';
        }
    }
}

}  // namespace engine
