#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class Image;

// What an interactive element shares: whether it may be used, and how it looks in each of its
// states (normal, highlighted under the pointer, pressed, disabled). It may be used when
// `interactable` is set and no CanvasGroup above it says otherwise.
//
// A look is a colour tint of the target picture (its colour when the look was first applied,
// times the state's colour) or a swap of its sprite; a colour or sprite set on the picture by
// other code is taken as the new base at the next change of state.
class Selectable : public MonoBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class Transition : std::uint8_t { None, ColorTint, SpriteSwap };
    enum class State : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

    struct ColorBlock {
        Color normal = Color::white();
        Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };
    struct SpriteState {
        std::string highlighted;
        std::string pressed;
        std::string disabled;
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState sprites;
    // The picture that shows the looks; by default the Image on the same object.
    Ref<Image> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;
    State currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // What it is and holds, for the interface's printout: "pressable" unless a kind says more.
    virtual void DescribeState(std::ostream& out) const;

    // The pointer is over it, and a press that began on it is down.
    bool isPointerInside() const { return _inside; }
    bool isPointerDown() const { return _down; }

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    void RemapReferences(const ObjectRemap& remap) override;
    // Shows the present state's look.
    void ApplyLook();

private:
    bool _interactable = true;
    bool _inside = false;
    bool _down = false;
    // The target's own colour and sprite, under the looks.
    bool _baseKnown = false;
    Color _baseColor = Color::white();
    std::string _baseSprite;
    Color _shownColor = Color::white();
    std::string _shownSprite;
};

// A pressable element: a click (the press released over it) runs its listeners, while it is
// interactable. Listeners may remove themselves or others during the call.
class Button final : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    Button() = default;
    // A copy has the original's looks, none of its listeners.
    Button(const Button& other) : Selectable(other) {}

    void OnPointerClick(const PointerEventData& eventData) override;
    void DescribeState(std::ostream& out) const override;
    // Clicks it as a press would, when it is interactable.
    void Press();
};

// An on/off element: a click flips it and tells its listeners the new value. Its `graphic`
// (the checkmark, say) is shown exactly when it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Signal<bool> onValueChanged;
    Ref<GameObject> graphic;

    Toggle() = default;
    Toggle(const Toggle& other) : Selectable(other), graphic(other.graphic), _isOn(other._isOn) {}

    bool isOn() const { return _isOn; }
    // Tells the listeners when the value changes.
    void SetIsOn(bool value);
    // Changes the value and its look, telling no one.
    void SetIsOnWithoutNotify(bool value);

    void Start() override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void DescribeState(std::ostream& out) const override;

protected:
    void RemapReferences(const ObjectRemap& remap) override;

private:
    void ShowGraphic();
    bool _isOn = false;
};

}  // namespace engine
