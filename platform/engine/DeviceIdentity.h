#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Who this device is to the game's cloud: a random identifier, and a random secret that
// proves it to the cloud's token endpoint. Made on first start and kept owner-only in the
// user's data directory, which every profile of the user shares, so that they play as one
// player; another account on the machine has an identity of its own.
struct DeviceIdentity {
    static constexpr std::string_view FileName = "DeviceIdentity.json";

    std::string id;      // 32 lowercase hexadecimal digits
    std::string secret;  // 64 lowercase hexadecimal digits

    // The identity kept in `folder`; a new one, kept there first, when there is none or the
    // file there cannot be read (it is moved aside, never overwritten). Throws
    // std::system_error when a new one cannot be kept.
    static DeviceIdentity Kept(const std::filesystem::path& folder);
    // A new identity from the system's random source.
    static DeviceIdentity Random();
};

}  // namespace engine
