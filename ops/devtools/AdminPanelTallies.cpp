/*
 * Links number fields on the developer panels to the running configuration. A tally checks a
 * value, stores and shows it, then raises OnValueChanged; the panel that owns the tally hears the
 * signal and writes the setting. Each panel's Start fills a tally before subscribing to it, so
 * showing the current setting does not write it back. InstallDependencies has to come before
 * Start, because the settings are reached through the pointers it stores.
 */
#include "ops/devtools/AdminPanelTallies.h"

#include <stdexcept>

#include "board/DynamicGenerationManager.h"
#include "core/events/EventManager.h"
#include "ops/devtools/DevelopmentOnly.h"
#include "platform/engine/Coroutine.h"
#include "platform/presentation/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "progress/config/Configurations.h"

namespace glimvale {

using Constants::TallyType;

// --- a tally ----------------------------------------------------------------------------

void AdminPanelToolTally::Start() {
    // Taken before this tally's flicker or greying is expected to change the picture, as both
    // return to this colour later. Without an image it stays white.
    if (const engine::Image* image = inputFieldImage.Get())
        _defaultInputFieldColor = image->color();
    if (engine::InputField* field = inputField.Get())
        field->onSubmit.Subscribe(devtools::WhileAlive(
            *this, [](AdminPanelToolTally& tally, const std::string& text) { tally.OnInputEndEdit(text); }));
}

void AdminPanelToolTally::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(inputField);
    remap.Remap(inputFieldImage);
}

void AdminPanelToolTally::SetTallyValue(float value) {
    // Both bounds are allowed: with a range of 1 to 5, 5 is accepted and 6 is refused. A refusal
    // leaves _tallyValue alone and raises no signal, so the configuration keeps its old setting
    // too.
    if (isConstrained && (value < minValue || value > maxValue)) {
        // A second refusal during a flicker restarts it; two routines running at once would colour
        // the same image out of step.
        if (_warningFlicker)
            StopCoroutine(_warningFlicker);
        _warningFlicker = StartCoroutine(WarningFlickerRoutine());
        // Overwrites the refused number that may still stand in the field after typing.
        ShowValue(_tallyValue);
        return;
    }
    // Stored before the signal is raised, so a subscriber that reads TallyValue sees the new
    // number.
    _tallyValue = value;
    ShowValue(value);
    OnValueChanged.Raise(type, value);
}

void AdminPanelToolTally::OnInputEndEdit(const std::string& text) {
    if (const std::optional<int> value = devtools::ParseWholeNumber(text))
        SetTallyValue(static_cast<float>(*value));
}

void AdminPanelToolTally::ShowValue(float value) {
    if (engine::InputField* field = inputField.Get())
        field->SetText(devtools::DecimalText(value));
}

// Three red flashes of 0.2 seconds with two gaps of 0.2 seconds, about one second in all. The last
// flash restores the default colour and ends without a further wait.
engine::Routine AdminPanelToolTally::WarningFlickerRoutine() {
    engine::Image* image = inputFieldImage.Get();
    if (!image)
        co_return;
    for (int flash = 0; flash < 3; ++flash) {
        image->SetColor(WarningColor);
        co_await engine::WaitForSeconds{WarningFlickerStepInSeconds};
        image->SetColor(_defaultInputFieldColor);
        if (flash < 2)
            co_await engine::WaitForSeconds{WarningFlickerStepInSeconds};
    }
}

// --- a tally with a switch --------------------------------------------------------------

void AdminPanelDynamicGenerationTally::RemapReferences(const engine::ObjectRemap& remap) {
    // The base class maps the field and its image; without this call those two references would be
    // left as they were.
    AdminPanelToolTally::RemapReferences(remap);
    remap.Remap(toggle);
    for (auto& image : buttonsImages)
        remap.Remap(image);
}

void AdminPanelDynamicGenerationTally::SetTallyValue(float value) {
    // Also stops the plus and minus buttons while the tally is off: TallyValue then reads -1, so
    // Increase would otherwise store and announce 0.
    if (_isTallyEnabled)
        AdminPanelToolTally::SetTallyValue(value);
}

// Changes the state and the colours but not the stored number. A tally holding 3 reads -1 while
// off and 3 again once switched back on.
void AdminPanelDynamicGenerationTally::SetTallyEnabled(bool enabled) {
    _isTallyEnabled = enabled;
    if (engine::Image* image = inputFieldImage.Get())
        image->SetColor(enabled ? DefaultInputFieldColor() : DisabledColor);
    for (auto& button : buttonsImages)
        if (engine::Image* image = button.Get())
            image->SetColor(enabled ? defaultButtonColor : DisabledColor);
    // The toggle itself calls this method, so its state is set without notifying, which would call
    // back in here.
    if (engine::Toggle* control = toggle.Get())
        control->SetIsOnWithoutNotify(enabled);
}

// --- the tool settings ------------------------------------------------------------------

void AdminPanelToolConfig::InstallDependencies(Configurations& configurations) {
    _configurations = &configurations;
}

void AdminPanelToolConfig::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto& tally : toolTallies)
        remap.Remap(tally);
}

