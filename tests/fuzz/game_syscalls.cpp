// A bytecode game module that makes any system calls with any words gets no further than a drop error.
// An input is a count of calls, the calls, and then bytes for the module's scratch memory.
#include "core/error.h"
#include "filesystem/handle.h"
#include "server/game_module.h"
#include "server/server.h"
#include "server/spawn.h"
#include "tests/botlib/bot_files.h"
#include "tests/fuzz/fuzz.h"
#include "tests/server/test_server.h"

namespace {

struct call_t {
    uint16_t number;
    uint16_t pointerWords; // these words are offsets from the scratch memory
    int32_t arguments[13];
};

} // namespace

constexpr int HIGHEST_CALL = GTRAP_PRECOMP_HANDLE_FILE_LINE;
constexpr auto SCRATCH = static_cast<int32_t>(offsetof(probeMemory_t, scratch));

static testServer_t* server;

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    putBlankBotFiles(engine);
    server = new testServer_t(engine, "+set vm_game 1 +set probe_filler 4 +set probe_bots 1");
    std::vector<bytes_t> seeds;
    for (uint16_t number = 0; number <= HIGHEST_CALL; number++) {
        for (const uint16_t pointerWords : std::initializer_list<uint16_t>{0b111110, 0b10, 0b100, 0b110, 0b10010}) {
            bytes_t& seed = seeds.emplace_back(bytes_t{2});
            appendRecord(seed, call_t{GTRAP_BOT_CLIENT_ALLOC});
            appendRecord(seed, call_t{number, pointerWords, {0, 4, 516, 8, 468}});
            appendBytes(seed, toBytes("*1"));
        }
        // The numbers come in runs, each from a multiple of a hundred.
        if (number < GTRAP_BOT_CHARACTER_FROM_FILE && number % 100 == GTRAP_FILE_SEEK)
            number = static_cast<uint16_t>(number / 100 * 100 + 99);
    }
    return seeds;
}

// Console commands may do anything, and a few misuses of the file system and the cvars are meant to be fatal.
static bool isMeantToEndTheProgram(const call_t& call)
{
    switch (call.number) {
    case GTRAP_EXEC_COMMAND_TEXT:
    case GTRAP_FILE_SEEK: return true;
    case GTRAP_FILE_OPEN:
        return (call.pointerWords & 0b1000) || call.arguments[2] < FS_READ || call.arguments[2] > FS_APPEND_SYNC;
    case GTRAP_CVAR_CREATE:
    case GTRAP_CVAR_ASSIGN: return Cvar_FreeRecords() < MAX_CVARS / 2;
    default: return false;
    }
}

static void makeCall(probeMemory_t& memory, call_t call)
{
    call.number %= HIGHEST_CALL + 2;
    if (isMeantToEndTheProgram(call))
        return;
    memory.callWords[0] = call.number;
    memory.pointerWords = call.pointerWords & ~1;
    for (int word = 1; const int32_t argument : call.arguments) {
        memory.callWords[word] = memory.pointerWords >> word & 1 ? SCRATCH + argument % SCRATCH : argument;
        word++;
    }
    Cmd_RunLine("probe_call");
}

// With its data restored first, since the calls may have overwritten any of it.
static void startAfresh()
{
    if (!sv_running->integer)
        server->run("map probe");
    VM_Restart(sv_gameModule);
    for (int slot = 0; slot < SV_SlotCount(); slot++)
        svs.clients[static_cast<size_t>(slot)].state = CS_FREE;
    Cvar_SetForced("probe_bots", "0");
    SV_RestartMapInPlace(0);
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    byteReader_t reader(input);
    const std::vector<call_t> calls = reader.readArray<call_t>(reader.read<uint8_t>() % 16);
    probeMemory_t& memory = probe();
    std::ranges::copy(reader.readBytes(static_cast<int64_t>(std::min(reader.remaining(), sizeof memory.scratch))),
                      memory.scratch);

    dropText([&] {
        for (const call_t& call : calls)
            makeCall(memory, call);
        SV_RunFrame(50);
        Cmd_RunLine("status");
    });
    startAfresh();
    scripted.output.clear();
}

FUZZ_TARGET(game_syscalls, setUp, run);
