/*
 * Keeps the program's and device's platform facts in process-wide variables that backends and
 * tests set and the game reads. Nothing here locks. The device identity is the one value worked
 * out on demand: an override wins, then the cached identity, then the one kept in the identity
 * folder, and last a random one.
 */
#include "platform/engine/Application.h"

#include <unistd.h>

#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/PlayerPrefs.h"

namespace engine {
namespace {

int g_targetFrameRate = -1;
NetworkReachability g_internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
Application::UrlOpener g_urlOpener;
std::string g_deviceIdentifierOverride;
DeviceType g_deviceType = DeviceType::Desktop;
// Empty means the user's data directory.
std::optional<std::filesystem::path> g_identityDirectory;
std::optional<DeviceIdentity> g_deviceIdentity;

}  // namespace

int Application::targetFrameRate() {
    return g_targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    g_targetFrameRate = framesPerSecond;
}

NetworkReachability Application::internetReachability() {
    return g_internetReachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    g_internetReachability = reachability;
}

void Application::OpenURL(std::string_view url) {
    Debug::Log(Format("Application: opening {0}", url));
    if (g_urlOpener)
        g_urlOpener(url);
}

Application::UrlOpener Application::SetUrlOpener(UrlOpener opener) {
    // Handing back the old opener lets a caller install its own for a while and then restore it.
    return std::exchange(g_urlOpener, std::move(opener));
}

Signal<>& Application::lowMemory() {
    // Created on first use, so listeners may connect during static initialisation of other
    // sources.
    static Signal<> signal;
    return signal;
}

DeviceType SystemInfo::deviceType() {
    return g_deviceType;
}
void SystemInfo::SetDeviceType(DeviceType type) {
    g_deviceType = type;
}

std::string SystemInfo::deviceName() {
    char name[256] = {};
    // The last byte is held back and stays zero, so a name cut off at 255 characters is still
    // terminated.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    if (!g_deviceIdentifierOverride.empty())
        return g_deviceIdentifierOverride;
    return deviceIdentity().id;
}

DeviceIdentity SystemInfo::deviceIdentity() {
    if (!g_deviceIdentifierOverride.empty())
        return {g_deviceIdentifierOverride, {}};
    if (!g_deviceIdentity) {
        const std::filesystem::path folder = g_identityDirectory.value_or(PlayerPrefs::UserDataDirectory());
        try {
            g_deviceIdentity = DeviceIdentity::Kept(folder);
        } catch (const std::system_error& failure) {
            Debug::LogWarning(Format(
                "SystemInfo: the device identity cannot be kept ({0}); it lasts for this run only",
                failure.what()));
            // Cached like a kept one, so later calls in this run return the same identity and do
            // not try the folder again.
            g_deviceIdentity = DeviceIdentity::Random();
        }
    }
    return *g_deviceIdentity;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string identifier) {
    g_deviceIdentifierOverride = std::move(identifier);
}

void SystemInfo::SetDeviceIdentityDirectory(std::filesystem::path directory) {
    g_identityDirectory = directory.empty() ? std::nullopt : std::optional(std::move(directory));
    // Forgets the cached identity, so the next request looks in the new folder; an override still
    // takes precedence.
    g_deviceIdentity.reset();
}

}  // namespace engine
