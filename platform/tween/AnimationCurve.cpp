/*
 * Keeps keys sorted by time and interpolates between the two that surround the asked time.
 * Insertion goes through AddKey, which alone upholds the order and the uniqueness of times;
 * Evaluate relies on both for its search and its division.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>

namespace tween {

// Of keys sharing a time the first listed stays; later ones are dropped silently.
AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    _keys.reserve(keys.size());
    for (const Keyframe& key : keys)
        AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes one key holding valueStart.
    if (timeStart == timeEnd)
        return AnimationCurve{{timeStart, valueStart}};
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (at != _keys.end() && at->time == key.time)
        return -1;
    // Taken before the insertion, which may move the keys.
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length())
        return -1;
    // Copied because the erase destroys it. Erasing first lets a key keep its own time without
    // clashing with itself.
    Keyframe previous = _keys[index];
    _keys.erase(_keys.begin() + index);
    const int moved = AddKey(key);
    // Moving onto another key's time keeps the curve as it was.
    if (moved < 0)
        AddKey(previous);
    return moved;
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty())
        return 0.0f;
    if (time <= _keys.front().time)
        return _keys.front().value;
    if (time >= _keys.back().time)
        return _keys.back().value;
    // The returns above leave a time strictly inside the curve, so next has a key before it and is
    // not the end.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time; span converts them to slopes per unit of s.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * a.outTangent +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

}  // namespace tween
