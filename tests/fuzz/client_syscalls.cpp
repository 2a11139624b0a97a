// A bytecode user interface or client game that makes any system calls with any words gets no further than a drop
// error. An input is a count of calls, the calls, and then bytes for both modules' scratch memory.
#include "client/lifecycle.h"
#include "core/zone.h"
#include "tests/fuzz/client_session.h"

namespace {

struct call_t {
    uint8_t isCGame, number;
    uint16_t pointerWords; // these words are offsets into the scratch memory
    int32_t arguments[11];
};

} // namespace

constexpr auto SCRATCH = static_cast<int32_t>(offsetof(clientProbe_t, scratch));

// Starting the modules again also restores whatever of their memory the calls have overwritten.
static void startAfresh()
{
    if (cls.state == CONN_ACTIVE) {
        CL_VideoRestartCommand();
        conn.cmdAcked = conn.cmdQueued;
        cls.state = CONN_ACTIVE;
    } else {
        fuzzedClient->addScriptedServer();
        fuzzedClient->joinScriptedServer();
    }
    probeCGame.call(CGSYS_ClipLoadMap, {"maps/probe.bsp"});
    probeCGame.call(CGSYS_RendLoadWorld, {"maps/probe.bsp"});
}

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedClient(engine);
    startAfresh();

    // Each seed has a run of numbers, since starting afresh takes longer than any call.
    std::vector<bytes_t> seeds;
    for (uint8_t isCGame = 0; isCGame < 2; isCGame++) {
        for (const uint16_t pointerWords : std::initializer_list<uint16_t>{0b1111111110, 0b10, 0b100, 0b1000, 0b110}) {
            for (uint8_t first = 0; first <= CGSYS_Acos; first += 8) {
                bytes_t& seed = seeds.emplace_back(bytes_t{8});
                for (uint8_t number = first; number < first + 8; number++)
                    appendRecord(seed, call_t{isCGame, number, pointerWords, {0, 4, 8, 16, 4, 4, 4}});
                appendBytes(seed, toBytes("white"));
            }
        }
    }
    return seeds;
}

// Console commands and cvars may do anything, and a few misuses of files and sound names are meant to be fatal.
static bool isMeantToEndTheProgram(const call_t& call)
{
    const auto is = [&](int ui, int cgame) { return call.number == (call.isCGame ? cgame : ui); };
    if (is(UISYS_FileOpen, CGSYS_FileOpen))
        return (call.pointerWords & 0b1000) || call.arguments[2] < FS_READ || call.arguments[2] > FS_APPEND_SYNC;
    if (is(UISYS_CvarRegister, CGSYS_CvarRegister) || is(UISYS_CvarSet, CGSYS_CvarSet) ||
        is(UISYS_CvarCreate, CGSYS_CommandAdd) || is(UISYS_CvarSetValue, -1) || is(UISYS_KeySetBinding, -1))
        return Cvar_FreeRecords() < MAX_CVARS / 4 || !Z_HasRoom(256 * 1024, ZTAG_SMALL);
    return is(UISYS_CommandExecute, CGSYS_CommandText) || is(UISYS_FileSeek, CGSYS_FileSeek) ||
           is(-1, CGSYS_CommandRemove) || is(UISYS_SoundRegister, CGSYS_SoundRegister);
}

static void makeCall(call_t call, const std::array<clientProbe_t*, 2>& memories)
{
    call.isCGame %= 2;
    if (isMeantToEndTheProgram(call))
        return;
    clientProbe_t& memory = *memories[call.isCGame];
    memory.callWords[0] = call.number;
    memory.pointerWords = call.pointerWords & ~1;
    for (int word = 1; const int32_t argument : call.arguments) {
        memory.callWords[word] = memory.pointerWords >> word & 1 ? SCRATCH + (argument & 0xFFFF) : argument;
        word++;
    }
    dropText([&] { VM_Call(call.isCGame ? cgameModule : uiModule, PROBE_ENTRY_CALL); });
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    byteReader_t reader(input);
    const std::vector<call_t> calls = reader.readArray<call_t>(reader.read<uint8_t>() % 32);
    const byteSpan_t data = reader.readBytes(std::min<int64_t>(static_cast<int64_t>(reader.remaining()), 65536));
    const std::array memories = {&probeUI.memory(), &probeCGame.memory()};
    for (clientProbe_t* memory : memories)
        std::ranges::copy(data, memory->scratch);

    rendererApi.RE_BeginFrame(STEREO_CENTER);
    for (const call_t& call : calls)
        makeCall(call, memories);
    dropText([] { rendererApi.RE_FinishFrame(nullptr, nullptr); });

    for (clientProbe_t* memory : memories)
        memory->callAtEntries = 0;
    runAsFrame(startAfresh);
}

FUZZ_TARGET(client_syscalls, setUp, run);
