/*
 * Holds back callbacks until their scene is ready and then runs them in the order they were
 * queued. The constructor makes a queue for each scene of the build list, and Initialize connects
 * the queues to two signals: finished scene loads and created boards. Both handlers end in
 * TriggerEvents, which empties the one queue concerned. The set of scenes is fixed at
 * construction, so later lookups never add a queue.
 */
#include "app/MessageQueueManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"

namespace glimvale {

// The interface carries its own copy of this name; if the two drifted apart, messages queued under
// it would miss the main menu's queue.
static_assert(ISceneMessageQueue::MainMenuScene == Scenes::MainMenuScene);

MessageQueueManager::MessageQueueManager() {
    // The build list names scenes as their files would be named, without folder or extension.
    for (int index = 0; index < engine::SceneManager::sceneCountInBuildSettings(); ++index)
        _sceneName2EventQueue[engine::SceneManager::GetSceneNameByBuildIndex(index)];
}

// Without an engine the subscriptions can no longer be removed, so Dispose is skipped then.
MessageQueueManager::~MessageQueueManager() {
    if (_listening && engine::Engine::HasInstance())
        Dispose();
}

void MessageQueueManager::AddMessageToSceneQueue(std::string_view sceneName, Message message) {
    auto queue = _sceneName2EventQueue.find(sceneName);
    if (queue == _sceneName2EventQueue.end())
        throw std::out_of_range(engine::Format(
            "The scene '{0}' has no message queue: it is not in the build", sceneName));
    queue->second.push_back(std::move(message));
}

std::size_t MessageQueueManager::QueuedMessageCount(std::string_view sceneName) const {
    auto queue = _sceneName2EventQueue.find(sceneName);
    return queue == _sceneName2EventQueue.end() ? 0 : queue->second.size();
}

void MessageQueueManager::Initialize() {
    // A second subscription would overwrite the first token, and Dispose could then remove only
    // one of the two.
    if (_listening)
        return;
    _sceneLoadedSubscription = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene& scene, engine::LoadSceneMode) { SceneLoadedHandler(scene); });
    EventManager::OnBoardCreated.Subscribe(this, &MessageQueueManager::BoardCreatedEventHandler);
    _listening = true;
}

void MessageQueueManager::Dispose() {
    if (!_listening)
        return;
    engine::SceneManager::sceneLoaded().Unsubscribe(_sceneLoadedSubscription);
    EventManager::OnBoardCreated.Unsubscribe(this, &MessageQueueManager::BoardCreatedEventHandler);
    _listening = false;
}

void MessageQueueManager::TriggerEvents(std::string_view sceneName) {
    auto entry = _sceneName2EventQueue.find(sceneName);
    // A loaded scene outside the build list has no queue and is passed over.
    if (entry == _sceneName2EventQueue.end())
        return;
    std::deque<Message>& queue = entry->second;
    while (!queue.empty()) {
        // Taken out of the queue before it runs, so the message may queue more work for the same
        // scene, and one that throws is not run again.
        Message message = std::move(queue.front());
        queue.pop_front();
        try {
            message();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

void MessageQueueManager::SceneLoadedHandler(engine::Scene& scene) {
    // The level scene is ready only once its board exists.
    if (scene.name() == Scenes::LevelScene)
        return;
    TriggerEvents(scene.name());
}

void MessageQueueManager::BoardCreatedEventHandler(const EventArgsBase&) {
    TriggerEvents(Scenes::LevelScene);
}

}  // namespace glimvale
