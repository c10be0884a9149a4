#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/text/RichText.h"
#include "platform/text/TextLayout.h"

namespace engine {

// A text on a canvas, anchored at its object's position: its alignments say where that point
// (or the box centred on it) sits against the lines. Outside any canvas it stands in the
// world instead, its size in hundredths of a world unit, drawn just above the sprite of the
// object it hangs from. With rich text on, markup (see RichTextParser) styles its stretches;
// a text marked plain (rich text off; player names always are) shows markup as written.
// The markup is parsed when set, never when drawn. The text is laid out on first need after
// a change (textInfo()), once, through the shared Fonts; effects may then move and tint its
// vertices and call UpdateVertexData().
class Text : public Behaviour {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string_view text);

    float fontSize() const { return _settings.fontSize; }
    // In canvas units; a size below 1 is taken as 1.
    void SetFontSize(float size);

    const Color& color() const { return _color; }
    void SetColor(Color color);

    TextAlignment alignment() const { return _settings.alignment; }
    void SetAlignment(TextAlignment alignment);
    VerticalAlignment verticalAlignment() const { return _settings.verticalAlignment; }
    void SetVerticalAlignment(VerticalAlignment alignment);

    // The box the lines break and fit in, centred on the anchor; 0 on an axis leaves it open.
    const Vector2& box() const { return _settings.box; }
    void SetBox(Vector2 box);
    void SetWrapping(bool wrap);
    // Between the two sizes, the largest at which the text fits its box.
    void SetAutoSize(bool autoSize, float minSize, float maxSize);
    bool autoSize() const { return _settings.autoSize; }

    bool richText() const { return _richText; }
    void SetRichText(bool richText);

    // Drawn around each glyph, in canvas units; 0 for none.
    float outlineWidth() const { return _outlineWidth; }
    const Color& outlineColor() const { return _outlineColor; }
    void SetOutline(float width, Color color);
    // Drawn under the text, offset in canvas units; a colour of alpha 0 for none.
    const Vector2& shadowOffset() const { return _shadowOffset; }
    const Color& shadowColor() const { return _shadowColor; }
    void SetShadow(Vector2 offset, Color color);

    // How many characters are drawn, first to last; -1 for all.
    int maxVisibleCharacters() const { return _maxVisibleCharacters; }
    void SetMaxVisibleCharacters(int count) { _maxVisibleCharacters = count; }

    // The text without its tags, and its style runs in order, covering it whole.
    const std::string& shownText() const { return _shown; }
    std::span<const TextRun> runs() const { return _runs; }
    // Grows by one each time what is shown or how it is laid out changes.
    std::uint64_t revision() const { return _revision; }

    // The laid-out characters, laid out now when something changed since.
    const TextInfo& textInfo() const;
    // Lays the text out again at once, dropping what effects did to its vertices.
    void ForceMeshUpdate() const;
    // For effects: the vertices and colours to change, then UpdateVertexData().
    TextInfo& mutableTextInfo() {
        textInfo();
        return _info;
    }
    void UpdateVertexData() { ++_info.vertexRevision; }
    bool layoutPending() const { return _laidOut != _revision; }

private:
    void Parse();
    void Changed() { ++_revision; }

    std::string _text;
    std::string _shown;
    std::vector<TextRun> _runs;
    RichTextParser _parser;
    // The layout is a cache of what the settings above say: kept, and made, by const readers.
    mutable TextLayouter _layouter;
    mutable TextInfo _info;
    TextSettings _settings;
    Color _color = Color::white();
    Color _outlineColor = Color::black();
    Color _shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 _shadowOffset{0.0f, 0.0f};
    float _outlineWidth = 0.0f;
    int _maxVisibleCharacters = -1;
    bool _richText = true;
    std::uint64_t _revision = 1;
    mutable std::uint64_t _laidOut = 0;
};

}  // namespace engine
