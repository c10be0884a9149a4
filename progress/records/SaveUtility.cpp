/*
 * Passes SaveUtility's texts to and from engine::PlayerPrefs without locking: the callers in the
 * header already hold ReadWriteLock, which a thread cannot take twice.
 */
#include "progress/records/SaveUtility.h"

#include "platform/engine/PlayerPrefs.h"

namespace glimvale {

std::string SaveUtility::ReadText(std::string_view key) {
    return engine::PlayerPrefs::GetString(key);
}

void SaveUtility::StoreText(std::string_view key, std::string_view text) {
    engine::PlayerPrefs::SetString(key, text);
}

void SaveUtility::WriteText(std::string_view key, std::string_view text) {
    StoreText(key, text);
    engine::PlayerPrefs::Save();
}

}  // namespace glimvale
