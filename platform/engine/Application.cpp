#include "platform/engine/Application.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <random>
#include <system_error>
#include <utility>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/PlayerPrefs.h"

namespace engine {
namespace {

int g_targetFrameRate = -1;
NetworkReachability g_internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
Application::UrlOpener g_urlOpener;
std::string g_deviceIdentifierOverride;
std::optional<std::string> g_deviceIdentifier;
DeviceType g_deviceType = DeviceType::Desktop;

constexpr const char* MachineIdentityFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
constexpr const char* StoredIdentifierFile = "DeviceIdentifier";
constexpr std::size_t IdentifierDigits = 32;

std::string ReadTrimmed(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsIdentifier(std::string_view text) {
    if (text.size() != IdentifierDigits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

void AppendHex(std::string& out, std::uint64_t value) {
    constexpr char Digits[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4)
        out += Digits[(value >> shift) & 0xF];
}

// FNV-1a over the program's salt and the machine's identity: two differently salted
// halves give 128 bits that name the device for this program only.
std::string IdentifierFromMachine(std::string_view machine) {
    std::string identifier;
    for (std::string_view salt :
         {std::string_view("glimvale/device/a:"), std::string_view("glimvale/device/b:")}) {
        std::uint64_t hash = 14695981039346656037ull;
        for (std::string_view part : {salt, machine})
            for (unsigned char c : part)
                hash = (hash ^ c) * 1099511628211ull;
        AppendHex(identifier, hash);
    }
    return identifier;
}

std::string RandomIdentifier() {
    std::random_device device;
    std::string identifier;
    for (int half = 0; half < 2; ++half)
        AppendHex(identifier, (std::uint64_t(device()) << 32) | device());
    return identifier;
}

std::string StoredOrNewIdentifier() {
    const std::filesystem::path file = PlayerPrefs::DataDirectory() / StoredIdentifierFile;
    if (std::string stored = ReadTrimmed(file); IsIdentifier(stored))
        return stored;
    std::string identifier = RandomIdentifier();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    try {
        WriteFileAtomically(file, identifier + "\n");
    } catch (const std::system_error& failure) {
        Debug::LogWarning(Format(
            "SystemInfo: the device identifier cannot be kept ({0}); it lasts for this run only",
            failure.what()));
    }
    return identifier;
}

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
    return std::exchange(g_urlOpener, std::move(opener));
}

Signal<>& Application::lowMemory() {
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
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    if (!g_deviceIdentifierOverride.empty())
        return g_deviceIdentifierOverride;
    if (!g_deviceIdentifier) {
        std::string machine;
        for (const char* file : MachineIdentityFiles)
            if (machine = ReadTrimmed(file); !machine.empty())
                break;
        g_deviceIdentifier =
            machine.empty() ? StoredOrNewIdentifier() : IdentifierFromMachine(machine);
    }
    return *g_deviceIdentifier;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string identifier) {
    g_deviceIdentifierOverride = std::move(identifier);
}

}  // namespace engine
