/*
 * Plays the server's side of one HTTP exchange: a thread takes a connection, gathers what arrives,
 * and sends the prepared reply when the text ends in a blank line. The calling thread may read the
 * gathered text only after joining, so request joins first.
 */
#include "tests/support/http_server.h"

std::string httpReply(std::string_view status, std::string_view headers, std::span<const uint8_t> body)
{
    std::string reply = "HTTP/1.1 ";
    reply.append(status).append("\r\nConnection: close\r\nContent-Length: ").append(std::to_string(body.size()));
    reply.append("\r\n").append(headers).append("\r\n");
    return reply.append(reinterpret_cast<const char*>(body.data()), body.size());
}

httpServer_t::httpServer_t(std::string reply)
{
    thread = std::thread([this, reply = toBytes(reply)] {
        if (!socket.acceptConnection())
            return;
        // Ends when the client closes the connection or stays silent for the default wait.
        for (auto bytes = socket.receive(); bytes && !bytes->empty(); bytes = socket.receive()) {
            received.append(bytes->begin(), bytes->end());
            if (received.ends_with("\r\n\r\n"))
                socket.send(reply);
        }
    });
}

httpServer_t::~httpServer_t()
{
    // Joins before the members go, as destroying a thread that is still joinable ends the process.
    request();
}

std::string httpServer_t::url(std::string_view path) const
{
    return ("http://127.0.0.1:" + std::to_string(socket.port())).append(path);
}

const std::string& httpServer_t::request()
{
    if (thread.joinable())
        thread.join();
    return received;
}
