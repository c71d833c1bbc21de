#pragma once
// The lobby's TLS settings: its certificate (chain) and private key read from PEM files, so that
// the login speaks https and the lobby's WebSocket wss.
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace rampion::server {

// A certificate or key that cannot serve: missing, unreadable, not PEM, or not a pair.
class TlsSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TlsSetupError naming the file and what is wrong with it.
std::shared_ptr<boost::asio::ssl::context> LoadLobbyTls(const std::string& certificateFile, const std::string& keyFile);

}  // namespace rampion::server
