#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// The device's secure key-value store: values that outlive the application's own data.
class ISecureStore {
public:
    virtual ~ISecureStore() = default;
    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    // Throws std::system_error when the value cannot be kept.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
};

// A JSON file, owner-only, replaced atomically on each write. An unreadable file reads as
// empty and is moved aside, not overwritten, at the next write.
class FileSecureStore final : public ISecureStore {
public:
    explicit FileSecureStore(std::filesystem::path path) : _path(std::move(path)) {}

    std::optional<std::string> GetString(std::string_view key) override;
    void SetString(std::string_view key, std::string_view value) override;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace services
