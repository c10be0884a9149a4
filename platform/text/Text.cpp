/*
 * Keeps a text's settings and raises its revision on layout changes, so the layout itself waits
 * until someone reads it. Changes to the words, colour or markup mode parse again at once, because
 * they alter the style runs; the other layout settings only leave the layout stale. textInfo()
 * then lays out once, however many changes came before.
 */
#include "platform/text/Text.h"

#include <algorithm>

namespace engine {

void Text::SetText(std::string_view text) {
    // Setting the same text again keeps the revision, so the layout and any vertices moved by
    // effects survive.
    if (text == _text)
        return;
    _text.assign(text);
    Parse();
}

void Text::SetFontSize(float size) {
    _settings.fontSize = std::max(size, 1.0f);
    Changed();
}

void Text::SetColor(Color color) {
    _color = color;
    Parse();
}

void Text::SetAlignment(TextAlignment alignment) {
    _settings.alignment = alignment;
    Changed();
}

void Text::SetVerticalAlignment(VerticalAlignment alignment) {
    _settings.verticalAlignment = alignment;
    Changed();
}

void Text::SetBox(Vector2 box) {
    _settings.box = {std::max(box.x, 0.0f), std::max(box.y, 0.0f)};
    Changed();
}

void Text::SetWrapping(bool wrap) {
    _settings.wrap = wrap;
    Changed();
}

void Text::SetAutoSize(bool autoSize, float minSize, float maxSize) {
    _settings.autoSize = autoSize;
    _settings.minSize = std::max(minSize, 1.0f);
    _settings.maxSize = std::max(maxSize, 1.0f);
    Changed();
}

void Text::SetRichText(bool richText) {
    _richText = richText;
    Parse();
}

// Neither width nor colour enters the layout, so the revision stays as it is.
void Text::SetOutline(float width, Color color) {
    _outlineWidth = std::max(width, 0.0f);
    _outlineColor = color;
}

void Text::SetShadow(Vector2 offset, Color color) {
    _shadowOffset = offset;
    _shadowColor = color;
}

void Text::Parse() {
    _parser.Parse(_text, _color, _richText, _shown, _runs);
    Changed();
}

const TextInfo& Text::textInfo() const {
    if (_laidOut != _revision)
        ForceMeshUpdate();
    return _info;
}

void Text::ForceMeshUpdate() const {
    _layouter.Layout(Fonts::Shared(), _shown, _runs, _settings, _info);
    _laidOut = _revision;
}

}  // namespace engine
