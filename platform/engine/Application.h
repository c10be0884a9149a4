#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/DeviceIdentity.h"
#include "platform/engine/Signal.h"

namespace engine {

// Whether the device has a network, as the platform reports it. It says nothing of whether a
// server answers: services that need one ask it.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// The running program as the game sees it: the frame rate it aims for and the system
// services it asks for. Main thread only.
class Application {
public:
    // Frames per second the frame loop aims for; -1 (the start value) leaves it to the
    // platform. Headless runs step fixed frames and only keep the value.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Opens an address in the system's browser. The request is logged and handed to the
    // opener a backend installed; headless runs have none.
    static void OpenURL(std::string_view url);
    using UrlOpener = std::function<void(std::string_view url)>;
    // Installs the opener and returns the previous one; an empty one removes it.
    static UrlOpener SetUrlOpener(UrlOpener opener);

    // The device's network as the backend last reported it; a computer is taken to have one
    // (ReachableViaLocalAreaNetwork) until told otherwise. Backends and tests set it.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Raised when the system runs short of memory: listeners let go of what they can make
    // again. Backends raise it when the platform warns; tests raise it directly.
    static Signal<>& lowMemory();
};

// The kind of device, as the platform reports it.
enum class DeviceType { Unknown, Handheld, Console, Desktop };

// Facts about the device the program runs on.
class SystemInfo {
public:
    // A computer here (Desktop) unless a backend or test says otherwise.
    static DeviceType deviceType();
    static void SetDeviceType(DeviceType type);
    // The name the user gave the device: the computer's host name, "unknown" without one.
    static std::string deviceName();

    // A stable identifier of this device for this user, 32 lowercase hexadecimal digits:
    // that of deviceIdentity().
    static std::string deviceUniqueIdentifier();
    // The identity the device proves itself with to the game's cloud, made at random on
    // first start and kept in the user's data directory (PlayerPrefs::UserDataDirectory),
    // which every profile shares; one for this run only when it cannot be kept there.
    static DeviceIdentity deviceIdentity();
    // Replaces the identifier (tests, backends), which then has no secret; an empty one
    // restores the device's own.
    static void SetDeviceUniqueIdentifier(std::string identifier);
    // Where the identity is kept (tests); empty restores the user's data directory.
    static void SetDeviceIdentityDirectory(std::filesystem::path directory);
};

}  // namespace engine
