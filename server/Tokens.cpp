/*
 * Makes and checks RS256 tokens, from PEM text and raw bytes up to a Caller. Issue builds the
 * claims, encodes them behind a fixed header and signs that exact text; Verify runs the other way,
 * checking the shape, the algorithm and the signature before it reads a claim, then issuer,
 * audience and times. Keys are decoded in the constructors, so a bad key fails there as
 * std::runtime_error, while a bad token fails later as TokenError. The remaining functions read
 * key files and create a development pair.
 */
#include "server/Tokens.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonInput.h"

namespace server {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The header every token of ours carries, {"alg":"RS256","typ":"JWT"}, encoded.
constexpr std::string_view EncodedHeader = "eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCJ9";

// Claims are flat: an audience list is the deepest value.
constexpr engine::JsonLimits ClaimLimits{.maxDepth = 2, .maxStringBytes = 1024};

constexpr char Base64UrlDigits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Encodes without padding. Bits gather in `bits` and leave six at a time from the top; older ones
// may shift out of the 32 bits, since the mask takes just the six wanted. The single byte 0x4d
// gives 010011 and a rest of 01, filled up to 010000: "TQ".
std::string Base64Url(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += Base64UrlDigits[(bits >> held) & 0x3f];
        }
    }
    if (held > 0)
        text += Base64UrlDigits[(bits << (6 - held)) & 0x3f];
    return text;
}

// Unpadded base64url, as tokens carry it; nullopt for anything else.
std::optional<std::string> FromBase64Url(std::string_view text) {
    // Built once, on the first call. The -1 marks every character outside the alphabet, so '=',
    // '+' and '/' are refused too.
    static const std::array<std::int8_t, 256> values = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char>(Base64UrlDigits[i])] = static_cast<std::int8_t>(i);
        return table;
    }();
    // Four characters carry three bytes, and a rest of two or three carries one or two. A single
    // one left over holds six bits, too few for a byte, so no encoder produces that length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char c : text) {
        const int value = values[c];
        if (value < 0)
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return bytes;
}

// Takes ownership of `key`. A null is fine here: EVP_PKEY_free ignores it, and callers test the
// result.
SharedKey Shared(EVP_PKEY* key) {
    return SharedKey(key, &EVP_PKEY_free);
}

// The BIO reads `pem` in place, without a copy. PEM can also hold keys of other kinds, such as
// elliptic curve ones, so the type is checked here rather than at the first signature.
SharedKey PrivateKeyOf(const std::string& pem) {
    Bio in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free_all);
    SharedKey key = Shared(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        throw std::runtime_error("The server's key is not an RSA private key in PEM form");
    return key;
}

SharedKey PublicKeyOf(const std::string& pem) {
    Bio in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free_all);
    SharedKey key = Shared(in ? PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        throw std::runtime_error("The token key is not an RSA public key in PEM form");
    return key;
}

