/*
 * Registers devices and finds the player behind a device and its secret, with one row per device
 * in the players table. Register tries an insert first and compares secrets only when the insert
 * made nothing; PlayerOf is a single lookup. Both hand the database the hex text from HexSha256,
 * which the statements decode to bytes. Neither calls IsDeviceId or IsSecret, so callers check the
 * form of their input first.
 */
#include "server/DeviceRegistry.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/services/docdb/Document.h"

namespace server {

namespace {

// On a conflict RETURNING yields no row, so the row count alone tells a new device from a known
// one, even when two requests race.
constexpr Statement RegisterDevice{
    "devices_register",
    "INSERT INTO players (device_id, user_id, secret_hash) VALUES ($1, $2, decode($3, 'hex')) "
    "ON CONFLICT (device_id) DO NOTHING RETURNING user_id"};
// The IS NOT NULL test makes a row without a hash answer false instead of SQL null.
constexpr Statement SameSecret{
    "devices_same_secret",
    "SELECT secret_hash IS NOT NULL AND secret_hash = decode($2, 'hex') FROM players "
    "WHERE device_id = $1"};
constexpr Statement PlayerOfDevice{
    "devices_player",
    "SELECT user_id FROM players WHERE device_id = $1 AND secret_hash = decode($2, 'hex')"};

std::string HexSha256(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Cannot hash a device secret");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // The high four bits go first: byte 0xA7 becomes "a7", the order decode reads.
        hex += Hex[digest[i] >> 4];
        hex += Hex[digest[i] & 0xf];
    }
    return hex;
}

// Plain ranges keep the locale out of it and refuse bytes above 127. An empty text passes, so
// IsDeviceId tests for that itself.
bool AllOf(std::string_view text, std::string_view extra) {
    return std::ranges::all_of(text, [extra](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

}  // namespace

bool DeviceRegistry::IsDeviceId(std::string_view id) {
    return !id.empty() && id.size() <= MaxIdBytes && AllOf(id, "-_.:");
}

bool DeviceRegistry::IsSecret(std::string_view secret) {
    return secret.size() >= MinSecretBytes && secret.size() <= MaxSecretBytes && AllOf(secret, "-_");
}

DeviceRegistry::Registration DeviceRegistry::Register(PostgresConnection& connection,
                                                      const std::string& deviceId,
                                                      std::string_view secret) {
    const std::string hash = HexSha256(secret);
    if (connection.Run(RegisterDevice, {deviceId, docdb::GenerateDocumentId(), hash}).Rows() > 0)
        return Registration::Made;
    const PostgresResult same = connection.Run(SameSecret, {deviceId, hash});
    return same.Rows() > 0 && same.Text(0, 0) == "t" ? Registration::AlreadyMade
                                                     : Registration::TakenByAnother;
}

std::optional<std::string> DeviceRegistry::PlayerOf(PostgresConnection& connection,
                                                    const std::string& deviceId,
                                                    std::string_view secret) {
    const PostgresResult player = connection.Run(PlayerOfDevice, {deviceId, HexSha256(secret)});
    if (player.Rows() == 0)
        return std::nullopt;
    return std::string(player.Text(0, 0));
}

}  // namespace server
