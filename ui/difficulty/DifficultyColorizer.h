#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventArgs.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "ui/difficulty/DifficultyAssets.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace skeleton {
class SkeletonComponent;
}

namespace glimvale {

class CurveText;

// One aspect of an interface object that follows the difficulty in force. It applies the
// aspect when it starts, when a level starts and whenever DifficultyColorizeManager asks
// every colorizer to refresh.
class DifficultyColorizer : public engine::MonoBehaviour {
public:
    void Start() override;
    void OnDestroy() override;

    virtual void UpdateAssets() = 0;

protected:
    DifficultyColorizer() = default;
    // A copy listens on its own once it starts.
    DifficultyColorizer(const DifficultyColorizer&) : engine::MonoBehaviour() {}

private:
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void Unsubscribe();

    std::optional<engine::Signal<>::Token> _refresh;
};

// The entry of the difficulty's look among the normal, hard and super-hard ones; none for a
// difficulty without a look.
template <class T>
std::optional<T> PickBySkin(Constants::LevelDifficulty difficulty, T normal, T hard, T superHard) {
    const auto skin = SkinOf(difficulty);
    if (!skin)
        return std::nullopt;
    switch (*skin) {
    case DifficultySkin::Normal: return normal;
    case DifficultySkin::Hard: return hard;
    case DifficultySkin::SuperHard: return superHard;
    }
    return std::nullopt;
}

// The text's face colour becomes the set's colour.
class ColorDifficultyColorizer final : public DifficultyColorizer {
public:
    engine::Ref<engine::Text> textMesh;
    void UpdateAssets() override;
};

// The image's sprite becomes the set's picture of the type; none when the set lacks it.
class ImageDifficultyColorizer final : public DifficultyColorizer {
public:
    Constants::UIImageType uiImageType{};
    engine::Ref<engine::Image> image;
    void UpdateAssets() override;
};

// The text's outline and shadow become the set's material of the type; a curved text on it is
// bent again, so the new look keeps its curve.
class TextMaterialDifficultyColorizer final : public DifficultyColorizer {
public:
    Constants::UIMaterialType uiMaterialType{};
    engine::Ref<engine::Text> textMesh;
    engine::Ref<CurveText> curveTmp;
    void UpdateAssets() override;
};

// Every listed skeleton wears the skin at the look's index in its data, also as the skin it
// starts with. A difficulty without a look, or an index past the data's skins, is refused
// with std::out_of_range.
class SkeletonSkinDifficultyColorizer final : public DifficultyColorizer {
public:
    std::vector<engine::Ref<skeleton::SkeletonComponent>> skeletonAnimations;
    int normalSkinIndex = 0;
    int hardSkinIndex = 0;
    int superHardSkinIndex = 0;
    void UpdateAssets() override;
};

// The target is shown exactly when the look's flag is set; hidden for a difficulty without one.
class ToggleDifficultyColorizer final : public DifficultyColorizer {
public:
    engine::Ref<engine::GameObject> target;
    bool toggleOnNormal = false;
    bool toggleOnHard = false;
    bool toggleOnSuperHard = false;
    void UpdateAssets() override;
};

// The target sits at its own position, moved by deltaPosition when the look's flag is set. Its
// own position is the one it had at the first update.
class PositionDifficultyColorizer final : public DifficultyColorizer {
public:
    engine::Ref<engine::Transform> targetTransform;
    engine::Vector3 deltaPosition;
    bool toggleOnNormal = false;
    bool toggleOnHard = false;
    bool toggleOnSuperHard = false;
    void UpdateAssets() override;

private:
    std::optional<engine::Vector3> _defaultPosition;
};

}  // namespace glimvale
