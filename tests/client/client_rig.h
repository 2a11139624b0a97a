// The real client on the scripted platform, with the probe modules, and a local or a scripted server to play on.
//
//     clientRig_t client(engine, "+set cl_timeout 2");
//     client.startLocalGame();                    // or: scriptedServer_t& server = client.joinScriptedServer();
//     probeUI.call(UISYS_CvarSet, {"name", "x"});
#pragma once

#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/state.h"
#include "tests/client/modules/probe.h"
#include "tests/client/scripted_server.h"
#include "tests/support/scripted/engine.h"
#include "tools/pack/pack_writer.h"

#include <memory>

// An argument of a system call.
struct probeArgument_t {
    probeArgument_t(int32_t number) : value(number) {}
    probeArgument_t(float number) : value(std::bit_cast<int32_t>(number)) {}
    probeArgument_t(std::nullptr_t) {}
    probeArgument_t(void* inModule) : inside(inModule) {}
    probeArgument_t(char* inModule) : inside(inModule) {}

    // These are copied into the module.
    probeArgument_t(const char* text) : copied(text, text + std::strlen(text) + 1) {}
    probeArgument_t(const std::string& text) : probeArgument_t(text.c_str()) {}
    probeArgument_t(const vec3f_t& vector) { appendRecord(copied, vector); }

    int32_t value = 0;
    void* inside = nullptr;
    bytes_t copied;
};

// Whatever it hands out is valid until the module is next loaded.
class probeModule_t {
public:
    explicit constexpr probeModule_t(vm_t*& loaded) : module(loaded) {}

    clientProbe_t& memory() const;

    // Cleared room in the module's memory, which is used again after 128 KB.
    void* scratch(size_t size);
    char* buffer(size_t size = MAX_STRING_CHARS) { return static_cast<char*>(scratch(size)); }

    template <typename T>
    T* make(const T& value = {})
    {
        return new (scratch(sizeof value)) T(value);
    }

    // Has the module make a system call. Errors pass to the caller.
    int32_t call(int number, const std::vector<probeArgument_t>& arguments = {});

    // A call whose last two arguments are a buffer and its size; returns the text.
    std::string callForText(int number, std::vector<probeArgument_t> arguments = {});

    // Has it make the call whenever that entry is called.
    void callAtEntry(int entry, int number, const std::vector<probeArgument_t>& arguments = {});

private:
    void store(int number, const std::vector<probeArgument_t>& arguments);

    vm_t*& module;
    size_t used = 0;
};

inline constinit probeModule_t probeUI(uiModule), probeCGame(cgameModule);

// The lines of a printed text that begin with the prefix, such as "ui: ", without it.
std::vector<std::string> linesAfter(std::string_view prefix, const std::string& printed);

class clientRig_t {
public:
    // Boots the client and runs it to its main menu. The three probe modules and the maps "probe" and "other" are added
    // to the pack, which becomes basevk/pak0.pk3.
    explicit clientRig_t(testEngine_t& testEngine, std::string_view settings = "", packWriter_t pack = {});

    // All of these return what was printed. The first runs console text in a frame of its own.
    std::string run(std::string_view text);
    std::string frames(int count = 1, int msec = 50);
    std::string framesUntil(const std::function<bool()>& condition, int limit = 400); // throws at the limit
    std::string framesUntil(clConnectionState_t state, int limit = 400);

    // On the real server with its probe game module, up to CONN_ACTIVE.
    std::string startLocalGame(std::string_view map = "probe");

    // A fresh scripted server, which has its turn before each of the client's frames.
    scriptedServer_t& addScriptedServer();

    // Connects to it, adding one if there is none, and waits for the state.
    scriptedServer_t& joinScriptedServer(clConnectionState_t state = CONN_ACTIVE);

    testEngine_t& engine;
    std::unique_ptr<scriptedServer_t> server;
    std::string printed; // by the last joinScriptedServer
};
