// The real server with the probe game module, and scripted clients around it on the in-memory network.
#pragma once

#include "server/state.h"
#include "tests/server/game_data.h"
#include "tests/server/modules/probe.h"
#include "tests/support/scripted/engine.h"
#include "tests/support/scripted/network.h"
#include "tests/support/scripted_client.h"

#include <list>

using lines_t = std::vector<std::string>;

class testClient_t : public scriptedClient_t {
public:
    explicit testClient_t(std::string_view address);

    serverClient_t& record() const { return *SV_ClientForNum(slot); }

    testPeer_t peer;
    bool silent = false; // it then neither reads nor sends in the server's frames
};

// The module's memory, valid until the module is next loaded.
probeMemory_t& probe();

// Room in that memory for a system call's argument or result. It is used again after 32 KB.
uint8_t* probeScratch(size_t size);

template <typename T>
T* inProbe(const T& value = {})
{
    return new (probeScratch(sizeof value)) T(value);
}

inline char* textBuffer(size_t size = MAX_STRING_CHARS)
{
    return static_cast<char*>(std::memset(probeScratch(size), 0, size));
}

struct callWord_t {
    callWord_t(int32_t number) : value(number) {}
    callWord_t(float number) : value(std::bit_cast<int32_t>(number)) {}
    callWord_t(std::nullptr_t) {}
    callWord_t(void* inside); // the module's memory
    callWord_t(char* inside) : callWord_t(static_cast<void*>(inside)) {}
    callWord_t(const char* text) : callWord_t(std::string(text)) {} // these three are copied there
    callWord_t(const std::string& text);
    callWord_t(const vec3f_t& vector) : callWord_t(inProbe(vector)) {}

    int32_t value = 0;
    bool isPointer = false;
};

// Has the module make a system call. Errors pass to the caller.
int32_t gameCall(int number, const std::vector<callWord_t>& arguments = {});

// The module's trace lines in a printed text, without their prefix.
lines_t entryCalls(const std::string& printed);

class testServer_t {
public:
    // Boots a dedicated server that is not pure and traces all entry calls but the frames, the moves and the console;
    // the settings come after these. Without a map name no map is started.
    explicit testServer_t(testEngine_t& testEngine, std::string_view settings = "", std::string_view map = "probe");

    // Runs console text in a frame of its own, and returns what was printed.
    std::string run(std::string_view text);

    // Each frame, the clients have their turn and then the server. Both return what was printed.
    std::string frames(int count = 1, int msec = 50);
    std::string framesUntil(const std::function<bool()>& condition, int limit = 400); // throws at the limit

    // A client at the next free address, or the given one. The second waits until it has come as far as the phase.
    testClient_t& addClient(std::string address = "");
    testClient_t& join(scriptedClient_t::phase_t phase = scriptedClient_t::ACTIVE, std::string_view userinfo = "");
    static int addBot();

    // Links a box of 16 units.
    static sharedGameEntity_t& place(int number, const vec3f_t& origin, int32_t serverFlags = 0);

    testEngine_t& engine;
    std::list<testClient_t> clients;
};
