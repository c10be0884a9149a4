#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Canvas;
class SortingGroup;
}  // namespace engine

namespace glimvale {

struct EventArgsBase;
struct LevelEndGameEventArgs;

// The level's top bar. While the win animation plays it is lifted above the win overlay: its
// own sorting is switched off and its canvas sorts on the "UI" layer at order 2, until the
// level-end animations complete. Subscribed from its creation to its destruction.
class LevelTopPanel final : public engine::MonoBehaviour {
public:
    static constexpr int RaisedSortingOrder = 2;

    void Awake() override;
    void OnDestroy() override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void LevelEndAnimationsCompleteEventHandler(const EventArgsBase& args);

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::SortingGroup> _sortingLayerComponent;
    bool _subscribed = false;
};

}  // namespace glimvale
