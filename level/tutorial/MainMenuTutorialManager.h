#pragma once

#include <memory>
#include <vector>

#include "level/tutorial/TutorialTargets.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace glimvale {

class ArrowPointerAnimator;
class CoroutineExecutionManager;
class Progress;

// The main menu's one tutorial: a new player (player level 1, the first area untouched) is
// shown the area button under a light blackout with an arrow and a text, until the button is
// pressed; the button's own action (the area panel) runs as usual. Offered only while level
// tutorials are enabled.
//
// The area button is found through the element finder by AreaButtonName, so the menu's own
// screens stay unknown here. A scene component of the main menu; main thread only.
class MainMenuTutorialManager final : public di::Injectable<MainMenuTutorialManager> {
public:
    static constexpr int BlackoutSortingOrder = 10;
    static constexpr float BlackoutAlpha = 0.5f;
    static constexpr float BlackoutFadeInTime = 0.2f;
    static constexpr float ArrowSizeFactor = 1.1f;
    static constexpr std::string_view AreaButtonName = "Area Button";

    // Scene values.
    engine::Ref<engine::GameObject> blackoutImage;
    engine::Ref<ArrowPointerAnimator> arrowPointerAnimatorPrefab;
    engine::Ref<engine::GameObject> textArea;

    MainMenuTutorialManager() = default;
    MainMenuTutorialManager(const MainMenuTutorialManager&) = delete;
    ~MainMenuTutorialManager() override;

    void InstallDependencies(Progress& progress, CoroutineExecutionManager& coroutineExecutionManager,
                             IInterfaceElementFinder* elementFinder);
    // A finder of the manager's own, where the scene binds none (the menu's hierarchy).
    void UseElementFinder(std::unique_ptr<IInterfaceElementFinder> finder);
    void Start() override;
    void OnDestroy() override;

    bool IsShown() const { return _arrowPointerAnimator.Get() != nullptr; }

private:
    bool AreaIsUntouched() const;
    engine::Routine AreaTutorialStart();
    void DestroySortingGroups();

    Progress* _progress = nullptr;
    CoroutineExecutionManager* _coroutineExecutionManager = nullptr;
    IInterfaceElementFinder* _elementFinder = nullptr;
    std::unique_ptr<IInterfaceElementFinder> _ownElementFinder;
    engine::Ref<engine::GameObject> _areaButton;
    std::vector<engine::Ref<engine::Canvas>> _sortingGroups;
    engine::Ref<ArrowPointerAnimator> _arrowPointerAnimator;
    engine::Signal<>::Token _clickToken = 0;
    bool _listening = false;
};

}  // namespace glimvale
