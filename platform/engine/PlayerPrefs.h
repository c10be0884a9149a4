#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Saving the preferences failed; the file keeps its previous content and the
// values stay in memory, so a later Save can try again.
class PlayerPrefsException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persisted key-value store of the player's device: strings, ints and
// floats by key. Values live in memory and reach the disk on Save, which
// replaces the file atomically (see WriteFileAtomically). The file is read at
// the first use, which also removes the leftovers of atomic writes that never
// finished from the data directory (RemoveLeftoverTemporaryFiles).
//
// A file that cannot be read or parsed is moved aside at once, to a name of its
// own ("PlayerPrefs.json.corrupt-<UTC time>-<n>", never replacing an earlier
// one), reported to the log, and the store starts empty, so nothing the player
// had is destroyed. When it cannot be moved, Save refuses to replace it. A file
// that names a section or a key twice is unreadable too: neither copy is kept
// over the other.
//
// Each key holds one value of one type; a getter of another type gives its
// default. Keys and strings must be valid UTF-8 (std::invalid_argument
// otherwise, and nothing changes). Safe to call from any thread.
class PlayerPrefs {
public:
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // Writes the values when they changed since the last load or save. Throws
    // PlayerPrefsException when the file cannot be written. May run on a worker while the
    // main thread goes on setting values: saves from several threads land in the order their
    // values were taken, so the file never goes back to an older content.
    static void Save();

    // The user's data directory: the one set with SetDataDirectory, else
    // $XDG_DATA_HOME/glimvale, else ~/.local/share/glimvale.
    static std::filesystem::path DataDirectory();
    // The user's own data directory, whichever profile is played: $XDG_DATA_HOME/glimvale,
    // else ~/.local/share/glimvale. What belongs to the user rather than to a profile (the
    // device's identity) lives here.
    static std::filesystem::path UserDataDirectory();
    // Where the preferences live: DataDirectory()/PlayerPrefs.json.
    static std::filesystem::path FilePath();
    // Empty restores the default. Values not saved yet are dropped, and the
    // next use reads the file of the new directory, as a restart would.
    static void SetDataDirectory(std::filesystem::path directory);
};

}  // namespace engine
