#pragma once

#include "server/game_module.h"
#include "tests/server/test_server.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

using enum scriptedClient_t::phase_t;

// A test's engine, which the test starts with the settings that it needs.
class serverTest_t : public testing::Test {
protected:
    void start(std::string_view settings = "", std::string_view map = "probe")
    {
        server.emplace(engine, settings, map);
    }

    // Unlike the console command, this starts no client.
    static void setDedicated(const char* value)
    {
        Cvar_SetForced("dedicated", value);
        com_dedicated->modified = false;
    }

    // The last answer to a connectionless request, or "" for none.
    std::string ask(testPeer_t& peer, std::string_view request, int msec = 50)
    {
        peer.inbox = {};
        peer.sendText(request);
        printed = server->frames(1, msec);
        std::string answer;
        while (const auto packet = peer.receive()) {
            if (NET_IsOOBPacket(*packet))
                answer = oobText(*packet);
        }
        return answer;
    }

    // Sends the command and waits until it has run; returns what the server printed.
    std::string send(testClient_t& client, const std::string& command)
    {
        client.command(command);
        return server->framesUntil([&] { return client.allCommandsAcknowledged() || client.phase == DROPPED; });
    }

    testEngine_t engine;
    std::optional<testServer_t> server;
    std::string printed;
};

inline size_t countOf(std::string_view text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string_view::npos; at += part.size())
        count++;
    return count;
}
