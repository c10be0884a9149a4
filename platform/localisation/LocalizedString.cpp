/*
 * Links a table entry to the Text found in Awake: enabling binds it to the shared Localization and
 * formats at once, and disabling or destroying unbinds it.
 */
#include "platform/localisation/LocalizedString.h"

#include "platform/engine/GameObject.h"
#include "platform/localisation/Localization.h"
#include "platform/text/Text.h"

namespace engine {

// _text and _bound keep their defaults, so the copy finds its own Text in Awake and binds itself
// when enabled.
LocalizedString::LocalizedString(const LocalizedString& other)
    : MonoBehaviour(other), _table(other._table), _key(other._key) {}

void LocalizedString::SetEntry(std::string_view table, std::string_view key) {
    _table.assign(table);
    _key.assign(key);
    if (isActiveAndEnabled())
        RefreshString();
}

void LocalizedString::Awake() {
    _text = GetComponent<Text>();
}

void LocalizedString::OnEnable() {
    if (!_bound)
        Localization::Shared().Bind(*this);
    _bound = true;
    RefreshString();
}

void LocalizedString::OnDisable() {
    if (_bound)
        Localization::Shared().Unbind(*this);
    _bound = false;
}

void LocalizedString::OnDestroy() {
    OnDisable();
}

void LocalizedString::RefreshString() {
    Text* text = _text.Get();
    // Before Awake, or without a key, there is nothing to show.
    if (!text || _key.empty())
        return;
    text->SetText(Localization::Shared().Format(_table, _key, _arguments));
}

}  // namespace engine