void AdminPanelToolConfig::Start() {
    for (auto& handle : toolTallies) {
        AdminPanelToolTally* tally = handle.Get();
        if (!tally)
            continue;
        // Passes through the tally's own range check: a setting outside a constrained range is
        // refused, and the tally keeps its previous number while the configuration stays
        // unchanged. The same holds for the -1 that GetSetting gives for an unknown kind.
        tally->SetTallyValue(GetSetting(tally->type));
        // Subscribed only now, as SetSetting would otherwise run for the value just read, raising
        // ToolCountsChanged and throwing for a kind it does not know.
        tally->OnValueChanged.Subscribe(devtools::WhileAlive(
            *this, [](AdminPanelToolConfig& panel, TallyType type, float value) { panel.SetSetting(type, value); }));
    }
}

float AdminPanelToolConfig::GetSetting(TallyType type) const {
    switch (type) {
        case TallyType::BombRadius: return _configurations->BombRadius();
        case TallyType::SuperBombRadius: return _configurations->SuperBombRadius();
        case TallyType::BombInput: return static_cast<float>(_configurations->BombCount());
        case TallyType::RocketInput: return static_cast<float>(_configurations->RocketCount());
        case TallyType::SpinnerInput: return static_cast<float>(_configurations->SpinnerCount());
        default: return -1.0f;
    }
}

// The cast to int drops the fraction, so a count of 4.7 is stored as 4, while radii keep theirs.
void AdminPanelToolConfig::SetSetting(TallyType type, float value) {
    switch (type) {
        case TallyType::BombRadius: _configurations->SetBombRadius(value); break;
        case TallyType::SuperBombRadius: _configurations->SetSuperBombRadius(value); break;
        case TallyType::BombInput: _configurations->SetBombCount(static_cast<int>(value)); break;
        case TallyType::RocketInput: _configurations->SetRocketCount(static_cast<int>(value)); break;
        case TallyType::SpinnerInput: _configurations->SetSpinnerCount(static_cast<int>(value)); break;
        // Leaves before the event below, so a refused kind changes nothing and announces nothing.
        default: throw std::out_of_range("type");
    }
    // Raised for the radii as well as the counts, after the new value is in place.
    EventManager::ToolCountsChanged();
}

// --- the dynamic-generation settings ----------------------------------------------------

void AdminPanelDynamicGeneration::InstallDependencies(Configurations& configurations,
                                                      DynamicGenerationManager& dynamicGenerationManager) {
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
}

void AdminPanelDynamicGeneration::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto& tally : dynamicGenerationTallies)
        remap.Remap(tally);
}

void AdminPanelDynamicGeneration::Start() {
    for (auto& handle : dynamicGenerationTallies) {
        AdminPanelDynamicGenerationTally* tally = handle.Get();
        if (!tally)
            continue;
        // Throws for a kind that is not a dynamic-generation one, which ends Start before the
        // remaining tallies are filled.
        const bool enabled = IsEnabled(tally->type);
        // A tally that is off drops every value, so it is switched on to take its number and then
        // set to its real state. For a feature that is off, the field is given 0 and greyed, and
        // the tally reads -1.
        tally->SetTallyEnabled(true);
        tally->SetTallyValue(enabled ? GetValue(tally->type) : 0.0f);
        tally->SetTallyEnabled(enabled);
        tally->OnValueChanged.Subscribe(devtools::WhileAlive(
            *this, [](AdminPanelDynamicGeneration& panel, TallyType type, float value) { panel.SetSetting(type, value); }));
    }
}

bool AdminPanelDynamicGeneration::IsEnabled(TallyType tallyType) const {
    switch (tallyType) {
        case TallyType::DynamicGeneration: return _configurations->DynamicGeneration();
        case TallyType::EnhancedDynamicGeneration: return _configurations->EnhancedDynamicGeneration();
        default: throw std::out_of_range("tallyType");
    }
}

float AdminPanelDynamicGeneration::GetValue(TallyType tallyType) const {
    switch (tallyType) {
        case TallyType::DynamicGeneration: return _configurations->DynamicGenerationExponent();
        case TallyType::EnhancedDynamicGeneration:
            return static_cast<float>(_dynamicGenerationManager->EnhancedDynamicGenerationReductionPercentage());
        default: throw std::out_of_range("tallyType");
    }
}

void AdminPanelDynamicGeneration::SetSetting(TallyType type, float value) {
    // Exact comparison is enough because -1 is a marker that a float holds exactly. Zero counts as
    // on: 0 enables the feature with the value 0, and -1 disables it.
    const bool on = value != AdminPanelDynamicGenerationTally::TallyDisabled;
    switch (type) {
        case TallyType::DynamicGeneration:
            _configurations->SetDynamicGeneration(on);
            // The marker is never stored as a value, so switching off keeps the last exponent in
            // the configuration.
            if (on)
                _configurations->SetDynamicGenerationExponent(value);
            break;
        case TallyType::EnhancedDynamicGeneration:
            _configurations->SetEnhancedDynamicGeneration(on);
            // The percentage is likewise kept when the feature goes off; when on, its fraction is
            // dropped, so 12.9 becomes 12.
            if (on)
                _configurations->SetEnhancedDynamicGenerationReductionPercentage(static_cast<int>(value));
            break;
        default: throw std::out_of_range("type");
    }
}

}  // namespace glimvale
