// An HTTP server on 127.0.0.1 that answers one request with given bytes, on a thread of its own.
#pragma once

#include "tests/support/loopback_socket.h"

#include <string>
#include <thread>

// The status line, a Content-Length, these header lines, each with its "\r\n", and the body.
std::string httpReply(std::string_view status, std::string_view headers, std::span<const uint8_t> body = {});

class httpServer_t {
public:
    // The connection stays open until the client closes it, so a reply that is cut short leaves the client waiting.
    explicit httpServer_t(std::string reply);
    ~httpServer_t();

    std::string url(std::string_view path) const;

    // Once the client has had the reply.
    void sendMore(std::span<const uint8_t> bytes) const { socket.send(bytes); }

    // Waits for the client to come and go.
    const std::string& request();

private:
    loopbackSocket_t socket{loopbackSocket_t::TCP_LISTENER};
    std::string received;
    std::thread thread;
};
