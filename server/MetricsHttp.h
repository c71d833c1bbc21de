#pragma once
// /healthz and /metrics alone, for a process that serves no lobby (a match server of a
// scaled-out deployment) but is watched like every other.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "ServerMetrics.h"

namespace rampion::server {

class MetricsHttp {
public:
    // Binds and listens at once (port 0: any free port). `health`, when given, says whether Redis
    // can be reached (from any thread); /healthz reports it.
    MetricsHttp(boost::asio::io_context& io, const std::string& bindAddress, uint16_t port, const ServerMetrics& metrics,
                std::function<bool()> health = {});

    void Start();
    void Stop();
    uint16_t port() const;

private:
    void Accept();

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    bool acceptFailing_ = false;
    const ServerMetrics& metrics_;
    std::function<bool()> health_;
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
};

}  // namespace rampion::server
