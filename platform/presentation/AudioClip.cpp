/*
 * Fills in a clip's name and length; infinity needs the isfinite check because it exceeds 0.
 */
#include "platform/presentation/AudioClip.h"

#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : _name(std::move(name)),
      _lengthSeconds(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f) {}

}  // namespace engine
