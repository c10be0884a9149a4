#include "progress/auth/KeychainUtility.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/engine/DeviceIdentity.h"

namespace glimvale {

std::string KeychainUtility::GetUserID(services::ISecureStore& store) {
    if (auto stored = store.GetString(UserIDKey); stored && !stored->empty())
        return *stored;
    std::string id = NewGuid();
    store.SetString(UserIDKey, id);
    return id;
}

std::string KeychainUtility::GetDeviceSecret(services::ISecureStore& store) {
    if (auto stored = store.GetString(DeviceSecretKey); stored && !stored->empty())
        return *stored;
    std::string secret = engine::DeviceIdentity::Random().secret;
    store.SetString(DeviceSecretKey, secret);
    return secret;
}

// A version 4 (random) GUID from the system's random source: an identity is never drawn
// from the game's seeded generator.
std::string KeychainUtility::NewGuid() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(source());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += Hex[bytes[i] >> 4];
        text += Hex[bytes[i] & 0xf];
    }
    return text;
}

}  // namespace glimvale
