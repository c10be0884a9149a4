/*
 * Holds typed preferences in one in-memory map and mirrors them in a JSON file. Reads and changes
 * of values run under one mutex and first pass through EnsureLoaded, which fills the map from disk
 * once per data directory. Setters and deletes only mark the store dirty; Save turns the whole map
 * into text under that mutex, then writes it under a second one, where a running number drops
 * outdated texts. Parse takes a file whole or throws, and a file that fails to load is set aside
 * instead of being partly used.
 */
#include "platform/engine/PlayerPrefs.h"

#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr const char* FileName = "PlayerPrefs.json";
constexpr const char* CorruptLabel = "corrupt";
// The file is an object of sections of values: anything nested deeper is not preferences,
// and is refused before it is built. A section or key named twice is refused too: keeping
// either copy would silently drop the other's values (the consent among them).
constexpr JsonLimits PreferencesLimits{.maxDepth = 2, .refuseRepeatedKeys = true};

// The file keeps one section per type, so a value reads back with the type it
// was stored with. JSON has no non-finite numbers: those floats are written as
// these texts.
constexpr const char* IntSection = "int";
constexpr const char* FloatSection = "float";
constexpr const char* StringSection = "string";
// Searched by value when writing and by text when reading, so both directions agree on the
// spelling.
constexpr std::pair<float, const char*> NonFiniteFloats[] = {
    {std::numeric_limits<float>::infinity(), "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity"},
};
// Kept out of the table above because FloatToJson searches it with ==, and a NaN equals nothing,
// not even itself.
constexpr const char* NotANumber = "NaN";

// The fields up to `taken` are guarded by `mutex`, the written ones by `writing`. Save may take
// `mutex` while it holds `writing`, so code that holds `mutex` must never wait for `writing`, or
// two threads could block each other for good.
struct Store {
    std::mutex mutex;
    std::optional<std::filesystem::path> directory;
    Values values;
    // Means that loading was attempted for the current directory, not that it succeeded.
    bool loaded = false;
    bool dirty = false;
    // The file on disk could not be read nor moved aside: it must not be overwritten.
    bool keepUnreadableFile = false;
    // Counts the texts taken for the disk. Writes run outside `mutex`, one at a time under
    // `writing`; a text older than the one last written to the same file is dropped, since
    // the newer one holds all it had.
    std::uint64_t taken = 0;
    std::mutex writing;
    // Numbers are compared only for the same path: after a change of directory, a text for the new
    // file is not measured against writes to the old one.
    std::filesystem::path writtenFile;
    std::uint64_t written = 0;
};

// A function-local static is built on the first call, and the language makes that safe between
// threads, so even a static initializer elsewhere may use the preferences.
Store& TheStore() {
    static Store store;
    return store;
}

// Decodes each sequence instead of only checking its shape, so overlong forms, surrogates and
// codes above 0x10FFFF are refused too. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            // `length` includes the lead byte, `code` starts with the lead's payload bits, and
            // `smallest` is the lowest code that needs this length. For C3 A9, code starts at 3
            // and ends as 3 << 6 | 0x29 = 0xE9, above 0x80, so it passes; C0 80 ends as 0 and is
            // refused.
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) in lead position ends here, as does 0xF8 and
            // above.
            return false;
        }
        // `i` is below the size here, so the subtraction cannot wrap, and a sequence cut off by
        // the end of the text is refused before its bytes are read.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Serialize depends on this check: the JSON library throws when it dumps a string that is not
// UTF-8, so one bad entry let into the map would make every later Save fail.
void RequireUtf8(std::string_view text, std::string_view what) {
    if (!IsValidUtf8(text)) {
        throw std::invalid_argument(Format("PlayerPrefs: the {0} is not valid UTF-8", what));
    }
}

// Falls back from the XDG variable to HOME, then to the account's entry in the user database, and
// last to the current directory, so the result is never empty.
std::filesystem::path DefaultDataDirectory() {
    // Relative XDG paths are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "glimvale";
    }
    std::string home;
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment) {
        home = fromEnvironment;
    } else {
        // The reentrant lookup puts its strings into `buffer`, and pw_dir points there, so the
        // path must be copied into `home` before this block ends.
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            home = found->pw_dir;
        }
    }
    if (home.empty())
        home = ".";
    return std::filesystem::path(home) / ".local" / "share" / "glimvale";
}

std::filesystem::path DirectoryOf(const Store& store) {
    return store.directory ? *store.directory : DefaultDataDirectory();
}

nlohmann::json FloatToJson(float value) {
    if (std::isnan(value))
        return NotANumber;
    for (const auto& [special, text] : NonFiniteFloats) {
        if (value == special)
            return text;
    }
    // Stored as a double, which holds each float exactly, so the value survives the round trip:
    // 0.1f is written as 0.10000000149011612 and narrows back to the same float.
    return value;
}

