/*
 * Reads a text script of pointer steps and plays it back frame by frame. The reader turns each
 * line into a step with a time and an action, and refuses the whole script at the first bad line,
 * naming source and line. The player keeps the index of the next step and the frame of the last
 * one; Advance, called with the current frame, runs the steps that are due in script order. A tap
 * is split in two: the press happens in its step, the release in a later call of Advance.
 */
#include "app/PointerScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/InterfaceReport.h"
#include "platform/ui/RectTransform.h"

namespace glimvale {

namespace {

using Step = PointerScriptStep;

[[noreturn]] void Refuse(std::string_view source, int line, std::string_view what) {
    throw std::invalid_argument(engine::Format("{0}:{1}: {2}", source, line, what));
}

// True only if the number uses up the whole text and fits an int: "12" passes, while "12a", an
// empty text and a number too large fail. A minus sign is accepted, so callers that need a
// positive range check it themselves; a plus sign is not.
bool ReadWhole(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// Translates a step's first word: "12" gives AtFrame with 12, "+3" gives AfterFrames with 3, and
// "still" leaves frames untouched. Only one plus is cut off, so "++3" is refused, and "+-3" fails
// the check for negative values.
Step::When ReadWhen(const std::string& word, int& frames, std::string_view source, int line) {
    if (word == "still")
        return Step::When::WhenStill;
    const bool relative = word.starts_with('+');
    if (!ReadWhole(std::string_view(word).substr(relative ? 1 : 0), frames) || frames < 0)
        Refuse(source, line,
               engine::Format("\"{0}\" is no time: expected a frame (\"12\"), frames after the "
                              "step before (\"+3\") or \"still\"",
                              word));
    return relative ? Step::When::AfterFrames : Step::When::AtFrame;
}

Step::Action ReadAction(const std::string& word, std::string_view source, int line) {
    if (word == "press")
        return Step::Action::Press;
    if (word == "drag")
        return Step::Action::Drag;
    if (word == "release")
        return Step::Action::Release;
    if (word == "tap")
        return Step::Action::Tap;
    Refuse(source, line,
           engine::Format("\"{0}\" is no action: expected press, drag, release or tap", word));
}

float ReadCoordinate(std::istringstream& words, std::string_view source, int line) {
    std::string word;
    if (!(words >> word))
        Refuse(source, line, "a press or drag needs a point: <x> <y>");
    // Counts the characters stof has read; "1.5x" gives 3 of 4 and is refused.
    std::size_t used = 0;
    float value = 0.0f;
    try {
        value = std::stof(word, &used);
    } catch (const std::exception&) {
        // Zero never equals the length of a word that was read, so a failed conversion ends in the
        // refusal below.
        used = 0;
    }
    // stof also accepts "inf" and "nan", which are no points, hence the check for a finite value.
    if (used != word.size() || !std::isfinite(value))
        Refuse(source, line, engine::Format("\"{0}\" is no coordinate", word));
    return value;
}

// A quoted path: the rest of the line from its opening '"' to the closing one.
std::string ReadPath(std::istringstream& words, std::string_view source, int line) {
    std::string rest;
    std::getline(words, rest);
    const std::size_t open = rest.find_first_not_of(" \t");
    if (open == std::string::npos || rest[open] != '"')
        Refuse(source, line, "a tap needs an object path in double quotes: tap \"Scene/Canvas/Button\"");
    // There is no escape character, so a path ends at the next double quote.
    const std::size_t close = rest.find('"', open + 1);
    if (close == std::string::npos)
        Refuse(source, line, "the tap's path has no closing '\"'");
    std::string path = rest.substr(open + 1, close - open - 1);
    if (path.empty())
        Refuse(source, line, "the tap's path is empty");
    // What follows the path is read as the step's end.
    words.clear();
    // Reading the rest of the line reached its end, and that state has to be cleared for the new
    // text to be readable. After tap "A/B" x the caller then finds "x" and refuses it.
    words.str(rest.substr(close + 1));
    return path;
}

}  // namespace

PointerScript ReadPointerScript(std::istream& in, std::string_view source) {
    PointerScript script;
    std::vector<Step>& steps = script.steps;
    int reached = 0;  // the earliest frame a step may name, as far as the script tells
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // A '#' starts a comment wherever it stands, even between quotes, so a path cannot contain
        // one.
        if (const std::size_t comment = text.find('#'); comment != std::string::npos)
            text.erase(comment);
        std::istringstream words(text);
        std::string when;
        // Blank lines and lines with only a comment give no step but still count, so reported line
        // numbers match the file.
        if (!(words >> when))
            continue;
        if (when == "seed") {
            std::string value;
            int seed = 0;
            // The seed may stand on any line, before or after steps, but only once.
            if (script.seed)
                Refuse(source, line, "the script names its seed twice");
            if (!(words >> value) || !ReadWhole(value, seed))
                Refuse(source, line, "\"seed\" needs a whole number");
            if (std::string extra; words >> extra)
                Refuse(source, line, engine::Format("unexpected \"{0}\" after the seed", extra));
            script.seed = seed;
            continue;
        }
        Step step;
        step.line = line;
        step.when = ReadWhen(when, step.frames, source, line);
        std::string action;
        if (!(words >> action))
            Refuse(source, line, "expected an action after the time: press, drag or release");
        step.action = ReadAction(action, source, line);
        if (step.action == Step::Action::Tap) {
            step.path = ReadPath(words, source, line);
        } else if (step.action != Step::Action::Release) {
            // The order of the two calls is the order in the script: x first, then y.
            step.world.x = ReadCoordinate(words, source, line);
            step.world.y = ReadCoordinate(words, source, line);
        }
        if (std::string extra; words >> extra)
            Refuse(source, line, engine::Format("unexpected \"{0}\" at the end of the step", extra));
        if (step.when == Step::When::AtFrame) {
            // After "10 press 0 0" and "+5 drag 1 0" the script has reached frame 15: a following
            // "12 release" is refused, "15 release" is accepted.
            if (step.frames < reached)
                Refuse(source, line,
                       engine::Format("frame {0} comes before frame {1}, which the steps above "
                                      "reach already",
                                      step.frames, reached));
            reached = step.frames;
        } else if (step.when == Step::When::AfterFrames) {
            // A "still" step changes nothing here, because its frame is known only during play.
            reached += step.frames;
        }
        steps.push_back(step);
    }
    // Reaching the end also stops the loop, but only a real read error sets the bad bit.
    if (in.bad())
        throw std::invalid_argument(engine::Format("{0}: could not be read", source));
    return script;
}

PointerScript ReadPointerScriptFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::invalid_argument(engine::Format("{0}: cannot be opened", path.string()));
    return ReadPointerScript(in, path.string());
}

