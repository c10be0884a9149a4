#include "platform/engine/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/Format.h"

#ifndef GLIMVALE_SOURCE_ASSETS_DIR
#define GLIMVALE_SOURCE_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

using CacheKey = std::pair<std::type_index, std::string>;

struct Registry {
    std::mutex mutex;
    std::optional<std::filesystem::path> root;
    std::map<CacheKey, std::shared_ptr<const void>> loaded;
    // Bumped when the root changes, so a load that began under the old root is
    // handed to its caller but not cached.
    std::uint64_t generation = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::filesystem::path DefaultAssetsRoot() {
    if (const char* fromEnvironment = std::getenv("GLIMVALE_ASSETS");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = executable.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error))
            return beside;
    }
    return GLIMVALE_SOURCE_ASSETS_DIR;
}

std::string ReadAssetFile(const std::filesystem::path& path, std::string_view name) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ResourceException(
            Format("Resource \"{0}\" not found: {1} does not exist", name, path.string()));
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw ResourceException(
            Format("Resource \"{0}\" ({1}) is not a regular file", name, path.string()));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ResourceException(
            Format("Resource \"{0}\" ({1}) cannot be opened", name, path.string()));
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw ResourceException(
            Format("Resource \"{0}\" ({1}) could not be read", name, path.string()));
    }
    return text;
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        if (registry.root)
            return *registry.root;
    }
    return DefaultAssetsRoot();
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (root.empty()) {
        registry.root.reset();
    } else {
        registry.root = std::move(root);
    }
    registry.loaded.clear();
    ++registry.generation;
}

std::filesystem::path Resources::PathOf(std::string_view name) {
    if (name.empty())
        throw ResourceException("Resource name is empty");
    std::filesystem::path path = AssetsRoot();
    for (std::size_t start = 0;;) {
        std::size_t slash = name.find('/', start);
        std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            throw ResourceException(
                Format("Resource name \"{0}\" is not valid: use folder names and a file name "
                       "separated by '/', without '.', '..', empty parts or backslashes",
                       name));
        }
        path /= std::string(segment);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    path += ".json";
    return path;
}

std::shared_ptr<const void> Resources::LoadShared(std::type_index type, std::string_view name,
                                                  Factory make) {
    auto& registry = TheRegistry();
    CacheKey key{type, std::string(name)};
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(registry.mutex);
        if (auto found = registry.loaded.find(key); found != registry.loaded.end()) {
            return found->second;
        }
        generation = registry.generation;
    }

    // Loading runs outside the lock so that an asset's loader may load the
    // assets it refers to; when two threads race, the first to finish wins.
    std::filesystem::path path = PathOf(name);
    std::string text = ReadAssetFile(path, name);
    nlohmann::json asset;
    try {
        asset = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw ResourceException(Format("Resource \"{0}\" ({1}) is not valid JSON: {2}", name,
                                       path.string(), error.what()));
    }
    std::shared_ptr<const void> made;
    try {
        made = make(asset, name);
    } catch (const std::exception& error) {
        throw ResourceException(
            Format("Resource \"{0}\" ({1}) is broken: {2}", name, path.string(), error.what()));
    }

    std::lock_guard lock(registry.mutex);
    if (registry.generation != generation)
        return made;
    return registry.loaded.emplace(std::move(key), std::move(made)).first->second;
}

}  // namespace engine
