#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/input/PointerDriver.h"
#include "platform/engine/Math.h"

namespace glimvale {

// One line of a replay script: when it happens, what the pointer does, and where.
struct PointerScriptStep {
    enum class When {
        AtFrame,      // on frame `frames` of the level, counted from 0 once it has started
        AfterFrames,  // `frames` frames after the step before (after the start for the first)
        WhenStill,    // on the first frame with the board still and touch open, at least
                      // SettleFrames after the step before, which has then taken effect
    };
    enum class Action { Press, Drag, Release, Tap };

    When when = When::AtFrame;
    int frames = 0;
    Action action = Action::Press;
    engine::Vector2 world;  // of a press or a drag
    std::string path;       // of a tap: the interface element's object path
    int line = 0;           // in the script, from 1
};

// A replay: the seed it was made with, when it names one, and its steps in order.
struct PointerScript {
    std::optional<int> seed;
    std::vector<PointerScriptStep> steps;
};

// Reads a replay script. Each line is blank, a comment from '#', "seed <n>" (at most once:
// the seed the replay was made with, for a run that is given none), or a step:
//   <when> press <x> <y>  |  <when> drag <x> <y>  |  <when> release  |  <when> tap "<path>"
// where <when> is a frame number of the level ("12"), a count of frames after the step before
// ("+3") or "still", and <x> <y> a point of the board in world units: cell (x, y) is the point
// (x, y), so "2 3" names a cell and "2.4 3.5" a point inside or between cells. A tap presses an
// interface element by its object path, in double quotes: the scene's name, then the names
// from its root object down, joined by '/' (tap "Level Scene/Canvas/Pause"; without the
// scene's name it starts at a root object of any loaded scene). The finger goes down on the
// element's centre and lifts the frame after, so what lies on top there takes it, as a
// player's finger would; a path that names no active object is reported in the run's printout
// and the script goes on. A path holds no '#' or '"'. Steps run in the order written; an
// absolute frame before the frame the script has reached is refused.
// Throws std::invalid_argument naming the source, the line and what was expected.
PointerScript ReadPointerScript(std::istream& in, std::string_view source);
// The file's script; std::invalid_argument also when it cannot be read.
PointerScript ReadPointerScriptFile(const std::filesystem::path& path);

// Plays a script through a PointerDriver, one frame at a time: Advance, once per frame
// before the driver feeds the engine, fires the steps due on that frame of the level.
class PointerScriptPlayer {
public:
    // A lifted touch is seen two frames after the step (its last frame, then none); the
    // board is busy the frame after that when the press played a move.
    static constexpr int SettleFrames = 3;

    // Taps, and taps of a path that names nothing, are written to `log` when one is given.
    PointerScriptPlayer(std::vector<PointerScriptStep> steps, PointerDriver& pointer, std::ostream* log = nullptr);

    // `frame` counts the level's frames from 0; `still`: the board is still with touch open.
    void Advance(int frame, bool still);
    // Every step has fired.
    bool Finished() const { return _next == _steps.size(); }

private:
    bool IsDue(const PointerScriptStep& step, int frame, bool still) const;

    void Tap(const PointerScriptStep& step, int frame);

    std::vector<PointerScriptStep> _steps;
    PointerDriver& _pointer;
    std::ostream* _log;
    std::size_t _next = 0;
    // The frame a tap's finger lifts on; -1 with no tap down.
    int _tapLiftsAt = -1;
    // The frame the last step fired on; -1 before the first.
    int _lastFrame = -1;
};

}  // namespace glimvale
