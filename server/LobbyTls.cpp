#include "LobbyTls.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace rampion::server {
namespace {

namespace ssl = boost::asio::ssl;

// OpenSSL's own words for a file of the wrong kind ("no start line" for a file that is no PEM).
std::string Reason(const boost::system::error_code& error) {
    std::string text = error.message();
    return text.empty() ? "unknown error" : text;
}

void CheckReadable(const std::string& file, const char* what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TlsSetupError(fmt::format("the TLS {} {} cannot be read: {}", what, file, std::strerror(errno)));
}

}  // namespace

std::shared_ptr<ssl::context> LoadLobbyTls(const std::string& certificateFile, const std::string& keyFile) {
    // Checked first by us: OpenSSL says little more than "system lib" for a missing file.
    CheckReadable(certificateFile, "certificate");
    CheckReadable(keyFile, "key");
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::no_compression);
    // TLS 1.2 only with forward secrecy and an AEAD cipher (TLS 1.3 has nothing else): no CBC
    // suites, no static RSA key exchange. The server picks, so a client's weaker wish loses.
    SSL_CTX_set_options(context->native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
    if (SSL_CTX_set_cipher_list(context->native_handle(), "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL") != 1) {
        ERR_clear_error();
        throw TlsSetupError("this OpenSSL offers no ECDHE suite with AES-GCM or ChaCha20");
    }
    boost::system::error_code error;
    // The key before the certificate: OpenSSL then drops a key that does not match rather than
    // failing with a message about the key file, and the check below names the pair.
    context->use_private_key_file(keyFile, ssl::context::pem, error);
    if (error) throw TlsSetupError(fmt::format("the TLS key {} is no PEM private key: {}", keyFile, Reason(error)));
    context->use_certificate_chain_file(certificateFile, error);
    if (error)
        throw TlsSetupError(fmt::format("the TLS certificate {} is no PEM certificate: {}", certificateFile, Reason(error)));
    if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
        ERR_clear_error();
        throw TlsSetupError(
            fmt::format("the TLS key {} does not belong to the certificate {}", keyFile, certificateFile));
    }
    return context;
}

}  // namespace rampion::server
