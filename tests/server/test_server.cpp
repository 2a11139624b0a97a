/*
 * Runs the real server inside a test, in step with scripted clients, and lets the test act through
 * the game module. Console text, waiting and joining all come down to frames(), which moves the
 * clients and then the engine. A system call is written into the module's own memory, set off by
 * the console command probe_call, and its result is read back from there. All access to that
 * memory starts from svMap.gameEntities, so a map with the probe module must be running first.
 */
#include "tests/server/test_server.h"

#include "server/game_module.h"
#include "server/world.h"

#include <sstream>

// The base is constructed before peer, so it may store these functions but not call them yet. They
// hold this, so a client must stay at its address, as it does in the server's list.
testClient_t::testClient_t(std::string_view address)
    : scriptedClient_t({[this](byteSpan_t packet) { peer.send(packet); }, [this] { return peer.receive(); }}),
      peer(address)
{
}

probeMemory_t& probe()
{
    return *reinterpret_cast<probeMemory_t*>(svMap.gameEntities);
}

uint8_t* probeScratch(size_t size)
{
    static size_t used;
    size = Math_AlignUp<size_t>(size, 4);
    if (used + size > sizeof probe().scratch)
        used = 0;
    return probe().scratch + std::exchange(used, used + size);
}

// A pointer travels as its offset from the entity array, with a flag that tells it from a number.
// Offset 0 is a real address, so null is passed as an unflagged 0.
callWord_t::callWord_t(void* inside)
    : value(static_cast<int32_t>(static_cast<uint8_t*>(inside) - svMap.gameEntities)), isPointer(true)
{
}

callWord_t::callWord_t(const std::string& text) : callWord_t(std::strcpy(textBuffer(text.size() + 1), text.c_str())) {}

int32_t gameCall(int number, const std::vector<callWord_t>& arguments)
{
    probeMemory_t& memory = probe();
    std::ranges::fill(memory.callWords, 0);
    memory.callWords[0] = number;
    // Bit n marks word n as a pointer. Word 0 is the call's number, so pointers as first and third
    // argument give 1 << 1 | 1 << 3 = 10.
    memory.pointerWords = 0;
    for (size_t word = 1; const callWord_t& argument : arguments) {
        memory.pointerWords |= argument.isPointer << word;
        memory.callWords[word++] = argument.value;
    }
    Cmd_RunLine("probe_call");
    return memory.callResult;
}

lines_t entryCalls(const std::string& printed)
{
    lines_t calls;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("game: "))
            calls.push_back(line.substr(6));
    }
    return calls;
}

testServer_t::testServer_t(testEngine_t& testEngine, std::string_view settings, std::string_view map)
    : engine(testEngine)
{
    putGameData([&](const std::string& gamePath, const bytes_t& contents) { engine.putFile(gamePath, contents); });
    engine.putDirectory(PROBE_GAME_DIRECTORY);
    constexpr int TRACED = (1 << GAMEENTRY_ClientThink) - 1;
    engine.boot("+set dedicated 1 +set sv_pure 0 +set probe_trace " + std::to_string(TRACED) + " " +
                std::string(settings));
    if (!map.empty())
        run("map " + std::string(map));
}

std::string testServer_t::run(std::string_view text)
{
    scripted.typeLine(text);
    return frames();
}

std::string testServer_t::frames(int count, int msec)
{
    std::string printed;
    for (int frame = 0; frame < count; frame++) {
        for (testClient_t& client : clients) {
            if (!client.silent)
                client.frame(msec);
        }
        printed += engine.runFrames(1, msec);
    }
    return printed;
}

std::string testServer_t::framesUntil(const std::function<bool()>& condition, int limit)
{
    std::string printed;
    while (!condition()) {
        if (limit-- == 0)
            throw std::runtime_error("waited in vain, while the server printed:\n" + printed.substr(0, 2000));
        printed += frames();
    }
    return printed;
}

testClient_t& testServer_t::addClient(std::string address)
{
    // The count outlives the server, so clients of a later test do not start again at the same
    // addresses.
    static int count;
    if (address.empty())
        address = "10.0.1." + std::to_string(++count % 256) + ":5000";
    return clients.emplace_back(address);
}

testClient_t& testServer_t::join(scriptedClient_t::phase_t phase, std::string_view userinfo)
{
    testClient_t& client = addClient();
    // A client wanted in the LOADING phase must not go on by itself, or it could be past it when
    // the test looks.
    client.entersByItself = phase > scriptedClient_t::LOADING;
    client.userinfo += userinfo;
    framesUntil([&] { return client.phase >= phase; });
    return client;
}

int testServer_t::addBot()
{
    const int slot = gameCall(GTRAP_BOT_CLIENT_ALLOC);
    if (slot >= 0) {
        gameCall(GTRAP_USERINFO_SET, {slot, "\\name\\bot"});
        SV_CallGame(GAMEENTRY_ClientConnect, slot, true, true);
        SV_CallGame(GAMEENTRY_ClientBegin, slot);
    }
    return slot;
}

sharedGameEntity_t& testServer_t::place(int number, const vec3f_t& origin, int32_t serverFlags)
{
    sharedGameEntity_t& entity = probe().entities[number];
    entity.state.origin = entity.state.pos.trBase = entity.link.currentOrigin = origin;
    entity.link.mins = {-8, -8, -8};
    entity.link.maxs = {8, 8, 8};
    entity.link.serverFlags = serverFlags;
    // Left at 0, the owner would be entity 0, and traces that skip that entity would skip this one
    // too.
    entity.link.ownerNum = ENTITYNUM_NONE;
    SV_LinkEntityIntoWorld(entity);
    return entity;
}
