#pragma once
// The reader of every request the server's HTTP ports take. Beast's own parser bounds a request's
// header, but not the trailer fields of a chunked body: those it stores as they come, and one
// longer than its fields can hold throws out of the parser. Here the fields of the header and of
// the trailers share one allowance, and a field beyond it is a parse error like any other limit.
#include <cstddef>
#include <cstdint>

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace rampion::server {

// The largest request body the port reads; a login body is a few dozen bytes.
constexpr size_t kMaxLobbyRequestBody = 8 * 1024;
// The most a request's header and trailers may take together, in bytes.
constexpr size_t kMaxLobbyRequestHeader = 8 * 1024;
// The most a connection's read buffer holds: a whole header, or whole trailers, must fit in it,
// since the parser looks for their end before it reads a field.
constexpr size_t kMaxLobbyReadBuffer = 2 * kMaxLobbyRequestHeader;

class LobbyRequestParser : public boost::beast::http::request_parser<boost::beast::http::string_body> {
public:
    explicit LobbyRequestParser(size_t bodyLimit) {
        header_limit(static_cast<std::uint32_t>(kMaxLobbyRequestHeader));
        body_limit(bodyLimit);
    }

private:
    void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText,
                       boost::beast::string_view value, boost::beast::error_code& error) override {
        // The field as it was written: its name, ": ", its value and the line's end.
        const size_t size = nameText.size() + value.size() + 4;
        if (size > fieldAllowance_) {
            error = boost::beast::http::error::header_limit;
            return;
        }
        fieldAllowance_ -= size;
        get().insert(name, nameText, value);
    }

    size_t fieldAllowance_ = kMaxLobbyRequestHeader;
};

}  // namespace rampion::server
