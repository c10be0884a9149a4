/*
 * Keeps string pairs in one JSON object on disk, with no copy in memory: both methods go through
 * Read, so each call sees the file as it is then. GetString ends there; SetString changes one
 * entry and writes the whole object back. Read's flag separates a missing file, which is an empty
 * store, from one that is there but unusable.
 */
#include "platform/services/SecureStore.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/JsonInput.h"

namespace services {

namespace {

// Inclusive limit: a file of exactly 65536 bytes is still read.
constexpr std::size_t MaxFileBytes = 64 * 1024;

// The stored values; nothing when the file is missing, too large or not a JSON object of
// texts.
std::optional<nlohmann::json> Read(const std::filesystem::path& path, bool& unreadable) {
    unreadable = false;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return nlohmann::json::object();
    // The size is taken before any content is loaded, so an oversized file never reaches memory or
    // the parser.
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || size > MaxFileBytes || !in) {
        unreadable = true;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json values;
    try {
        values = engine::ParseJson(text.str(), engine::OutsideJsonLimits);
    } catch (const engine::JsonInputError&) {
        unreadable = true;
        return std::nullopt;
    }
    // GetString relies on this check: its get<std::string>() would throw on a number or a nested
    // object.
    if (!values.is_object() ||
        !std::ranges::all_of(values.items(), [](const auto& item) { return item.value().is_string(); })) {
        unreadable = true;
        return std::nullopt;
    }
    return values;
}

}  // namespace

std::optional<std::string> FileSecureStore::GetString(std::string_view key) {
    bool unreadable = false;
    const auto values = Read(_path, unreadable);
    if (!values)
        return std::nullopt;
    const auto found = values->find(std::string(key));
    if (found == values->end())
        return std::nullopt;
    return found->get<std::string>();
}

void FileSecureStore::SetString(std::string_view key, std::string_view value) {
    bool unreadable = false;
    auto values = Read(_path, unreadable);
    if (unreadable) {
        engine::MoveFileAside(_path, "unreadable");
        // Read returned no value here, so the optional must be filled before it is dereferenced
        // below.
        values = nlohmann::json::object();
    }
    std::filesystem::create_directories(_path.parent_path());
    (*values)[std::string(key)] = std::string(value);
    engine::WriteFileAtomically(_path, values->dump());
}

}  // namespace services
