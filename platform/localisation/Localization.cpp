/*
 * Turns a table name and key into the text to show. Format asks Entry for the raw text, which
 * searches the current language and then the fallback through Find and TableOf; TableOf reads a
 * JSON file the first time a table is asked for and keeps the result. Text with ICU syntax is
 * parsed into a Message kept per language, table and key, then filled with the caller's values.
 * SetLanguage makes the bound texts fetch their strings again. Returned references point into
 * tables or member buffers that later calls reuse.
 */
#include "platform/localisation/Localization.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Resources.h"
#include "platform/localisation/LocalizedString.h"

namespace engine {

namespace {

constexpr JsonLimits TableLimits{.maxDepth = 2, .maxStringBytes = 4096};
constexpr std::uintmax_t MaxTableBytes = 1u << 20;

// Only a table name of letters, digits, spaces, '-' and '_' becomes a file name: a name from
// data never reaches outside the tables' folder.
bool IsTableName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '-' || c == '_';
    });
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Formattable ToFormattable(const StringArgument& value) {
    // Integers and doubles stay numbers, which plural and number placeholders need to pick a form
    // or group digits; a bool becomes the text true or false.
    return std::visit(
        [](const auto& v) -> icu::Formattable {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                return icu::Formattable(static_cast<int64_t>(v));
            else if constexpr (std::is_same_v<T, double>)
                return icu::Formattable(v);
            else if constexpr (std::is_same_v<T, bool>)
                return icu::Formattable(icu::UnicodeString::fromUTF8(v ? "true" : "false"));
            else
                return icu::Formattable(icu::UnicodeString::fromUTF8(v));
        },
        value);
}

}  // namespace

// An entry parsed once as a message, with the names of its placeholders.
struct Localization::Message {
    // Null when the pattern did not parse; Format then shows the entry as written.
    std::unique_ptr<icu::MessageFormat> format;
    // names, utf8Names and values run in parallel: index i is the same placeholder in all three.
    // ICU takes the UTF-16 name, IStringArguments the UTF-8 one.
    std::vector<icu::UnicodeString> names;
    std::vector<std::string> utf8Names;
    // Kept between formats, so a count shown again and again reuses them.
    std::vector<icu::Formattable> values;
    icu::UnicodeString result;
};

Localization& Localization::Shared() {
    // Both statics are set up on the first call, in this order, so the folder is checked once,
    // before anyone gets the instance.
    static Localization shared(Resources::AssetsRoot() / "Strings");
    static const bool started = (shared.Initialize(), true);
    (void)started;
    return shared;
}

Localization::Localization(std::filesystem::path folder) : _folder(std::move(folder)) {}

Localization::~Localization() = default;

void Localization::Initialize() {
    std::error_code error;
    _initialized = std::filesystem::is_directory(_folder / FallbackLanguage, error);
    if (!_initialized)
        Debug::LogWarning("No string tables at " + (_folder / FallbackLanguage).string() + ": texts show their keys");
    _initialized = true;
}

void Localization::SetLanguage(std::string_view language) {
    if (language == _language)
        return;
    _language.assign(language);
    // A binding may unbind another while it refreshes; walk a copy of the list as it stood.
    const std::vector<LocalizedString*> bound = _bindings;
    // Each pointer is only compared until it is found still bound, so a binding that left during
    // the walk is never dereferenced. One that joins during the walk is not visited here.
    for (LocalizedString* binding : bound)
        if (std::find(_bindings.begin(), _bindings.end(), binding) != _bindings.end())
            binding->RefreshString();
}

// Binding twice keeps a single entry, so a text is refreshed once per change and one Unbind
// removes it.
void Localization::Bind(LocalizedString& binding) {
    if (std::find(_bindings.begin(), _bindings.end(), &binding) == _bindings.end())
        _bindings.push_back(&binding);
}

void Localization::Unbind(LocalizedString& binding) {
    std::erase(_bindings, &binding);
}

