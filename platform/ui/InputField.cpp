/*
 * Keeps a line of UTF-8 text and a byte caret in step while the player types, and mirrors both
 * into a text component. Being selected or deselected turns the focus on or off. While focused, an
 * update applies the frame's typed characters, then Backspace, the arrows and Return, in that
 * order. Show builds the display from the text, the caret and the focus, so it has to run after a
 * change to any of them.
 */
#include "platform/ui/InputField.h"

#include <ostream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/text/Text.h"
#include "platform/ui/EventSystem.h"

namespace engine {

namespace {

// In UTF-8 the bytes after a character's first one have 10 as their top two bits.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Counts first bytes only, so the two bytes of "é" (C3 A9) make one character.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text)
        count += !Continues(byte);
    return count;
}

// The end of the character that starts at `at`.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    ++at;
    while (at < text.size() && Continues(text[at]))
        ++at;
    return at;
}

std::size_t PreviousCharacter(std::string_view text, std::size_t at) {
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && Continues(text[at]))
        --at;
    return at;
}

}  // namespace

// The focus and the two signals are left out, so a copy starts unfocused and without the listeners
// of the source.
InputField::InputField(const InputField& other)
    : Selectable(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      characterLimit(other.characterLimit),
      _text(other._text),
      _caret(other._caret) {}

void InputField::RemapReferences(const ObjectRemap& remap) {
    Selectable::RemapReferences(remap);
    remap.Remap(textComponent);
    remap.Remap(placeholder);
}

void InputField::Start() {
    if (Text* shown = textComponent.Get())
        shown->SetRichText(false);
    Show();
}

void InputField::SetText(std::string text) {
    if (characterLimit > 0 && CharacterCount(text) > static_cast<std::size_t>(characterLimit)) {
        std::size_t end = 0;
        for (int kept = 0; kept < characterLimit; ++kept)
            end = NextCharacter(text, end);
        text.resize(end);
    }
    // Compared after the cut: text that differs only past the limit is no change, so the caret
    // stays and nobody is told.
    if (text == _text)
        return;
    _text = std::move(text);
    _caret = _text.size();
    Show();
    onValueChanged.Raise(_text);
}

void InputField::OnPointerClick(const PointerEventData&) {}

void InputField::DescribeState(std::ostream& out) const {
    out << "field \"" << _text << '"' << (_focused ? " typing" : "");
}

void InputField::OnSelect() {
    // A field that can't be used hands the selection back instead of taking the keyboard.
    if (!IsInteractable()) {
        if (EventSystem* events = EventSystem::Current())
            events->SetSelectedGameObject(nullptr);
        return;
    }
    _focused = true;
    _caret = _text.size();
    Show();
}

void InputField::OnDeselect() {
    _focused = false;
    Show();
}

bool InputField::Insert(std::string_view typed) {
    bool changed = false;
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t end = NextCharacter(typed, at);
        const std::string_view character = typed.substr(at, end - at);
        at = end;
        if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20)
            continue;  // control characters are keys, not text
        // Checked before each character: with a limit of 3, typing "cd" after "ab" gives "abc" and
        // drops the "d".
        if (characterLimit > 0 && CharacterCount(_text) >= static_cast<std::size_t>(characterLimit))
            break;
        _text.insert(_caret, character);
        _caret += character.size();
        changed = true;
    }
    return changed;
}

void InputField::OnUpdateSelected() {
    if (!_focused)
        return;
    bool changed = Insert(Input::inputString());
    bool moved = false;
    if (Input::GetKeyDown(KeyCode::Backspace) && _caret > 0) {
        const std::size_t start = PreviousCharacter(_text, _caret);
        _text.erase(start, _caret - start);
        _caret = start;
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow) && _caret > 0) {
        _caret = PreviousCharacter(_text, _caret);
        moved = true;
    }
    if (Input::GetKeyDown(KeyCode::RightArrow) && _caret < _text.size()) {
        _caret = NextCharacter(_text, _caret);
        moved = true;
    }
    if (changed || moved)
        Show();
    if (changed)
        onValueChanged.Raise(_text);
    if (Input::GetKeyDown(KeyCode::Return)) {
        // The selection is let go before the submit listeners run, so a listener can select
        // another object without this undoing it. When the event system has something else
        // selected, the field only drops its own focus.
        if (EventSystem* events = EventSystem::Current(); events && events->currentSelectedGameObject() == &gameObject())
            events->SetSelectedGameObject(nullptr);
        else
            OnDeselect();
        onSubmit.Raise(_text);
    }
}

void InputField::Show() {
    // The hint also hides while the field is focused, even if the text is still empty.
    if (GameObject* hint = placeholder.Get())
        hint->SetActive(_text.empty() && !_focused);
    Text* shown = textComponent.Get();
    if (!shown)
        return;
    if (_focused) {
        // "Ann" with the caret at 1 shows as "A|nn"; the bar goes into the display string, not
        // into the text.
        _shown.assign(_text, 0, _caret);
        _shown += '|';
        _shown.append(_text, _caret);
    } else {
        _shown.assign(_text);
    }
    if (shown->text() != _shown)
        shown->SetText(_shown);
}

}  // namespace engine
