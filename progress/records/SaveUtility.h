#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/JsonInput.h"
#include "progress/records/RecordJson.h"

namespace glimvale {

// Keeps stored records as JSON text in the device's preference store, one key per record.
// Every read and write of a key holds ReadWriteLock, since saves also come from work that
// finishes off the main thread. A save replaces the key's text as a whole and has the store
// written to disk at once; the store replaces its file atomically, so a crash at any point
// leaves the previous save or the new one, never a mix.
class SaveUtility {
public:
    // The record stored under `key`, read over `defaultValue` (so fields the text lacks keep
    // their defaults); `defaultValue` itself when nothing is stored. Throws
    // engine::JsonInputError for text that is not JSON or nests deeper than outside JSON may,
    // StoredRecordError for JSON that does not hold the record.
    template <TrackedRecord Record>
    static Record GetObject(std::string_view key, Record defaultValue) {
        std::lock_guard lock(ReadWriteLock);
        return ReadObject(ReadText(key), std::move(defaultValue));
    }

    // The record a stored text holds, as GetObject reads it.
    template <TrackedRecord Record>
    static Record ReadObject(std::string_view text, Record defaultValue) {
        if (text.empty())
            return defaultValue;
        ReadRecordJson(engine::ParseJson(text, engine::OutsideJsonLimits), defaultValue, "");
        return defaultValue;
    }

    // Throws engine::PlayerPrefsException when the store cannot be written; the previous save
    // is then still whole.
    template <TrackedRecord Record>
    static void SaveObject(std::string_view key, const Record& record) {
        const std::string text = WriteRecordJson(record).dump();
        std::lock_guard lock(ReadWriteLock);
        WriteText(key, text);
    }

    // Like SaveObject, but only into the store's memory: the next engine::PlayerPrefs::Save
    // writes it.
    template <TrackedRecord Record>
    static void StoreObject(std::string_view key, const Record& record) {
        const std::string text = WriteRecordJson(record).dump();
        std::lock_guard lock(ReadWriteLock);
        StoreText(key, text);
    }

    // The text stored under `key`; empty when there is none.
    static std::string GetText(std::string_view key) {
        std::lock_guard lock(ReadWriteLock);
        return ReadText(key);
    }

    static inline std::mutex ReadWriteLock;

private:
    static std::string ReadText(std::string_view key);
    static void StoreText(std::string_view key, std::string_view text);
    static void WriteText(std::string_view key, std::string_view text);
};

}  // namespace glimvale
