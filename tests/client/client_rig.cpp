/*
 * Brings up the client on the scripted engine and lets a test make system calls through the probe
 * modules loaded in it. A probe call goes by way of a block of memory inside the module: the
 * number and arguments are written there, the module is entered, and the result is read back from
 * the same block. The rig moves time on frame by frame and hands back the printed text.
 */
#include "tests/client/client_rig.h"

#include "tests/server/game_data.h"
#include "vm/memory.h"

#include <sstream>
#include <utility>

clientProbe_t& probeModule_t::memory() const
{
    if (!module)
        throw std::logic_error("the module is not loaded");
    // The module answers with an address of its own, which has to be turned into a host pointer.
    // Asking at each use means that no pointer from an earlier load is kept.
    return *static_cast<clientProbe_t*>(VM_ArgToHostPtrOf(module, VM_CallWithWords(module, {PROBE_ENTRY_MEMORY})));
}

void* probeModule_t::scratch(size_t size)
{
    size = Math_AlignUp<size_t>(size, 4);
    // A request that doesn't fit in what is left starts again at the front, over the room handed
    // out first.
    if (used + size > sizeof clientProbe_t::scratch)
        used = 0;
    return std::memset(memory().scratch + std::exchange(used, used + size), 0, size);
}

void probeModule_t::store(int number, const std::vector<probeArgument_t>& arguments)
{
    clientProbe_t& probe = memory();
    std::ranges::fill(probe.callWords, 0);
    probe.callWords[0] = number;
    probe.pointerWords = 0;
    for (int word = 1; const auto& [value, inside, copied] : arguments) {
        void* const target =
            copied.empty() ? inside : std::memcpy(scratch(copied.size()), copied.data(), copied.size());
        // Bit 2, value 4, marks the second argument as a pointer. Its word then holds the offset
        // from the start of the block, so a pointer passed in place must lie in the module's
        // memory. A null pointer gets no bit and goes as 0.
        probe.pointerWords |= (target != nullptr) << word;
        probe.callWords[word++] =
            target ? static_cast<int32_t>(static_cast<char*>(target) - reinterpret_cast<char*>(&probe)) : value;
    }
}

int32_t probeModule_t::call(int number, const std::vector<probeArgument_t>& arguments)
{
    store(number, arguments);
    VM_Call(module, PROBE_ENTRY_CALL);
    return memory().callResult;
}

std::string probeModule_t::callForText(int number, std::vector<probeArgument_t> arguments)
{
    char* const text = std::strcpy(buffer(BIG_STRING_CHARS), "(untouched)");
    // As a char* the buffer is passed in place; a const char* would be copied, and the module
    // would write to the copy.
    arguments.insert(arguments.end(), {text, BIG_STRING_CHARS});
    call(number, arguments);
    return text;
}

void probeModule_t::callAtEntry(int entry, int number, const std::vector<probeArgument_t>& arguments)
{
    store(number, arguments);
    // The stored words are shared with call(), so a later call() replaces them. The mask is
    // assigned, not added to: entry 3 gives 8 and drops an earlier entry.
    memory().callAtEntries = 1 << entry;
}

std::vector<std::string> linesAfter(std::string_view prefix, const std::string& printed)
{
    std::vector<std::string> found;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix))
            found.push_back(line.substr(prefix.size()));
    }
    return found;
}

clientRig_t::clientRig_t(testEngine_t& testEngine, std::string_view settings, packWriter_t pack) : engine(testEngine)
{
    const auto addModule = [&](const std::filesystem::path& directory, const std::string& name) {
        pack.add(name, loadFile(directory / name), {ZIP_STORED});
    };
    addModule(PROBE_UI_DIRECTORY, "vm/ui.vkm");
    addModule(PROBE_CGAME_DIRECTORY, "vm/cgame.vkm");
    addModule(PROBE_GAME_DIRECTORY, "vm/vlgame.vkm");
    const bytes_t map = writeMap(probeMap());
    pack.add("maps/probe.bsp", map, {ZIP_STORED}).add("maps/other.bsp", map, {ZIP_STORED});
    engine.putFile("pak0.pk3", pack.build());

    // A command on the command line keeps the opening cinematic away.
    scripted.spaceErrorsApart = true;
    engine.boot("+set com_soundMegs 1 +set bot_enable 0 " + std::string(settings) + " +wait 0");
    frames();
}

std::string clientRig_t::run(std::string_view text)
{
    scripted.typeLine(text);
    return frames();
}

std::string clientRig_t::frames(int count, int msec)
{
    std::string text;
    for (int frame = 0; frame < count; frame++) {
        if (server)
            server->frame(msec);
        text += engine.runFrames(1, msec);
    }
    return text;
}

std::string clientRig_t::framesUntil(const std::function<bool()>& condition, int limit)
{
    std::string text;
    // Tested before the first frame, so a condition that already holds costs no time. The default
    // limit of 400 frames at 50 ms is 20 seconds.
    while (!condition()) {
        if (limit-- == 0)
            throw std::runtime_error("waited in vain, while the engine printed:\n" + text);
        text += frames();
    }
    return text;
}

std::string clientRig_t::framesUntil(clConnectionState_t state, int limit)
{
    return framesUntil([state] { return cls.state == state; }, limit);
}

std::string clientRig_t::startLocalGame(std::string_view map)
{
    const std::string text = run("map " + std::string(map));
    return text + framesUntil(CONN_ACTIVE);
}

scriptedServer_t& clientRig_t::addScriptedServer()
{
    server.reset(); // the new one takes its address
    server = std::make_unique<scriptedServer_t>();
    return *server;
}

scriptedServer_t& clientRig_t::joinScriptedServer(clConnectionState_t state)
{
    // A server added earlier is kept, so a test can fill in its strings and baselines before the
    // client joins.
    if (!server)
        addScriptedServer();
    printed = run(std::string("connect ") + scriptedServer_t::ADDRESS);
    printed += framesUntil(state);
    return *server;
}
