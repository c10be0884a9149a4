#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The developer console: every line of the engine's log as a coloured entry of a list on
// screen, newest last.
//
// Lines arrive on whatever thread logged them. They only join a queue there; the entries are
// built on the main thread, in Update, from the lines queued since the last frame. A line
// logged while the entries are being built (a template's warning, say) waits for the next
// frame, so building never calls itself. Both the queue and the list are capped: past
// MaxEntries the oldest line is dropped, and the oldest entry removed, so a flood of lines
// costs a bounded amount of memory and of work per frame.
//
//   console.debugConsoleContent = &list;        // the entries' parent
//   console.debugConsoleEntryPrefab = &entry;   // an Image, with a Text somewhere below it
class UILogger final : public engine::MonoBehaviour, private engine::ILogListener {
public:
    static constexpr std::size_t MaxEntries = 200;

    // Set when the scene is built.
    engine::Ref<engine::GameObject> debugConsoleContent;
    engine::Ref<engine::GameObject> debugConsoleEntryPrefab;

    // Main thread: one entry from the template under the content, its picture coloured and
    // its text set by the line's kind (plain lines show the message only, the others the
    // message, a blank line and the stack).
    void LogToConsole(std::string_view logMessage, std::string_view stackTrace, engine::LogType logType);

    // The entries on screen, oldest first.
    const std::deque<engine::Ref<engine::GameObject>>& Entries() const { return _entries; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct QueuedLine {
        std::string message;
        std::string stackTrace;
        engine::LogType type;
    };

    void OnLogMessage(std::string_view message, std::string_view stackTrace,
                      engine::LogType type) override;

    std::mutex _queueMutex;
    std::deque<QueuedLine> _queued;    // under _queueMutex
    std::deque<QueuedLine> _building;  // main thread only: this frame's lines
    std::deque<engine::Ref<engine::GameObject>> _entries;
    bool _listening = false;
};

// Shows and hides the developer console (`console`, the object holding the list) with Left
// Control and L; the logger goes on collecting while it is hidden.
class UILoggerToggle final : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> console;

    void Update() override;
};

}  // namespace glimvale
