#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class LocalizedString;

// A value for one named placeholder of an entry.
using StringArgument = std::variant<std::int64_t, double, bool, std::string>;

// Gives the values of an entry's named placeholders when it is formatted.
class IStringArguments {
public:
    virtual ~IStringArguments() = default;
    // False for a name it does not know.
    virtual bool Argument(std::string_view name, StringArgument& value) const = 0;
};

// One named value, for a text that shows a single number or name. The name is a literal.
class SingleArgument final : public IStringArguments {
public:
    explicit constexpr SingleArgument(std::string_view name) : _name(name) {}
    StringArgument value;
    bool Argument(std::string_view name, StringArgument& out) const override {
        if (name != _name)
            return false;
        out = value;
        return true;
    }

private:
    std::string_view _name;
};

// The game's string tables: one JSON object of key to text per table and language, in
// <assets>/Strings/<language>/<table>.json, read on first use. An entry is an ICU message:
// "{MoveCount}" puts a value in, "{Gold, number}" groups its digits as the language does and
// "{Lives, plural, one {# life} other {# lives}}" picks the language's plural form. A key the
// current language lacks comes from the fallback language; one neither has shows the key
// itself and is warned about once. Changing the language formats every bound text again.
// Main thread only.
class Localization {
public:
    static constexpr std::string_view FallbackLanguage = "en";

    // The game's tables, under the assets folder.
    static Localization& Shared();

    explicit Localization(std::filesystem::path folder);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    const std::string& language() const { return _language; }
    void SetLanguage(std::string_view language);

    // The start-up: true once the fallback language's folder has been found.
    bool IsInitialized() const { return _initialized; }
    void Initialize();

    // The entry as written, after the fallback; the key itself when no language has it.
    const std::string& Entry(std::string_view table, std::string_view key);
    // The entry formatted with `arguments`; without them it is shown as written. A value the
    // arguments lack, or an entry that is not a valid message, shows the entry as written and
    // is warned about once. What it returns stays as it is until the next call.
    const std::string& Format(std::string_view table, std::string_view key,
                              const IStringArguments* arguments = nullptr);

    // Bound texts are formatted again on a change of language.
    void Bind(LocalizedString& binding);
    void Unbind(LocalizedString& binding);

private:
    struct Message;
    using Table = std::unordered_map<std::string, std::string>;
    const Table* TableOf(const std::string& language, std::string_view table);
    const std::string* Find(const std::string& language, std::string_view table, std::string_view key);
    void WarnOnce(std::string_view table, std::string_view key, std::string_view why);

    std::filesystem::path _folder;
    std::string _language{FallbackLanguage};
    bool _initialized = false;
    std::map<std::string, std::map<std::string, Table, std::less<>>, std::less<>> _tables;  // language, table
    std::map<std::string, std::unique_ptr<Message>, std::less<>> _messages;  // by language, table and key
    std::set<std::string, std::less<>> _warned;
    std::vector<LocalizedString*> _bindings;
    std::string _scratch;
    std::string _formatted;
    std::string _shownKey;
};

// An entry of a table by key, for code that sets texts itself: the current language's, else
// the fallback's, formatted without arguments.
struct LocalizationUtility {
    static std::string GetLocalizedString(std::string_view table, std::string_view key);
};

}  // namespace engine
