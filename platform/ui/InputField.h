#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Text;

// A line of text the player types. A press selects it and puts the caret at the end; while it
// is selected it reads the frame's typed characters (Input::inputString) at the caret, up to
// `characterLimit` characters (0: no limit; a character is a code point), Backspace deletes
// the character before the caret, the arrows move the caret, and Return submits: the submit
// listeners hear the text and the field lets go of the keyboard. The value listeners hear each
// change. Its `textComponent` shows the text, without markup (typed '<' stays a '<'), with a
// caret '|' while it is selected; its `placeholder` shows while the text is empty.
class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    Ref<Text> textComponent;
    Ref<GameObject> placeholder;
    int characterLimit = 0;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onSubmit;

    InputField() = default;
    InputField(const InputField& other);

    const std::string& text() const { return _text; }
    // Cut to the character limit; listeners hear a change.
    void SetText(std::string text);
    // In bytes of the text, always at a character's start.
    std::size_t caretPosition() const { return _caret; }
    bool isFocused() const { return _focused; }

    void Start() override;
    void DescribeState(std::ostream& out) const override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;

protected:
    void RemapReferences(const ObjectRemap& remap) override;

private:
    // Inserts what fits of `typed` at the caret; returns whether anything changed.
    bool Insert(std::string_view typed);
    void Show();

    std::string _text;
    std::string _shown;
    std::size_t _caret = 0;
    bool _focused = false;
};

}  // namespace engine
