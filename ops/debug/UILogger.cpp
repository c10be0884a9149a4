/*
 * Turns engine log lines into on-screen entries in two stages. OnLogMessage copies a line into a
 * queue under a mutex; Update takes the whole queue on the main thread and hands it line by line
 * to LogToConsole. Listening lasts from Awake to OnDestroy, and a separate component shows or
 * hides the console object by key.
 */
#include "ops/debug/UILogger.h"

#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"

namespace glimvale {

namespace {

struct EntryLook {
    engine::Color picture;
    bool withStack;
};

// By the line's kind, in the order of engine::LogType.
constexpr EntryLook EntryLooks[] = {
    {{0.5f, 0.5f, 0.5f, 0.6f}, false},  // Log
    {{1.0f, 1.0f, 0.0f, 0.6f}, true},   // Warning
    {{1.0f, 0.0f, 0.0f, 0.6f}, true},   // Error
    {{1.0f, 0.0f, 0.0f, 0.6f}, true},   // Exception
};

}  // namespace

void UILogger::Awake() {
    engine::Debug::AddListener(*this);
    _listening = true;
}

void UILogger::OnDestroy() {
    // If Awake never ran, there is no registration to undo.
    if (_listening)
        engine::Debug::RemoveListener(*this);
    _listening = false;
}

void UILogger::OnLogMessage(std::string_view message, std::string_view stackTrace,
                            engine::LogType type) {
    std::lock_guard lock(_queueMutex);
    if (_queued.size() == MaxEntries)
        _queued.pop_front();
    // The views do not own their text, which must last until a later Update, so the queue stores
    // copies.
    _queued.push_back({std::string(message), std::string(stackTrace), type});
}

void UILogger::Update() {
    {
        std::lock_guard lock(_queueMutex);
        if (_queued.empty())
            return;
        // The swap leaves _queued empty, since _building was cleared last time, and keeps the lock
        // short. Building must happen after the unlock: a line logged by a new entry re-enters
        // OnLogMessage on this thread, and locking a std::mutex twice would deadlock.
        std::swap(_queued, _building);
    }
    for (const QueuedLine& line : _building)
        LogToConsole(line.message, line.stackTrace, line.type);
    _building.clear();
}

void UILogger::LogToConsole(std::string_view logMessage, std::string_view stackTrace,
                            engine::LogType logType) {
    if (!debugConsoleContent || !debugConsoleEntryPrefab)
        return;
    if (_entries.size() == MaxEntries) {
        // The entry may already have been destroyed elsewhere; its slot is dropped either way.
        if (engine::GameObject* oldest = _entries.front().Get())
            engine::Destroy(*oldest);
        _entries.pop_front();
    }
    engine::GameObject& entry =
        engine::Instantiate(*debugConsoleEntryPrefab, &debugConsoleContent->transform());
    entry.SetActive(true);
    // The enum value is the index, so a new LogType needs its row in EntryLooks at the same
    // position.
    const EntryLook& look = EntryLooks[static_cast<int>(logType)];
    if (auto* picture = entry.GetComponent<engine::Image>())
        picture->SetColor(look.picture);
    if (auto* text = entry.GetComponentInChildren<engine::Text>(true)) {
        std::string shown(logMessage);
        if (look.withStack) {
            shown += "\n\n";
            shown += stackTrace;
        }
        text->SetText(std::move(shown));
    }
    _entries.emplace_back(&entry);
}

void UILoggerToggle::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (console && Input::GetKey(KeyCode::LeftControl) && Input::GetKeyDown(KeyCode::L))
        console->SetActive(!console->activeSelf());
}

}  // namespace glimvale
