#pragma once

#include <initializer_list>
#include <vector>

namespace tween {

// One key of a curve: its value at a time, and the slopes on either side.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A key-framed curve, evaluated as cubic Hermite segments between its keys. It
// holds its end values before the first key and after the last. As an ease it
// maps the elapsed fraction of a tween to the fraction of the way covered.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    // Adds a key and returns its index; a key at a time already present is refused (-1).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    // Replaces the key at `index` and returns its new index (-1 when out of range).
    int MoveKey(int index, const Keyframe& key);
    void Clear() { _keys.clear(); }

    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> _keys;  // sorted by time, no two at the same time
};

}  // namespace tween