// The log may be null; taps are then carried out without a report.
PointerScriptPlayer::PointerScriptPlayer(std::vector<PointerScriptStep> steps,
                                         PointerDriver& pointer, std::ostream* log)
    : _steps(std::move(steps)), _pointer(pointer), _log(log) {}

// The path is looked up when the step runs, so the object may appear long after the script was
// read. If none is found, the pointer is left alone and no release is planned.
void PointerScriptPlayer::Tap(const PointerScriptStep& step, int frame) {
    const engine::GameObject* element = engine::FindObjectByPath(step.path);
    if (!element) {
        if (_log)
            *_log << engine::Format("level frame {0}: tap \"{1}\": no active object has that path\n", frame,
                                    step.path);
        return;
    }
    if (_log)
        *_log << engine::Format("level frame {0}: tap \"{1}\"\n", frame, step.path);
    // Presses at the object's local origin, converted to screen coordinates.
    _pointer.PressOnScreen(engine::RectTransform::LocalPointToScreenPoint(element->transform(), {}));
    // The release waits for the next frame, so press and release never fall into the same call of
    // Advance.
    _tapLiftsAt = frame + 1;
}

bool PointerScriptPlayer::IsDue(const PointerScriptStep& step, int frame, bool still) const {
    switch (step.when) {
    case Step::When::AtFrame:
        // Not an exact match: a step whose frame was passed over, or held up by the step before
        // it, still runs.
        return frame >= step.frames;
    case Step::When::AfterFrames:
        // Counts from the frame in which the step before really ran: after frame 10, "+3" is due
        // at 13. Before the first step _lastFrame is negative and the count starts at 0.
        return frame >= std::max(_lastFrame, 0) + step.frames;
    case Step::When::WhenStill:
        // Stillness alone is not enough after a step: SettleFrames must have passed as well. A
        // script that begins with "still" has no such wait.
        return still && (_lastFrame < 0 || frame >= _lastFrame + SettleFrames);
    }
    return false;
}

void PointerScriptPlayer::Advance(int frame, bool still) {
    // A pending release goes first, so a step due in the same frame starts with the pointer
    // lifted; -1 means that none is pending.
    if (_tapLiftsAt >= 0 && frame >= _tapLiftsAt) {
        _pointer.Release();
        _tapLiftsAt = -1;
    }
    // Several steps can run in one call, for example a press followed by "+0 drag 1 0". The first
    // step that is not due stops the loop, so later ones cannot overtake it.
    while (_next < _steps.size() && IsDue(_steps[_next], frame, still)) {
        const Step& step = _steps[_next++];
        switch (step.action) {
        case Step::Action::Press:
            _pointer.Press(step.world);
            break;
        case Step::Action::Drag:
            _pointer.DragTo(step.world);
            break;
        case Step::Action::Release:
            _pointer.Release();
            break;
        case Step::Action::Tap:
            Tap(step, frame);
            break;
        }
        // Set for each step, even a tap that found no object, so the next relative time counts
        // from here.
        _lastFrame = frame;
    }
}

}  // namespace glimvale