// Never returns null: a bad name, a missing file or unreadable JSON gives an empty table. The
// pointer stays good while other tables load, because map nodes do not move.
const Localization::Table* Localization::TableOf(const std::string& language, std::string_view table) {
    auto& byTable = _tables[language];
    if (auto found = byTable.find(table); found != byTable.end())
        return &found->second;
    // The empty table goes in before the checks, so a failed lookup is remembered too and the disk
    // is not tried again for it.
    Table& loaded = byTable[std::string(table)];
    if (!IsTableName(table) || !IsTableName(language))
        return &loaded;
    const std::filesystem::path file = _folder / language / (std::string(table) + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return &loaded;
    try {
        // 1u << 20 is 1,048,576 bytes; a file of exactly that size is still read.
        if (std::filesystem::file_size(file) > MaxTableBytes)
            throw JsonInputError("the table is larger than 1 MiB");
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json document = ParseJson(text.str(), TableLimits);
        if (!document.is_object())
            throw JsonInputError("the table is not an object of key to text");
        // Values that are not strings are skipped, so such a key counts as absent and falls
        // through to the fallback language.
        for (const auto& [key, value] : document.items())
            if (value.is_string())
                loaded.emplace(key, value.get<std::string>());
    } catch (const std::exception& failure) {
        Debug::LogError("String table " + file.string() + " is not read: " + failure.what());
    }
    return &loaded;
}

const std::string* Localization::Find(const std::string& language, std::string_view table, std::string_view key) {
    const Table* entries = TableOf(language, table);
    // The table is searched by std::string, so the view is copied into a reused buffer rather than
    // a new string for each lookup.
    _scratch.assign(key);
    const auto found = entries->find(_scratch);
    return found == entries->end() ? nullptr : &found->second;
}

void Localization::WarnOnce(std::string_view table, std::string_view key, std::string_view why) {
    // The id leaves out the reason and the language: once a key has been warned about, a different
    // problem with it stays silent.
    std::string id = std::string(table) + '\n' + std::string(key);
    if (_warned.insert(std::move(id)).second)
        Debug::LogWarning("String \"" + std::string(key) + "\" of table \"" + std::string(table) + "\" " +
                          std::string(why));
}

const std::string& Localization::Entry(std::string_view table, std::string_view key) {
    if (const std::string* entry = Find(_language, table, key))
        return *entry;
    if (_language != FallbackLanguage)
        if (const std::string* entry = Find(std::string(FallbackLanguage), table, key))
            return *entry;
    WarnOnce(table, key, "is in no language: its key is shown");
    // The key is copied because the caller's view may not outlive the returned reference. The next
    // missing key overwrites it.
    _shownKey.assign(key);
    return _shownKey;
}

const std::string& Localization::Format(std::string_view table, std::string_view key,
                                        const IStringArguments* arguments) {
    const std::string& entry = Entry(table, key);
    // Plain text skips ICU altogether. An apostrophe needs ICU as well, since it is the quoting
    // sign: "It''s" is shown as "It's".
    if (entry.find('{') == std::string::npos && entry.find('\'') == std::string::npos)
        return entry;
    // entry points into a table or _shownKey, so reusing _scratch leaves it intact. The newlines
    // part the fields, as in "de\nLevel\nMoves".
    _scratch.assign(_language).append(1, '\n').append(table).append(1, '\n').append(key);
    auto found = _messages.find(std::string_view(_scratch));
    if (found == _messages.end()) {
        auto message = std::make_unique<Message>();
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(entry);
        // The locale is the current language even when the text came from the fallback: an English
        // "{Gold, number} gold" shown under "de" groups its digits the German way.
        message->format = std::make_unique<icu::MessageFormat>(pattern, icu::Locale(_language.c_str()), status);
        if (U_FAILURE(status)) {
            message->format.reset();
        } else {
            icu::MessagePattern parsed(pattern, nullptr, status);
            // The parts include nested placeholders, so "{Lives, plural, other {{Name} has #}}"
            // yields Lives and Name. A name used twice is kept once and asked for once.
            for (int i = 0; U_SUCCESS(status) && i < parsed.countParts(); ++i) {
                const icu::MessagePattern::Part& part = parsed.getPart(i);
                if (part.getType() != UMSGPAT_PART_TYPE_ARG_NAME)
                    continue;
                const icu::UnicodeString name = parsed.getSubstring(part);
                if (std::find(message->names.begin(), message->names.end(), name) == message->names.end()) {
                    message->names.push_back(name);
                    message->utf8Names.push_back(ToUtf8(name));
                }
            }
        }
        message->values.resize(message->names.size());
        // A message that failed to parse is stored too, so its pattern is not parsed again on the
        // next call.
        found = _messages.emplace(_scratch, std::move(message)).first;
    }
    Message& message = *found->second;
    if (!message.format) {
        WarnOnce(table, key, "is not a valid message: shown as written");
        return entry;
    }
    // An entry with quotes but no placeholders skips this loop and is formatted even without
    // arguments.
    for (std::size_t i = 0; i < message.names.size(); ++i) {
        // Without a source of values the entry is shown as written: its binding has not been
        // given one yet.
        if (!arguments)
            return entry;
        StringArgument value;
        if (!arguments->Argument(message.utf8Names[i], value)) {
            WarnOnce(table, key, "asks for \"" + message.utf8Names[i] + "\", which its text does not give");
            return entry;
        }
        message.values[i] = ToFormattable(value);
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU appends to the string it is given, so the last result is removed first; _formatted is
    // cleared below for the same reason.
    message.result.remove();
    message.format->format(message.names.data(), message.values.data(),
                           static_cast<int32_t>(message.values.size()), message.result, status);
    if (U_FAILURE(status)) {
        WarnOnce(table, key, "cannot be formatted: shown as written");
        return entry;
    }
    _formatted.clear();
    message.result.toUTF8String(_formatted);
    return _formatted;
}

// Returns a copy, so the text survives later calls that reuse the shared buffers.
std::string LocalizationUtility::GetLocalizedString(std::string_view table, std::string_view key) {
    return Localization::Shared().Format(table, key);
}

}  // namespace engine
