#pragma once

#include <string>

namespace engine {

// A sound asset: its name (the backend's key into the sound table) and length.
// Its audio data can be loaded ahead of playing and released again; playing a
// clip whose data is not loaded loads it first, as the engine does.
class AudioClip {
public:
    // A negative or non-finite length is taken as 0: such a clip ends at once.
    AudioClip(std::string name, float lengthSeconds);

    const std::string& name() const { return _name; }
    float length() const { return _lengthSeconds; }

    bool isLoaded() const { return _loaded; }
    void LoadAudioData() { _loaded = true; }
    void UnloadAudioData() { _loaded = false; }

private:
    std::string _name;
    float _lengthSeconds;
    bool _loaded = false;
};

}  // namespace engine
