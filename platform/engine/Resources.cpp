/*
 * Turns a resource name into a JSON file under the assets root, reads and parses it within limits,
 * and caches the object that the caller's factory makes of it. LoadShared() is the main path:
 * cache lookup, PathOf(), ReadAssetFile(), ParseJson(), the factory, then the cache again. One
 * registry behind a mutex holds the chosen root, the cache and a generation counter. The mutex is
 * not recursive, so it is not held while the path is worked out or the factory runs.
 */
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

#ifndef GLIMVALE_INSTALLED_ASSETS
// Relative to the folder of the executable: a program in /opt/game/bin finds its assets in
// /opt/game/share/glimvale/assets.
#define GLIMVALE_INSTALLED_ASSETS "../share/glimvale/assets"
#endif

namespace engine {
namespace {

using CacheKey = std::pair<std::type_index, std::string>;

// The type is part of the cache key, so one name loaded as two types has two entries and
// LoadShared() never hands out an object made for another type.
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

// The assets of an installed program, from the folder of its executable.
std::filesystem::path InstalledAssetsRoot() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without the link from /proc, the relative path stands and is resolved against the working
    // directory.
    if (error)
        return GLIMVALE_INSTALLED_ASSETS;
    return (executable.parent_path() / GLIMVALE_INSTALLED_ASSETS).lexically_normal();
}

std::filesystem::path DefaultAssetsRoot() {
#ifdef GLIMVALE_SOURCE_ASSETS_DIR
    // A development build: the folder named in the environment, then an installed copy, then
    // the source tree.
    if (const char* fromEnvironment = std::getenv("GLIMVALE_ASSETS");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::filesystem::path installed = InstalledAssetsRoot();
    std::error_code error;
    // With an error code passed in, a folder that cannot be examined counts as absent and does not
    // throw.
    if (std::filesystem::is_directory(installed, error))
        return installed;
    return GLIMVALE_SOURCE_ASSETS_DIR;
#else
    return InstalledAssetsRoot();
#endif
}

// These two limits keep error messages short however long the name or path is.
constexpr std::size_t EchoedNameBytes = 80;
constexpr std::size_t EchoedPathBytes = 200;

std::string Describe(std::string_view name, const std::filesystem::path& path) {
    return Format("Resource \"{0}\" ({1})", Excerpt(name, EchoedNameBytes),
                  Excerpt(path.string(), EchoedPathBytes));
}

std::string ReadAssetFile(const std::filesystem::path& path, std::string_view name) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ResourceException(Format("Resource \"{0}\" not found: {1} does not exist",
                                       Excerpt(name, EchoedNameBytes),
                                       Excerpt(path.string(), EchoedPathBytes)));
    }
    // Opening a pipe could block and a directory has no text to read. status() follows links, so a
    // link to a regular file is accepted.
    if (!std::filesystem::is_regular_file(status))
        throw ResourceException(Describe(name, path) + " is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // An early refusal that can state the size, before any memory is set aside for the text.
    if (!error && size > Resources::MaxAssetBytes) {
        throw ResourceException(Format("{0} is {1} bytes long, more than the {2} bytes an asset may be",
                                       Describe(name, path), size, Resources::MaxAssetBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ResourceException(Describe(name, path) + " cannot be opened");
    std::string text;
    // One byte over the limit, so that a file of exactly the limit can be told from a longer one.
    // This still holds if the file grows after its size was taken.
    text.resize(Resources::MaxAssetBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail, which is normal here; only bad() means a
    // read error.
    if (in.bad())
        throw ResourceException(Describe(name, path) + " could not be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > Resources::MaxAssetBytes) {
        throw ResourceException(Format("{0} is more than the {1} bytes an asset may be",
                                       Describe(name, path), Resources::MaxAssetBytes));
    }
    return text;
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        // The root is copied out under the lock. With none set, the default is worked out afresh
        // on each call.
        if (registry.root)
            return *registry.root;
    }
    return DefaultAssetsRoot();
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // An empty path goes back to the default root.
    if (root.empty()) {
        registry.root.reset();
    } else {
        registry.root = std::move(root);
    }
    // Clearing the cache and raising the generation happen under one lock, so a load sees both or
    // neither. Objects already handed out live on through their shared pointers.
    registry.loaded.clear();
    ++registry.generation;
}

// With the root /a, "levels/one" becomes /a/levels/one.json. Names that could leave the root are
// refused, not repaired.
std::filesystem::path Resources::PathOf(std::string_view name) {
    if (name.empty())
        throw ResourceException("Resource name is empty");
    std::filesystem::path path = AssetsRoot();
    for (std::size_t start = 0;;) {
        std::size_t slash = name.find('/', start);
        // For the last segment slash is npos; the count is then larger than what is left, and
        // substr() stops at the end.
        std::string_view segment = name.substr(start, slash - start);
        // A leading, trailing or doubled '/' shows up as an empty segment. The explicit length 2
        // keeps the null character in the search set, since a system call would end the path
        // there.
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            throw ResourceException(
                Format("Resource name \"{0}\" is not valid: use folder names and a file name "
                       "separated by '/', without '.', '..', empty parts or backslashes",
                       Excerpt(name, EchoedNameBytes)));
        }
        path /= std::string(segment);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // Appended, not set with replace_extension(), which would turn "v1.2" into "v1.json".
    path += ".json";
    return path;
}

// Describes a resource for messages and also copes with a name that PathOf() refuses, by leaving
// the path out.
std::string Resources::SourceOf(std::string_view name) {
    try {
        return Describe(name, PathOf(name));
    } catch (const ResourceException&) {
        return Format("Resource \"{0}\"", Excerpt(name, EchoedNameBytes));
    }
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
        // Remembered before loading and compared afterwards, to notice a change of root in
        // between.
        generation = registry.generation;
    }

    // Loading runs outside the lock so that an asset's loader may load the
    // assets it refers to; when two threads race, the first to finish wins.
    std::filesystem::path path = PathOf(name);
    std::string text = ReadAssetFile(path, name);
    nlohmann::json asset;
    try {
        // Any failure from here on leaves the cache as it was, so the next call for the name tries
        // again.
        asset = ParseJson(text, AssetLimits);
    } catch (const JsonInputError& error) {
        throw ResourceException(Format("{0} is refused: {1}", Describe(name, path), error.what()));
    }
    std::shared_ptr<const void> made;
    try {
        made = make(asset, name);
    } catch (const std::exception& error) {
        throw ResourceException(Format("{0} is broken: {1}", Describe(name, path), error.what()));
    }

    std::lock_guard lock(registry.mutex);
    if (registry.generation != generation)
        return made;
    // emplace() keeps an entry that is already there, so a thread that finishes second drops its
    // own object and returns the first one. Callers of the same type and name thus share one
    // object.
    return registry.loaded.emplace(std::move(key), std::move(made)).first->second;
}

}  // namespace engine