// Accepts whole numbers as well, so 5 in the float section reads as 5.0f. Text other than the
// three non-finite names throws.
float FloatFromJson(const nlohmann::json& value, const std::string& key) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == NotANumber)
            return std::numeric_limits<float>::quiet_NaN();
        for (const auto& [special, name] : NonFiniteFloats) {
            if (text == name)
                return special;
        }
    } else if (value.is_number()) {
        double number = value.get<double>();
        // The range is checked before the cast, since narrowing a double beyond float's range is
        // undefined. 1e39 is refused, as the largest float is about 3.4e38.
        if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(number);
        }
    }
    throw std::runtime_error(Format("float \"{0}\" holds {1}", Excerpt(key), DescribeJson(value)));
}

std::optional<int> IntFromJson(const nlohmann::json& value) {
    // Unsigned must be tested first: is_number_integer is true for unsigned numbers too, and a
    // huge one read as int64 would turn negative. The parser stores 3000000000 as unsigned, which
    // is above 2147483647 and gives nullopt; -5 takes the signed branch; 1.0 matches neither.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<int>::max()))
            return int(number);
    } else if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return int(number);
        }
    }
    return std::nullopt;
}

// Throws at the first problem, and the caller then treats the entire file as unreadable, so a new
// kind of section or value must be accepted here before Serialize writes it.
Values Parse(const std::string& text) {
    nlohmann::json document = ParseJson(text, PreferencesLimits);
    if (!document.is_object())
        throw std::runtime_error("the file does not hold a JSON object");
    Values values;
    // The parser's limits catch a key repeated within one section; this catches one that appears
    // in two, such as an int and a float of the same name, which the single map could not both
    // hold.
    auto add = [&values](const std::string& key, Value value) {
        if (!values.emplace(key, std::move(value)).second) {
            throw std::runtime_error(Format("key \"{0}\" is stored twice", Excerpt(key)));
        }
    };
    for (const auto& [section, entries] : document.items()) {
        if (section != IntSection && section != FloatSection && section != StringSection)
            throw std::runtime_error(Format("unknown section \"{0}\"", Excerpt(section)));
        if (!entries.is_object()) {
            throw std::runtime_error(
                Format("section \"{0}\" is not an object", Excerpt(section)));
        }
        for (const auto& [key, value] : entries.items()) {
            if (section == IntSection) {
                std::optional<int> number = IntFromJson(value);
                if (!number) {
                    throw std::runtime_error(
                        Format("int \"{0}\" holds {1}", Excerpt(key), DescribeJson(value)));
                }
                add(key, *number);
            } else if (section == FloatSection) {
                add(key, FloatFromJson(value, key));
            } else {
                if (!value.is_string()) {
                    throw std::runtime_error(
                        Format("string \"{0}\" holds {1}", Excerpt(key), DescribeJson(value)));
                }
                add(key, value.get<std::string>());
            }
        }
    }
    return values;
}

// All three sections are written even when empty. A key sits in the map once, under one type, so
// it lands in exactly one section, as Parse demands.
std::string Serialize(const Values& values) {
    nlohmann::json document = nlohmann::json::object();
    document[IntSection] = nlohmann::json::object();
    document[FloatSection] = nlohmann::json::object();
    document[StringSection] = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            document[IntSection][key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            document[FloatSection][key] = FloatToJson(*real);
        } else {
            document[StringSection][key] = std::get<std::string>(value);
        }
    }
    return document.dump(2) + "\n";
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("the file cannot be opened");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("reading the file failed");
    return text;
}

// An unreadable file is moved aside before its problem is even described, so nothing that
// may go wrong afterwards can cost the player the file.
void SetUnreadableFileAside(Store& store, const std::filesystem::path& file,
                            std::string_view problem) {
    try {
        std::filesystem::path kept = MoveFileAside(file, CorruptLabel);
        Debug::LogError(Format(
            "PlayerPrefs: {0} cannot be read ({1}); it is kept as {2}, and the game starts "
            "without saved preferences.",
            file.string(), problem, kept.string()));
    } catch (const std::system_error& failure) {
        // Makes Save try the move again before it writes anything to this path.
        store.keepUnreadableFile = true;
        Debug::LogError(Format(
            "PlayerPrefs: {0} cannot be read ({1}) nor moved aside ({2}); the game starts "
            "without saved preferences and saves none until it can be moved.",
            file.string(), problem, failure.what()));
    }
}

// The caller must hold `store.mutex`. Once loaded, the call costs one test.
void EnsureLoaded(Store& store) {
    if (store.loaded)
        return;
    // Set before the reading, so a failed load is not repeated, and logged again, at each access.
    store.loaded = true;
    store.values.clear();
    store.dirty = false;
    store.keepUnreadableFile = false;

    // Every file of the profile is written atomically, so the first use of the profile
    // clears what writes that never finished left in it.
    const std::filesystem::path directory = DirectoryOf(store);
    RemoveLeftoverTemporaryFiles(directory);
    std::filesystem::path file = directory / FileName;
    std::error_code error;
    // Only a clear "not there" counts as a fresh start. If the check itself fails, the file may
    // exist, so reading is tried and its failure is handled like that of a corrupt file.
    if (!std::filesystem::exists(file, error) && !error)
        return;
    std::string problem;
    try {
        // The map is assigned only once Parse has returned, so no half-read set of values gets in.
        store.values = Parse(ReadWholeFile(file));
        return;
    } catch (const std::exception& failure) {
        problem = failure.what();
    }
    store.values.clear();
    SetUnreadableFileAside(store, file, problem);
}

