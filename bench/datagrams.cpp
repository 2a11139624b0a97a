// Receiving datagrams from a real socket on 127.0.0.1 through the real event pump, beside a bare receive loop.
#include "app/app.h"
#include "bench/support/goals.h"
#include "core/cvar.h"
#include "core/event.h"
#include "core/system.h"
#include "core/zone.h"
#include "platform/sockets/socket_address.h"
#include "platform/sockets/sockets.h"
#include "tests/support/loopback_socket.h"

#include <unistd.h>

constexpr int BURST = 64; // fits in a socket's buffer
constexpr size_t DATAGRAM_BYTES = 200;

static uint8_t buffer[MAX_MESSAGE_BYTES];

// Only the receiving is timed.
static void receiveBursts(benchmark::State& state, int port, const auto& receiveOne)
{
    const loopbackSocket_t sender;
    const bytes_t datagram(DATAGRAM_BYTES);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < BURST; ++i)
            sender.send(datagram, port);
        state.ResumeTiming();

        int received = 0;
        while (receiveOne())
            ++received;
        if (received != BURST)
            return state.SkipWithError("datagrams were lost");
    }
}

static void bareLoop(benchmark::State& state)
{
    const int port = loopbackSocket_t().port();
    socketAddress_t address = NET_AddressToSockaddr(NET_IpAddress({127, 0, 0, 1}, port));
    const socket_t socket = Sock_Open(SOCKET_UDP);
    Sock_SetNonBlocking(socket);
    Sock_Bind(socket, address, sizeof address);
    receiveBursts(state, port, [&] { return Sock_Receive(socket, buffer, &address) >= 0; });
    Sock_Close(socket);
}
BENCHMARK(bareLoop);

static void getPacket(benchmark::State& state)
{
    receiveBursts(state, Cvar_IntOf("net_port"), [] {
        netAddress_t from;
        msg_t msg;
        MSG_InitBuffer(msg, buffer);
        return NET_GetPacket(from, msg);
    });
}
BENCHMARK(getPacket);

static void nextEvent(benchmark::State& state)
{
    receiveBursts(state, Cvar_IntOf("net_port"), [] {
        const comEvent_t event = Sys_NextEvent();
        if (event.data)
            Z_Free(event.data);
        return event.type == CE_PACKET;
    });
}
BENCHMARK(nextEvent);

// This program runs the real platform layer, so the scripted engine that the others boot is not linked.
testEngine_t::testEngine_t()
{
    scratch.putFile("basevk/default.cfg", "// nothing to set\n");
}

// Like a terminal where nobody types. Input that has ended would spare the pump its look at it.
static void keepInputOpen()
{
    int ends[2];
    if (pipe(ends) == 0)
        dup2(ends[0], STDIN_FILENO);
}

void setUpBenchmarks(testEngine_t& engine)
{
    keepInputOpen();
    Com_Startup("+set fs_basepath \"" + engine.root().string() + "\" +set fs_game \"\" +set dedicated 1 " +
                "+set net_ip 127.0.0.1 +set net_port " + std::to_string(loopbackSocket_t().port()));
    NET_Init();
}

void reportGoals()
{
    reportAtLeast("datagrams through Sys_NextEvent, rate against a bare loop",
                  secondsOf("bareLoop") / secondsOf("nextEvent"), 0.5);
    reportFigure("datagrams through NET_GetPacket alone, rate against a bare loop",
                 secondsOf("bareLoop") / secondsOf("getPacket"));
    reportFigure("microseconds for a datagram through Sys_NextEvent", secondsOf("nextEvent") / BURST * 1e6);
}
