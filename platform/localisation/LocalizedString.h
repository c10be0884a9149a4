#pragma once

#include <string>
#include <string_view>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {

class IStringArguments;
class Text;

// The link of one table entry, with the source of its named values, to the text on the same
// object: it formats the text when enabled, when RefreshString() is called and when the
// language changes. While disabled it leaves the text alone.
class LocalizedString : public MonoBehaviour {
public:
    LocalizedString() = default;
    // A copy links the same entry; its source of values is set again by whoever owns it.
    LocalizedString(const LocalizedString& other);

    void SetEntry(std::string_view table, std::string_view key);
    const std::string& table() const { return _table; }
    const std::string& key() const { return _key; }
    // The placeholders' values; none formats without arguments. Not owned: the source lives
    // on the same object, or outlives the binding.
    void SetArguments(const IStringArguments* arguments) { _arguments = arguments; }

    void RefreshString();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string _table;
    std::string _key;
    const IStringArguments* _arguments = nullptr;
    Ref<Text> _text;
    bool _bound = false;
};

}  // namespace engine
