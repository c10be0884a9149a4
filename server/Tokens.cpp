#include "server/Tokens.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <jwt/jwt.hpp>

#include "platform/services/Authentication.h"

namespace server {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string TextOf(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

Key PrivateKeyOf(const std::string& pem) {
    Bio in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free_all);
    Key key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr,
            &EVP_PKEY_free);
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        throw std::runtime_error("The server's key is not an RSA private key in PEM form");
    return key;
}

std::string PublicPemOf(EVP_PKEY* key) {
    Bio out(BIO_new(BIO_s_mem()), &BIO_free_all);
    if (!out || PEM_write_bio_PUBKEY(out.get(), key) != 1)
        throw std::runtime_error("Cannot write the server's public key");
    return TextOf(out.get());
}

void WriteFile(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        throw std::runtime_error("Cannot create " + file.string() + " (it may exist already)");
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) != 0 || !written)
        throw std::runtime_error("Cannot write " + file.string());
}

}  // namespace

TokenSigner::TokenSigner(std::string privateKeyPem, std::string issuer)
    : _privateKeyPem(std::move(privateKeyPem)), _issuer(std::move(issuer)) {
    _publicKeyPem = PublicPemOf(PrivateKeyOf(_privateKeyPem).get());
}

std::string TokenSigner::Issue(const Caller& caller, std::int64_t issuedAt) const {
    jwt::jwt_object token{jwt::params::algorithm("RS256"), jwt::params::secret(_privateKeyPem)};
    token.add_claim("sub", caller.userId)
        .add_claim("iss", _issuer)
        .add_claim("iat", issuedAt)
        .add_claim("exp", issuedAt + Lifetime.count());
    if (!caller.deviceId.empty())
        token.add_claim("deviceId", caller.deviceId);
    if (caller.developer)
        token.add_claim("developer", true);
    if (caller.admin)
        token.add_claim("admin", true);
    return token.signature();
}

TokenVerifier::TokenVerifier(std::string publicKeyPem, std::string issuer)
    : _publicKeyPem(std::move(publicKeyPem)), _issuer(std::move(issuer)) {}

Caller TokenVerifier::Verify(const std::string& token) const {
    nlohmann::json claims;
    try {
        claims = services::VerifiedCustomTokenClaims(
            token, services::TokenIssuer{_publicKeyPem, services::TokenAlgorithm::RS256, _issuer,
                                         Leeway});
    } catch (const services::InvalidTokenError& error) {
        throw TokenError(error.what());
    }
    const auto text = [&claims](const char* name) {
        const auto found = claims.find(name);
        return found != claims.end() && found->is_string() ? found->get<std::string>()
                                                           : std::string();
    };
    const auto flag = [&claims](const char* name) {
        const auto found = claims.find(name);
        return found != claims.end() && *found == true;
    };
    return Caller{text("sub"), text("deviceId"), flag("developer"), flag("admin")};
}

std::string ReadKeyFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read the key file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteDevelopmentKeyPair(const std::filesystem::path& folder) {
    Key key(EVP_RSA_gen(2048), &EVP_PKEY_free);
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
