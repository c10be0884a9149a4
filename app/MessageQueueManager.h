#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "level/ISceneMessageQueue.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

struct EventArgsBase;

// Work that must wait until a scene is ready, kept per scene: the unloading of the
// previous scenes after a move, the main-menu updates after a won level, the boosters
// handed to the level scene. Each scene of the build list has its own first-in-first-out
// queue, run when that scene has finished loading; the level scene's queue runs when its
// board has been created instead. Main thread only.
class MessageQueueManager final : public ISceneMessageQueue,
                                  public di::IInitializable,
                                  public di::IDisposable {
public:

    // One empty queue for every scene of the build list, which must be registered by then.
    MessageQueueManager();
    ~MessageQueueManager() override;
    MessageQueueManager(const MessageQueueManager&) = delete;
    MessageQueueManager& operator=(const MessageQueueManager&) = delete;

    // The message runs the next time the scene finishes loading (for the level scene, the
    // next time a board is created), even when the scene is loaded now. Throws
    // std::out_of_range for a scene outside the build list.
    void AddMessageToSceneQueue(std::string_view sceneName, Message message) override;
    std::size_t QueuedMessageCount(std::string_view sceneName) const;

    // Starts listening for finished scene loads and for created boards.
    void Initialize() override;
    // Stops listening; the engine must still be running.
    void Dispose() override;

private:
    // Runs the scene's messages in order, including those queued meanwhile. A message that
    // throws is logged and the ones behind it still run.
    void TriggerEvents(std::string_view sceneName);
    void SceneLoadedHandler(engine::Scene& scene);
    void BoardCreatedEventHandler(const EventArgsBase& args);

    std::map<std::string, std::deque<Message>, std::less<>> _sceneName2EventQueue;
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token _sceneLoadedSubscription = 0;
    bool _listening = false;
};

}  // namespace glimvale
