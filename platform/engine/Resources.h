#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/JsonInput.h"

namespace engine {

// A resource that is missing, badly named or broken. The message names the
// resource, its file and what is wrong.
class ResourceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How an asset of type T is made from its parsed JSON. By default T provides
// `static T FromAsset(const nlohmann::json&, std::string_view resourceName)`
// or the same without the name; specialise this for a type that cannot.
template <class T>
struct ResourceLoader {
    static T FromAsset(const nlohmann::json& asset, std::string_view resourceName) {
        if constexpr (requires { T::FromAsset(asset, resourceName); }) {
            return T::FromAsset(asset, resourceName);
        } else {
            return T::FromAsset(asset);
        }
    }
};

// Assets shipped with the program, loaded by name from the assets folder: the
// name "Events/PrizeBar/ZuzidUvuzRed" is the file
// <assets>/Events/PrizeBar/ZuzidUvuzRed.json. Each asset is loaded once per
// type and shared read-only; a failed load is not remembered, so a mended file
// loads on the next try. Safe to call from any thread.
//
// An asset file is at most MaxAssetBytes long and its JSON within AssetLimits:
// names and texts are short and nothing nests deep, so no loader meets a value
// that costs more than the file. Messages echo names and paths cut short.
class Resources {
public:
    static constexpr std::size_t MaxAssetBytes = 16u << 20;
    static constexpr JsonLimits AssetLimits{.maxDepth = OutsideJsonMaxDepth, .maxStringBytes = 4096};

    // Throws ResourceException when the name is not valid, the file is missing
    // or unreadable, the text is not JSON or the type's loader refuses it.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view name) {
        return std::static_pointer_cast<const T>(LoadShared(
            typeid(T), name, [](const nlohmann::json& asset, std::string_view resourceName) {
                return std::shared_ptr<const void>(
                    std::make_shared<const T>(ResourceLoader<T>::FromAsset(asset, resourceName)));
            }));
    }

    // The assets folder: the one set with SetAssetsRoot, else the installed
    // program's, share/glimvale/assets beside the folder of the executable. A
    // development build (GLIMVALE_DEVELOPMENT) looks first at the
    // GLIMVALE_ASSETS environment variable and last at the source tree.
    static std::filesystem::path AssetsRoot();
    // Empty restores the lookup above. Forgets every loaded asset, since they
    // came from the previous folder.
    static void SetAssetsRoot(std::filesystem::path root);

    // The file of a resource name; throws ResourceException for a name that is
    // empty, absolute or steps outside the assets folder.
    static std::filesystem::path PathOf(std::string_view name);
    // "Resource \"<name>\" (<file>)", both cut short, for messages about an asset.
    static std::string SourceOf(std::string_view name);

private:
    using Factory = std::shared_ptr<const void> (*)(const nlohmann::json&, std::string_view);
    static std::shared_ptr<const void> LoadShared(std::type_index type, std::string_view name,
                                                  Factory make);
};

}  // namespace engine