// Floats compare by their bits: -0 is not 0, and a NaN is the NaN it was.
template <class T>
bool SameValue(const T& held, const T& value) {
    // With ==, storing a NaN again would mark the store dirty each time, and storing -0 over 0
    // would be taken for no change.
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(value);
    else
        return held == value;
}

template <class T>
void Set(std::string_view key, T value) {
    // Checked ahead of the lock and the load, so a bad key throws with the store untouched.
    RequireUtf8(key, "key");
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found == store.values.end()) {
        store.values.emplace(std::string(key), Value(std::move(value)));
    } else if (const T* held = std::get_if<T>(&found->second); held && SameValue(*held, value)) {
        return;  // nothing for the next save to write
    } else {
        // Also reached when the type differs: an int 1 set over a float 1.0 replaces it and must
        // be saved, since the key moves to another section.
        found->second = Value(std::move(value));
    }
    store.dirty = true;
}

// Returns a copy, because the lock ends with the call and another thread may then change the map.
// The default has its own type so that a string_view becomes a std::string only when it is needed.
template <class T, class Default>
T Get(std::string_view key, Default defaultValue) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found != store.values.end()) {
        if (const T* value = std::get_if<T>(&found->second))
            return *value;
    }
    return T(defaultValue);
}

}  // namespace

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // The value is checked here and the key inside Set, both before anything changes.
    RequireUtf8(value, "value");
    Set(key, std::string(value));
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

// Ignores the type, so this can be true while a getter of another type still gives its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    return store.values.find(key) != store.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found == store.values.end())
        return;
    // Only a real removal marks the store dirty. The key leaves the disk at the next Save, which
    // rewrites the file from the whole map.
    store.values.erase(found);
    store.dirty = true;
}

// Works in two steps: under `mutex` it prepares the directory and takes a numbered text, then
// under `writing` it puts that text on disk. A throw in the first step leaves `dirty` set, so a
// later call tries again.
void PlayerPrefs::Save() {
    auto& store = TheStore();
    std::filesystem::path file;
    std::string text;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(store.mutex);
        EnsureLoaded(store);
        if (!store.dirty)
            return;

        std::filesystem::path directory = DirectoryOf(store);
        file = directory / FileName;
        std::error_code error;
        // A directory that already exists is no error here.
        std::filesystem::create_directories(directory, error);
        if (error) {
            throw PlayerPrefsException(
                Format("PlayerPrefs: cannot create {0}: {1}", directory.string(), error.message()));
        }
        if (store.keepUnreadableFile) {
            try {
                MoveFileAside(file, CorruptLabel);
            } catch (const std::system_error& failure) {
                if (std::filesystem::exists(file, error))
                    throw PlayerPrefsException(
                        Format("PlayerPrefs: the unreadable {0} is not replaced: {1}",
                               file.string(), failure.what()));
            }
            store.keepUnreadableFile = false;
        }
        text = Serialize(store.values);
        // Number, text and cleared flag belong to the same locked moment: a value set right after
        // it marks the store dirty again and goes into the next text.
        generation = ++store.taken;
        store.dirty = false;
    }

    // The disk's wait happens outside the values' lock: a worker saving never holds up the
    // main thread reading or setting a value.
    std::lock_guard writing(store.writing);
    // If one thread takes text 4 and another takes 5 and writes first, the thread with 4 finds 4
    // <= 5 and leaves the newer file alone.
    if (file == store.writtenFile && generation <= store.written)
        return;
    try {
        WriteFileAtomically(file, text);
    } catch (const std::system_error& failure) {
        // Taking `mutex` inside `writing` cannot deadlock, because the block above released it
        // before `writing` was requested.
        std::lock_guard lock(store.mutex);
        store.dirty = true;  // the next save tries again
        throw PlayerPrefsException(Format("PlayerPrefs: {0}", failure.what()));
    }
    // Recorded only after a successful write, so a failed text never causes another to be dropped.
    store.writtenFile = std::move(file);
    store.written = generation;
}

std::filesystem::path PlayerPrefs::DataDirectory() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Works out the path without loading the file, so asking for it sets off no cleanup or move.
    return DirectoryOf(store);
}

std::filesystem::path PlayerPrefs::UserDataDirectory() {
    // Reads no shared state, so it needs no lock and ignores SetDataDirectory.
    return DefaultDataDirectory();
}

std::filesystem::path PlayerPrefs::FilePath() {
    return DataDirectory() / FileName;
}

void PlayerPrefs::SetDataDirectory(std::filesystem::path directory) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (directory.empty()) {
        store.directory.reset();
    } else {
        store.directory = std::move(directory);
    }
    // Nothing is read here; the next access loads from the new directory. The counters stay as
    // they are, and a Save that has already taken its text still writes to the old path it
    // captured.
    store.loaded = false;
    store.values.clear();
    store.dirty = false;
    store.keepUnreadableFile = false;
}

}  // namespace engine