// The data belongs to the BIO, so it is copied out before the caller frees it.
std::string TextOf(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string PublicPemOf(EVP_PKEY* key) {
    Bio out(BIO_new(BIO_s_mem()), &BIO_free_all);
    if (!out || PEM_write_bio_PUBKEY(out.get(), key) != 1)
        throw std::runtime_error("Cannot write the server's public key");
    return TextOf(out.get());
}

// SHA-256 fetched once for the whole program, so no signature looks it up again.
const EVP_MD* Sha256() {
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> digest(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    if (!digest)
        throw std::runtime_error("OpenSSL offers no SHA-256");
    return digest.get();
}

// Signs in two calls: the first, without a buffer, asks for the largest size a signature can have,
// and the second writes it. The final resize cuts the string to the size really written.
std::string SignRs256(EVP_PKEY* key, std::string_view data) {
    MdContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, Sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, nullptr, 0) != 1)
        throw std::runtime_error("Cannot sign a token");
    std::string signature(size, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        throw std::runtime_error("Cannot sign a token");
    signature.resize(size);
    return signature;
}

bool VerifiesRs256(EVP_PKEY* key, std::string_view data, std::string_view signature) {
    // Each thread readies a verification with the key once and uses it for every token
    // after: nothing is looked up in OpenSSL's tables, which take locks, per token.
    using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
    // One context is kept per thread, for the key used last; a thread that alternates between two
    // keys sets it up anew at each change. The context holds its own reference to the key, so
    // while it lives no other key can appear at the same address and comparing pointers is enough.
    thread_local EVP_PKEY* readyFor = nullptr;
    thread_local KeyContext ready(nullptr, &EVP_PKEY_CTX_free);
    if (readyFor != key) {
        KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
        if (!context || EVP_PKEY_verify_init(context.get()) != 1 ||
            EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
            EVP_PKEY_CTX_set_signature_md(context.get(), Sha256()) != 1)
            return false;
        // Replaced only after the whole setup succeeded, so a failure leaves the former context
        // and its key still matching.
        ready = std::move(context);
        readyFor = key;
    }
    // EVP_PKEY_verify takes a finished digest, not the data, so the hash is computed first.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &digestSize, Sha256(), nullptr) != 1)
        return false;
    // The result is 0 for a signature that does not match and may be negative for other errors, so
    // it must be compared with 1, not used as a truth value.
    return EVP_PKEY_verify(ready.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                           signature.size(), digest, digestSize) == 1;
}

// Decodes the header or the claims. `what` names the part in the error, which never quotes its
// content. Text that does not parse and JSON that is no object end in the same error, as the catch
// falls through to the last throw.
nlohmann::json DecodedPart(std::string_view encoded, const char* what) {
    const auto bytes = FromBase64Url(encoded);
    if (!bytes)
        throw TokenError(std::string("The token's ") + what + " is not base64url");
    try {
        nlohmann::json part = engine::ParseJson(*bytes, ClaimLimits);
        if (part.is_object())
            return part;
    } catch (const engine::JsonInputError&) {
    }
    throw TokenError(std::string("The token's ") + what + " is not a JSON object");
}

// A time written as a fraction or as a string counts as missing.
std::int64_t Seconds(const nlohmann::json& claims, const char* name) {
    const auto found = claims.find(name);
    if (found == claims.end() || !found->is_number_integer())
        throw TokenError(std::string("The token has no \"") + name + "\" time");
    return found->get<std::int64_t>();
}

// A token may name its audience as one string or as a list; in a list one match is enough, and
// entries that are not strings are skipped.
bool IsFor(const nlohmann::json& audience, const std::string& expected) {
    if (audience.is_string())
        return audience == expected;
    if (audience.is_array())
        for (const nlohmann::json& one : audience)
            if (one.is_string() && one == expected)
                return true;
    return false;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// O_EXCL makes an existing file an error instead of overwriting it. The mode is given at creation,
// so a private key is at no moment readable by others.
void WriteFile(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        throw std::runtime_error("Cannot create " + file.string() + " (it may exist already)");
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the condition so that the descriptor is released after a failed write
    // as well.
    if (::close(fd) != 0 || !written)
        throw std::runtime_error("Cannot write " + file.string());
}

}  // namespace

// The members are initialised in the order the class declares them, so `_key` must stay declared
// before `_publicKeyPem`, which is derived from it.
TokenSigner::TokenSigner(const std::string& privateKeyPem, std::string issuer, std::string audience)
    : _key(PrivateKeyOf(privateKeyPem)),
      _publicKeyPem(PublicPemOf(_key.get())),
      _issuer(std::move(issuer)),
      _audience(std::move(audience)) {}

// A token issued at 1000 expires at 4600. Empty or false properties of the caller are left out,
// and Verify reads their absence as the same empty or false value.
std::string TokenSigner::Issue(const Caller& caller, std::int64_t issuedAt) const {
    nlohmann::json claims = {{"sub", caller.userId},
                             {"iss", _issuer},
                             {"aud", _audience},
                             {"iat", issuedAt},
                             {"exp", issuedAt + Lifetime.count()}};
    if (!caller.deviceId.empty())
        claims["deviceId"] = caller.deviceId;
    if (caller.developer)
        claims["developer"] = true;
    if (caller.admin)
        claims["admin"] = true;
    std::string token(EncodedHeader);
    token += '.';
    token += Base64Url(claims.dump());
    // The signature covers the header, the dot and the claims as encoded, so nothing may be
    // appended to `token` before this.
    const std::string signature = SignRs256(_key.get(), token);
    token += '.';
    token += Base64Url(signature);
    return token;
}

TokenVerifier::TokenVerifier(const std::string& publicKeyPem, std::string issuer, std::string audience)
    : _key(PublicKeyOf(publicKeyPem)), _issuer(std::move(issuer)), _audience(std::move(audience)) {}

// The checks run from cheap to costly: the length limit comes before any decoding, which bounds
// the work spent on arbitrary input.
Caller TokenVerifier::Verify(std::string_view token) const {
    if (token.empty() || token.size() > MaxTokenBytes)
        throw TokenError("The token is empty or too long");
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // Equal positions mean a single dot, and a dot between the two means more than three parts. In
    // "a.b.c" the dots are at 1 and 3 and the middle is "b".
    if (firstDot == std::string_view::npos || firstDot == lastDot ||
        token.substr(firstDot + 1, lastDot - firstDot - 1).find('.') != std::string_view::npos)
        throw TokenError("The token is not three dot-separated parts");
    const nlohmann::json header = DecodedPart(token.substr(0, firstDot), "header");
    // The algorithm is fixed here and not chosen by the token. A missing "alg" becomes null, which
    // differs from the string.
    if (header.value("alg", nlohmann::json()) != "RS256")
        throw TokenError("The token is not signed with RS256");
    const auto signature = FromBase64Url(token.substr(lastDot + 1));
    if (!signature || !VerifiesRs256(_key.get(), token.substr(0, lastDot), *signature))
        throw TokenError("The token's signature does not verify");

    // Parsed after the signature holds, so every claim below comes from the key's owner.
    const nlohmann::json claims =
        DecodedPart(token.substr(firstDot + 1, lastDot - firstDot - 1), "claims");
    if (claims.value("iss", nlohmann::json()) != _issuer)
        throw TokenError("The token was issued by someone else");
    if (const auto audience = claims.find("aud"); audience == claims.end() || !IsFor(*audience, _audience))
        throw TokenError("The token is not meant for this server");
    const std::int64_t now = UnixNow();
    // With "exp" at 4600 and 30 seconds of leeway, the token still passes at 4630 and fails at
    // 4631.
    if (Seconds(claims, "exp") + Leeway.count() < now)
        throw TokenError("The token has expired");
    if (Seconds(claims, "iat") > now + Leeway.count())
        throw TokenError("The token was issued in the future");
    // A claim of another type reads as empty, like a missing one.
    const auto text = [&claims](const char* name) {
        const auto found = claims.find(name);
        return found != claims.end() && found->is_string() ? found->get<std::string>()
                                                           : std::string();
    };
    // Only the JSON value true grants a flag; 1 or "true" does not.
    const auto flag = [&claims](const char* name) {
        const auto found = claims.find(name);
        return found != claims.end() && *found == true;
    };
    Caller caller{text("sub"), text("deviceId"), flag("developer"), flag("admin")};
    if (caller.userId.empty())
        throw TokenError("The token names no user");
    return caller;
}

std::string ReadKeyFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read the key file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The private key is written unencrypted, and first: if its file already exists, WriteFile throws
// before the public key is touched, so an existing pair stays matched.
void WriteDevelopmentKeyPair(const std::filesystem::path& folder) {
    SharedKey key = Shared(EVP_RSA_gen(2048));
    if (!key)
        throw std::runtime_error("Cannot make an RSA key");
    Bio out(BIO_new(BIO_s_mem()), &BIO_free_all);
    if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("Cannot write the private key");
    std::filesystem::create_directories(folder);
    WriteFile(folder / "server-key.pem", TextOf(out.get()), 0600);
    WriteFile(folder / "server-key.pub.pem", PublicPemOf(key.get()), 0644);
}

}  // namespace server
