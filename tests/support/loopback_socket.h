// A real socket on 127.0.0.1, made straight from the system's calls, to stand opposite the engine's own.
#pragma once

#include "tools/common/bytes.h"

#include <optional>

class loopbackSocket_t {
public:
    enum kind_t { UDP, TCP_LISTENER };

    // On a free port. Throws std::runtime_error on failure.
    explicit loopbackSocket_t(kind_t kind = UDP);
    loopbackSocket_t(const loopbackSocket_t&) = delete;
    ~loopbackSocket_t();

    int port() const { return ownPort; }

    // The listener becomes the first connection made to it; false when none comes in time.
    bool acceptConnection();

    // A connection needs no port.
    void send(std::span<const uint8_t> bytes, int toPort = 0) const;

    // None when nothing comes in time; empty when the connection has ended.
    std::optional<bytes_t> receive(int msec = PATIENCE_MSEC);
    int lastSenderPort = 0;

    static constexpr int PATIENCE_MSEC = 20000;

private:
    uintptr_t handle;
    int ownPort;
};
