/*
 * Keeps a skeleton and its animation state on the same data and drives both once per frame.
 * Setting data forces a full set-up, while Awake runs one only if none has happened yet, so data
 * set before Awake is not set up twice. Each Update advances the state before the state poses the
 * skeleton.
 */
#include "platform/skeleton/SkeletonComponent.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"

namespace skeleton {

SkeletonComponent::SkeletonComponent() {
    _state.Reserve(ReservedTracks, ReservedEntries);
}

// The initialised flag is not copied and stays false, so the copy's Awake builds its own skeleton
// from the shared data.
SkeletonComponent::SkeletonComponent(const SkeletonComponent& other)
    : MonoBehaviour(other),
      Sortable(other),
      _data(other._data),
      _initialSkinName(other._initialSkinName),
      _timeScale(other._timeScale) {
    _state.Reserve(ReservedTracks, ReservedEntries);
}

void SkeletonComponent::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    _data = std::move(data);
    Initialize(true);
}

void SkeletonComponent::SetTimeScale(float scale) {
    // Infinity would pass the second test alone, hence the finite check; NaN fails both.
    _timeScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

void SkeletonComponent::Initialize(bool overwrite) {
    if (_initialized && !overwrite)
        return;
    _initialized = true;
    if (_state.skeletonData() == _data)
        _state.ClearTracks();
    else
        _state.SetSkeletonData(_data);
    // A pooled item is re-initialised at every use: the same data keeps the skeleton's room.
    if (_skeleton.data() == _data) {
        _skeleton.SetToSetupPose();
        _skeleton.SetSkin({});
    } else {
        _skeleton = Skeleton(_data);
        _skeleton.ReserveTracks(ReservedTracks);
    }
    if (_initialSkinName.empty())
        return;
    if (_data && _data->HasSkin(_initialSkinName))
        _skeleton.SetSkin(_initialSkinName);
    else
        engine::Debug::LogError(engine::Format("Skeleton {0} has no skin {1}; it wears none",
                                               name(), _initialSkinName));
}

void SkeletonComponent::Awake() {
    Initialize(false);
}

void SkeletonComponent::Update() {
    _state.Update(engine::Time::deltaTime() * _timeScale);
    _state.Apply(_skeleton);
}

}  // namespace skeleton
