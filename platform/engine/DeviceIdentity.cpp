/*
 * Gives a device a lasting random identity by reading it from a JSON file, or making and storing
 * one when none is usable. Kept ties the steps together: Read returns an identity, nothing, or
 * throws JsonInputError; a file that throws is moved aside, and Random fills the gap. The new file
 * is written only if no other has appeared, so starts racing each other settle on one identity.
 */
#include "platform/engine/DeviceIdentity.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace engine {

namespace {

constexpr std::size_t IdDigits = 32;
constexpr std::size_t SecretDigits = 64;
constexpr std::size_t MaxFileBytes = 4096;

// Takes an even number of digits up to 128, as each byte gives two and the buffer holds 64: a
// 32-digit identifier draws 16 bytes.
std::string RandomHex(std::size_t digits) {
    std::array<unsigned char, 64> bytes{};
    const std::size_t wanted = digits / 2;
    for (std::size_t got = 0; got < wanted;) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what it has; any other error ends it with an exception.
        const ssize_t read = ::getrandom(bytes.data() + got, wanted - got, 0);
        if (read < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "no random bytes for the device identity");
        got += read > 0 ? static_cast<std::size_t>(read) : 0;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digits);
    for (std::size_t i = 0; i < wanted; ++i) {
        text += Hex[bytes[i] >> 4];
        text += Hex[bytes[i] & 0xf];
    }
    return text;
}

bool IsHex(const nlohmann::json& value, std::size_t digits) {
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The identity in `file`; nothing when there is no file. Throws JsonInputError for one that
// does not hold an identity.
std::optional<DeviceIdentity> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than the limit is asked for, so a file of 4097 bytes or more shows itself as
    // too large without being read whole.
    std::string text(MaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxFileBytes)
        throw JsonInputError("the file is too large");
    const nlohmann::json kept = ParseJson(text, JsonLimits{.maxDepth = 1, .maxStringBytes = 256});
    // The object test must come first, because value() throws its own exception type on anything
    // but an object. A missing key becomes null here, which IsHex refuses as it does a number.
    if (!kept.is_object() || !IsHex(kept.value("id", nlohmann::json()), IdDigits) ||
        !IsHex(kept.value("secret", nlohmann::json()), SecretDigits))
        throw JsonInputError("it holds no identifier and secret");
    return DeviceIdentity{kept["id"], kept["secret"]};
}

}  // namespace

DeviceIdentity DeviceIdentity::Random() {
    return {RandomHex(IdDigits), RandomHex(SecretDigits)};
}

DeviceIdentity DeviceIdentity::Kept(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    // A pass is repeated only when another start stored its file between this one's read and
    // write; the next pass then normally reads that file.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            if (auto kept = Read(file))
                return *kept;
        } catch (const JsonInputError& error) {
            const auto aside = MoveFileAside(file, "unreadable");
            Debug::LogWarning(Format("The device identity in {0} cannot be read ({1}); it is kept "
                                     "as {2} and the device gets a new one",
                                     file.string(), error.what(), aside.string()));
        }
        std::error_code ignored;
        // True only when the folder was made here, so the permissions of an existing one are left
        // alone. Errors are not reported at this point.
        if (std::filesystem::create_directories(folder, ignored))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        const DeviceIdentity made = Random();
        // Another start of the game (another profile) may make one at the same moment: the
        // first kept wins, and this one reads it.
        if (WriteNewFileAtomically(file, nlohmann::json{{"id", made.id}, {"secret", made.secret}}.dump()))
            return made;
    }
    throw std::system_error(EEXIST, std::generic_category(),
                            "the device identity in " + file.string() + " keeps changing");
}

}  // namespace engine
