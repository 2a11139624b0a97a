// What the client's fuzz targets share: one running client, and well-formed traffic to begin from.
#pragma once

#include "app/shutdown.h"
#include "client/client.h"
#include "tests/client/client_rig.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/test_message.h"

inline clientRig_t* fuzzedClient;

// The template of the HTTP download is refused, so nothing leaves the process.
inline void startFuzzedClient(testEngine_t& engine, const std::string& settings = "")
{
    fuzzedClient = new clientRig_t(engine, "+set vm_ui 1 +set vm_cgame 1 +set dl_source \"none://\" " + settings);
}

inline packWriter_t samplePack()
{
    return packWriter_t().add("a.txt", "a", {ZIP_STORED});
}

// With the frame's own recovery from an error.
inline void runAsFrame(const std::function<void()>& action)
{
    try {
        action();
    } catch (const comError_t& error) {
        Com_RecoverFromError(error);
    }
}

// Messages of every kind, from behind the channel's header. The first is a gamestate.
inline std::vector<bytes_t> sampleServerMessages(const std::string& systemInfo = "")
{
    std::vector<bytes_t> messages;
    const auto add = [&](const messageWriter_t& writeBody) {
        testMessage_t msg;
        MSG_WriteInt32(msg, 0);
        writeBody(msg);
        MSG_WriteU8(msg, svc_end);
        messages.push_back(msg.bytes());
    };

    const auto server = std::make_unique<scriptedServer_t>();
    server->configStrings[CONFIGSTRING_SYSTEMINFO] += systemInfo;
    server->baselines[5] = {.entityNumber = 5, .modelindex = 2};
    add([&](msg_t& msg) { server->writeGamestate(msg); });

    const char* const commands[] = {"cs 7 \"text\"", "bcs0 1 \"\\a\\b\"", "bcs1 1 c", "bcs2 1 d", "map_restart"};
    for (int number = 1; const char* command : commands) {
        const scriptedWorld_t before = server->world;
        server->world.time += 50;
        server->world.entities[number * 3 % 7] = {.entityNumber = number * 3 % 7, .origin = {1.5f, 2, 3}};
        server->world.entities.erase(number);
        add([&](msg_t& msg) {
            MSG_WriteU8(msg, svc_serverCommand);
            MSG_WriteInt32(msg, number);
            MSG_WriteString(msg, command);
            server->writeSnapshot(msg, number > 1, number > 1 ? &before : nullptr);
        });
        number++;
    }

    const bytes_t pack = samplePack().build();
    add([&](msg_t& msg) { scriptedServer_t::writeBlock(msg, 0, pack, static_cast<int32_t>(pack.size())); });
    add([&](msg_t& msg) { scriptedServer_t::writeBlock(msg, 1, {}); });
    return messages;
}
