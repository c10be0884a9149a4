#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace engine {
class Image;
class InputField;
class Toggle;
}  // namespace engine

namespace glimvale {

class Configurations;
class DynamicGenerationManager;

// A number in a field with plus and minus buttons. A constrained tally refuses a value outside
// [minValue, maxValue]: the field flickers red three times and shows the old value again.
// Otherwise the value is kept, shown, and OnValueChanged(type, value) raised. Ending an edit
// of the field sets the whole number typed; any other text is ignored.
class AdminPanelToolTally : public engine::MonoBehaviour {
public:
    static constexpr engine::Color WarningColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float WarningFlickerStepInSeconds = 0.2f;

    Constants::TallyType type = Constants::TallyType::BombRadius;
    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Image> inputFieldImage;
    bool isConstrained = false;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    engine::Signal<Constants::TallyType, float> OnValueChanged;

    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    virtual float TallyValue() const { return _tallyValue; }
    virtual void SetTallyValue(float value);
    // Bound to the plus and minus buttons.
    void Increase() { SetTallyValue(TallyValue() + 1.0f); }
    void Decrease() { SetTallyValue(TallyValue() - 1.0f); }
    // Bound to the field's end of edit.
    void OnInputEndEdit(const std::string& text);

protected:
    void ShowValue(float value);
    engine::Color DefaultInputFieldColor() const { return _defaultInputFieldColor; }

private:
    engine::Routine WarningFlickerRoutine();

    float _tallyValue = 0.0f;
    engine::Color _defaultInputFieldColor = engine::Color::white();
    engine::Coroutine _warningFlicker;
};

// A tally that a toggle switches off: then it reads TallyDisabled, refuses values and greys
// its field and buttons; switching raises no change.
class AdminPanelDynamicGenerationTally final : public AdminPanelToolTally {
public:
    static constexpr float TallyDisabled = -1.0f;
    static constexpr engine::Color DisabledColor{0.5f, 0.5f, 0.5f, 1.0f};

    engine::Ref<engine::Toggle> toggle;
    engine::Color defaultButtonColor = engine::Color::white();
    std::vector<engine::Ref<engine::Image>> buttonsImages;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    float TallyValue() const override { return _isTallyEnabled ? AdminPanelToolTally::TallyValue() : TallyDisabled; }
    void SetTallyValue(float value) override;
    // Bound to the toggle.
    void SetTallyEnabled(bool enabled);
    bool IsTallyEnabled() const { return _isTallyEnabled; }

private:
    bool _isTallyEnabled = true;
};

// The tool settings (blast radii, the link lengths that make tools), live in the running
// configuration only: each tally shows its setting, then writes it back on every change and
// raises ToolCountsChanged.
class AdminPanelToolConfig final : public di::Injectable<AdminPanelToolConfig> {
public:
    std::vector<engine::Ref<AdminPanelToolTally>> toolTallies;

    void InstallDependencies(Configurations& configurations);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // -1 for a kind that is no tool setting.
    float GetSetting(Constants::TallyType type) const;
    // Counts take the value's whole part. A kind that is no tool setting is refused
    // (std::out_of_range naming "type").
    void SetSetting(Constants::TallyType type, float value);

private:
    Configurations* _configurations = nullptr;
};

// The two dynamic-generation switches with their values: a tally switched off (-1) turns its
// feature off, any other value turns it on with that value.
class AdminPanelDynamicGeneration final : public di::Injectable<AdminPanelDynamicGeneration> {
public:
    std::vector<engine::Ref<AdminPanelDynamicGenerationTally>> dynamicGenerationTallies;

    void InstallDependencies(Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Kinds other than the two dynamic-generation ones are refused (std::out_of_range naming
    // "tallyType" or "type").
    bool IsEnabled(Constants::TallyType tallyType) const;
    float GetValue(Constants::TallyType tallyType) const;
    void SetSetting(Constants::TallyType type, float value);

private:
    Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
};

}  // namespace glimvale
