// The system calls of both modules, made by real bytecode. Those of the browser and of the client's rings are tested
// with their subjects.
#include "client/cinematic/cinematic.h"
#include "client/input/keys.h"
#include "collision/collision.h"
#include "core/hunk.h"
#include "core/wall_clock.h"
#include "server/bots.h"
#include "sound/sound.h"
#include "tests/client/fixture.h"
#include "tests/server/game_data.h"
#include "tests/support/scripted/gl_device.h"
#include "tests/support/scripted/speaker.h"
#include "tools/sound/wav_writer.h"

#include <set>
#include <sstream>

namespace {

// The modules under test run inside a client that has joined the scripted server, so a test can
// also see what a call does to the connection: the state it reports, the commands and moves the
// server receives, the snapshot it has sent.
class ModuleCalls : public clientTest_t {
protected:
    void SetUp() override
    {
        start("+set vm_ui 1", packWriter_t()
                                  .add("sound/hit.wav", writeWav(samples_t(100, 0)))
                                  .add("sound/hum.wav", writeWav(samples_t(22050, 8000)))
                                  .add("menu.txt", "\nSIZE word"));
        client->joinScriptedServer();
    }
};

// A call that both modules have.
struct shared_t {
    // The call's number in each module's own table. The two tables are separate, so the numbers
    // need not agree.
    int ui, cgame;
};

// Pastes the name onto both prefixes: BOTH(Print) becomes shared_t{UISYS_Print, CGSYS_Print}. A
// call that only one module has fails to compile here, and is made through probeUI or probeCGame
// directly.
#define BOTH(name)                                                                                                     \
    shared_t                                                                                                           \
    {                                                                                                                  \
        UISYS_##name, CGSYS_##name                                                                                     \
    }

// Runs each of its tests twice, with false for the user interface and true for the client game.
// Tests name a call with BOTH, and the parameter picks both the number and the module that makes
// it.
class SharedCalls : public ModuleCalls, public testing::WithParamInterface<bool> {
protected:
    int number(shared_t which) const { return GetParam() ? which.cgame : which.ui; }
    int32_t call(shared_t which, const std::vector<probeArgument_t>& words = {})
    {
        return module.call(number(which), words);
    }
    std::string text(shared_t which, const std::vector<probeArgument_t>& words)
    {
        return module.callForText(number(which), words);
    }

    // The parameter is already set when the fixture is constructed, so a member initializer may
    // ask for it.
    probeModule_t& module = GetParam() ? probeCGame : probeUI;
};

} // namespace

// The generator names the two runs, so a failure reads as ReachTheCore/ui or ReachTheCore/cgame
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(, SharedCalls, testing::Bool(), [](const auto& test) { return test.param ? "cgame" : "ui"; });

// Static because the function that spyOn puts into a slot has to be a plain function pointer and
// can capture nothing.
static std::ostringstream spied;

// Writes one argument as a space and a short text. The order of the branches matters: a span is a
// class too, so the test for size() has to come before the one that reads the first float.
template <typename T>
static void describe(const T& value)
{
    // Four floats are a colour here, and the last is noted because reading it shows that the whole
    // array arrived: {0, 0, 0, 0.5} gives 0.5. Null is a legal argument and is written as -1.
    if constexpr (std::is_same_v<T, const float*>)
        spied << " " << (value ? value[3] : -1);
    else if constexpr (std::is_same_v<T, const polyVertex_t*>)
        spied << " " << value->position.x;
    else if constexpr (std::is_same_v<T, const char*>)
        spied << " " << (value ? value : "null");
    else if constexpr (requires { value.size(); })
        spied << " [" << value.size() << "]";
    else if constexpr (std::is_class_v<T>)
        spied << " " << byteReader_t(Bytes_Of(value)).read<float>();
    else
        spied << " " << value;
}

// The slot writes its arguments down and answers 1. Of a record it notes the first float.
template <typename Result, typename... Arguments>
static std::string spyOn(Result (*&slot)(Arguments...), const std::function<void()>& action)
{
    // Emptied at the start, so the text returned holds only the calls made by this action.
    spied.str("");
    // Without captures the lambda converts to the slot's own pointer type, whatever its signature.
    // The fold over the comma operator describes the arguments from left to right, so the text
    // keeps their order.
    const auto real = std::exchange(slot, [](Arguments... arguments) {
        spied << "called";
        (describe(arguments), ...);
        // The cast also compiles when Result is void, so one lambda serves slots with and without
        // an answer.
        return Result(1);
    });
    action();
    slot = real;
    return spied.str();
}

// The expected text is joined to "called" as adjacent literals, so it must be a literal with a
// space before each argument, or "" for none. A slot called twice would repeat "called" and fail
// the comparison.
#define EXPECT_FORWARDED(slot, action, arguments)                                                                      \
    EXPECT_EQ(spyOn(rendererApi.slot, [&] { action; }), "called" arguments)

// A vector that can be recognised by its first component, which is all that describe notes of it.
static vec3f_t tag(float first)
{
    return {first, 0, 0};
}

// Room for any record.
static void* recordTagged(probeModule_t& module, float first)
{
    // The float is built at the very start of the module's scratch memory, where describe looks
    // for it whatever type of record the call takes the address for. That is why one tagged block
    // can stand for a font, an entity, a polygon vertex or a scene.
    return new (module.scratch(sizeof(fontRecord_t))) float(first);
}

TEST_F(ModuleCalls, OnlyTheHolesInTheNumbersAreRefused)
{
    // Makes every call from 0 to 114 without arguments and collects those whose error is exactly
    // the refusal with their own number. Calls that exist may drop for other reasons, such as
    // Error itself, and are not counted.
    const auto refused = [](probeModule_t& module, const std::string& error) {
        std::set<int> numbers;
        for (int number = 0; number < 115; number++) {
            if (dropText([&] { module.call(number); }) == error + std::to_string(number))
                numbers.insert(number);
        }
        return numbers;
    };
    EXPECT_THAT(refused(probeUI, "Bad UI system trap: "), ElementsAre(30, 53, 54, 81, 88, 89, 90, 91, 92, 93, 94, 95,
                                                                      96, 97, 98, 99, 109, 110, 111, 112, 113, 114));
    // The holes differ: 21 is refused only here, while 30, 53, 54, 81, 88, 89 and 111 are refused
    // only for the user interface.
    EXPECT_THAT(refused(probeCGame, "Bad cgame system trap: "),
                ElementsAre(21, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 109, 110, 112, 113, 114));
    EXPECT_EQ(probeUI.call(UISYS_Ignored, {1, 2}), 0);
}

TEST_P(SharedCalls, ReachTheCore)
{
    // The percent signs have to come through untouched: a module's text is data, never a format.
    // The same holds for the error below.
    EXPECT_EQ(printedBy([&] { call(BOTH(Print), {"100%s\n"}); }), "100%s\n");
    EXPECT_EQ(dropText([&] { call(BOTH(Error), {"%n"}); }), "%n");
    EXPECT_EQ(call(BOTH(Milliseconds)), scripted.now);
    EXPECT_EQ(call(BOTH(MemoryRemaining)), Hunk_FreeSpace());
    auto* const date = module.make<wallClock_t>();
    EXPECT_NE(call(BOTH(RealTime), {date}), 0);
    EXPECT_GT(date->year, 100);

    // The quoted words make up one argument, hence a count of 3 and a space inside argument 1.
    Cmd_ParseArgs("one \"t wo\" three");
    EXPECT_EQ(call(BOTH(ArgCount)), 3);
    EXPECT_EQ(text(BOTH(ArgValue), {1}), "t wo");

    auto* const cvar = module.make<moduleCvar_t>();
    // CVF_READONLY does not stop the module's own CvarSet, which takes the value from 1.5 to 4.
    // The module's copy is looked at after CvarUpdate, the call that brings it up to date.
    call(BOTH(CvarRegister), {cvar, "speed", "1.5", CVF_READONLY});
    EXPECT_EQ(cvar->value, 1.5f);
    call(BOTH(CvarSet), {"speed", "4"});
    call(BOTH(CvarUpdate), {cvar});
    EXPECT_EQ(cvar->integer, 4);
    EXPECT_EQ(text(BOTH(CvarString), {"speed"}), "4");

    call(BOTH(KeyCatcherSet), {0x70});
    EXPECT_EQ(call(BOTH(KeyCatcherGet)), 0x70);
    scripted.queueEvent(CE_KEY, 'w', 1);
    client->frames();
    // A number that belongs to no key is answered like a key that is up.
    EXPECT_THAT((std::vector{call(BOTH(KeyDown), {'w'}), call(BOTH(KeyDown), {'s'}), call(BOTH(KeyDown), {9999})}),
                ElementsAre(1, 0, 0));
}

TEST_P(SharedCalls, ComputeAndCopy)
{
    // A float comes back as its bits in the integer result: 0.5 arrives as 0x3F000000, so a
    // conversion by value would be wrong. Calls of one argument are simply given a second word of
    // 0.
    const auto of = [&](shared_t which, float a, float b = 0) { return std::bit_cast<float>(call(which, {a, b})); };
    EXPECT_FLOAT_EQ(of(BOTH(Sin), MATH_PI / 6), 0.5f);
    EXPECT_FLOAT_EQ(of(BOTH(Cos), MATH_PI), -1);
    EXPECT_FLOAT_EQ(of(BOTH(Atan2), 1, 0), MATH_PI / 2);
    // The negative argument tells Floor from cutting off the fraction, which would give -1 instead
    // of -2.
    EXPECT_THAT((std::vector{of(BOTH(Sqrt), 9), of(BOTH(Floor), -1.5f), of(BOTH(Ceil), -1.5f)}),
                ElementsAre(3, -2, -1));

    char* const buffer = module.buffer();
    call(BOTH(MemSet), {buffer, '.', 6});
    // Two bytes of "abc" land on the second and third of the six dots, giving ".ab...". The
    // terminating zero of the source is not copied.
    call(BOTH(MemCopy), {buffer + 1, "abc", 2});
    EXPECT_STREQ(buffer, ".ab...");
    // With a count of 3, "x" is followed by two zeros, and the fourth byte keeps its dot from
    // before. The comparison spells out a length of 4 because the expected text has zeros inside.
    EXPECT_NE(call(BOTH(StrCopy), {buffer, "x", 3}), 0);
    EXPECT_EQ(std::string(buffer, 4), std::string("x\0\0.", 4));
}

TEST_P(SharedCalls, ReadAndWriteFilesAndScripts)
{
    auto* const handle = module.make<fsHandle_t>();
    call(BOTH(FileOpen), {"saved.cfg", handle, FS_WRITE});
    call(BOTH(FileWrite), {"abcdef", 6, *handle});
    // Closed before the file is opened again for reading, where the answer is the file's length:
    // the 6 bytes just written.
    call(BOTH(FileClose), {*handle});
    EXPECT_EQ(call(BOTH(FileOpen), {"saved.cfg", handle, FS_READ}), 6);
    char* const buffer = module.buffer();
    // Seeking to 2 and reading 3 of "abcdef" gives "cde".
    call(BOTH(FileSeek), {*handle, 2, FS_SEEK_START});
    call(BOTH(FileRead), {buffer, 3, *handle});
    EXPECT_STREQ(buffer, "cde");

    // Defined before the script is loaded, so that its first token, SIZE, is read as the number
    // 12.
    EXPECT_TRUE(call(BOTH(ScriptDefine), {"SIZE 12"}));
    const int script = call(BOTH(ScriptLoad), {"menu.txt"});
    auto* const token = module.make<module_token_t>();
    auto* const line = module.make<int32_t>();
    EXPECT_TRUE(call(BOTH(ScriptToken), {script, token}));
    EXPECT_EQ(token->intvalue, 12);
    call(BOTH(ScriptLocation), {script, buffer, line});
    EXPECT_EQ(buffer + std::to_string(*line), "menu.txt2");
    EXPECT_TRUE(call(BOTH(ScriptFree), {script}));
    // A freed script answers 0 to a request for a token and does not drop the game.
    EXPECT_FALSE(call(BOTH(ScriptToken), {script, token}));
}

TEST_P(SharedCalls, CannotPlantCodeOrLeaveTheirImage)
{
    // Names that the engine could later load as code or as a pack cannot be opened for writing,
    // whichever module asks.
    for (const char* name : {"uix86.dll", "x.so", "zz.pk3", "vm/ui.vkm"})
        EXPECT_EQ(call(BOTH(FileOpen), {name, module.make<fsHandle_t>(), FS_WRITE}), -1) << name;
    for (const char* name : {"fs_homepath", "r_glDriver", "com_blindlyLoadDLLs"}) {
        // Forced to a known value first. Then each way a module has to change a cvar is tried, and
        // neither the value nor the flags may move. The last three calls go through the user
        // interface in both runs.
        Cvar_SetForced(name, "kept");
        call(BOTH(CvarSet), {name, "1"});
        probeUI.call(UISYS_CvarSetValue, {name, 1.0f});
        probeUI.call(UISYS_CvarReset, {name});
        probeUI.call(UISYS_CvarCreate, {name, "1", CVF_SYSTEMINFO});
        EXPECT_STREQ(Cvar_TextOf(name), "kept");
        EXPECT_FALSE(Cvar_Find(name)->flags & CVF_SYSTEMINFO);
    }

    constexpr int32_t LAST_WORD = -4; // addresses wrap into the image
    // Each case has to end in an error, not in a write past the image. A record starting at the
    // last word has only 4 bytes of room, and the cvar text asks for 5. The polygon count of 1 <<
    // 28 reaches 2^32 bytes with vertices of 16 bytes, too much for a 32-bit size.
    const struct {
        shared_t which;
        std::vector<probeArgument_t> words;
    } cases[] = {
        {BOTH(GlConfig), {LAST_WORD}},
        {BOTH(CvarString), {"name", LAST_WORD, 5}},
        {BOTH(RendSetColor), {LAST_WORD}},
        {BOTH(RendRenderScene), {LAST_WORD}},
        {BOTH(RendRegisterFont), {"font", 12, LAST_WORD}},
        {BOTH(RendAddPoly), {0, 1 << 28, module.buffer()}},
        {BOTH(RendAddPoly), {0, -1, module.buffer()}},
        {BOTH(ScriptToken), {1, LAST_WORD}},
        {BOTH(FileRead), {module.buffer(), INT32_MAX, 1}},
    };
    for (const auto& each : cases)
        EXPECT_NE(dropText([&] { call(each.which, each.words); }), "") << number(each.which);
    // Both pairs look harmless once multiplied: -3 * -3 is 9, and 65536 * 65536 is 2^32, which
    // wraps to 0 in 32 bits. A check of the product alone would let them through.
    for (const auto& counts : {std::pair{-3, -3}, {65536, 65536}})
        EXPECT_NE(dropText([&] {
                      probeCGame.call(CGSYS_RendAddPolys, {0, counts.first, probeCGame.buffer(), counts.second});
                  }),
                  "");
}

TEST_P(SharedCalls, ReachTheRenderer)
{
    auto* const config = module.make<glDriverConfig_t>();
    call(BOTH(GlConfig), {config});
    EXPECT_STREQ(config->rendererName, "scripted");

    void* const record = recordTagged(module, 7);
    // The inner check shows that the slot's answer of 1 travels back to the module.
    EXPECT_FORWARDED(RE_RegisterModel, EXPECT_EQ(call(BOTH(RendRegisterModel), {"m"}), 1), " m");
    EXPECT_FORWARDED(RE_RegisterSkin, call(BOTH(RendRegisterSkin), {"s"}), " s");
    EXPECT_FORWARDED(RE_RegisterShaderUnmipped, call(BOTH(RendRegisterShaderNoMip), {"u"}), " u");
    EXPECT_FORWARDED(RE_RegisterFont, call(BOTH(RendRegisterFont), {"f", 12, record}), " f 12 7");
    EXPECT_FORWARDED(R_RemapShader, call(BOTH(RendRemapShader), {"a", "b", nullptr}), " a b null");
    EXPECT_FORWARDED(RE_ResetScene, call(BOTH(RendClearScene)), "");
    EXPECT_FORWARDED(RE_AddRefEntityToScene, call(BOTH(RendAddEntity), {record}), " 7");
    // The trailing 1 is the number of polygons. The module does not pass it: the engine adds it,
    // since this call draws just one.
    EXPECT_FORWARDED(RE_AddPolyToScene, call(BOTH(RendAddPoly), {5, 3, record}), " 5 3 7 1");
    EXPECT_FORWARDED(RE_AddDynamicLight, call(BOTH(RendAddLight), {tag(1), 2.f, 3.f, 4.f, 5.f}), " 1 2 3 4 5");
    EXPECT_FORWARDED(RE_RenderScene, call(BOTH(RendRenderScene), {record}), " 7");
    EXPECT_FORWARDED(RE_SetDrawColor, call(BOTH(RendSetColor), {module.make(std::array{0.f, 0.f, 0.f, 0.5f})}), " 0.5");
    EXPECT_FORWARDED(RE_SetDrawColor, call(BOTH(RendSetColor), {nullptr}), " -1");
    EXPECT_FORWARDED(RE_DrawStretchedPic, call(BOTH(RendDrawPic), {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9}),
                     " 1 2 3 4 5 6 7 8 9");
    EXPECT_FORWARDED(RE_InterpolateTag, call(BOTH(RendLerpTag), {record, 1, 2, 3, 0.5f, "t"}), " 7 1 2 3 0.5 t");
    EXPECT_FORWARDED(RE_GetModelBounds, call(BOTH(RendModelBounds), {1, tag(2), tag(3)}), " 1 2 3");

    // A module that asks for a frame whenever it draws one gets two more.
    cls.catcherBits = CATCH_UI;
    // Arranges for the module to ask for a screen update from inside its own drawing entry, which
    // would recurse without end if each request were granted.
    module.callAtEntry(GetParam() ? int{CGENTRY_DrawActiveFrame} : int{UIENTRY_Refresh}, number(BOTH(ScreenUpdate)));
    const int swaps = scriptedDisplay.swaps;
    EXPECT_EQ(dropReason(1), "");
    // The frame itself and the two more it is granted make three swaps.
    EXPECT_EQ(scriptedDisplay.swaps, swaps + 3);
}

// The loudest of the next samples, left and right.
static std::pair<int, int> loudness()
{
    std::pair<int, int> peak;
    for (int round = 0; round < 8; round++) {
        S_RunFrame();
        const std::vector<int16_t> values = speaker.play(1024);
        // The values come in pairs of left and right. Each round replaces the pair of the one
        // before, so the result is the last pair of the eighth round, when sound mixed earlier has
        // had time to play out.
        peak = {values.end()[-2], values.end()[-1]};
    }
    return peak;
}

TEST_P(SharedCalls, PlaySoundsMusicAndVideo)
{
    const int hum = call(BOTH(SoundRegister), {"sound/hum.wav", 0});
    EXPECT_GT(hum, 0);
    call(BOTH(SoundStartLocal), {hum, 1});
    EXPECT_GT(loudness().first, 0);
    // Silences the local sound, so that what is heard next can only be the music.
    S_HaltAllSounds();
    call(BOTH(SoundMusicStart), {"sound/hum.wav", nullptr});
    EXPECT_GT(loudness().first, 0);
    call(BOTH(SoundMusicStop));
    // Lets the sound that was already mixed when the music stopped run out. The next measurement
    // is the one that must be 0.
    loudness();
    EXPECT_EQ(loudness().first, 0);

    // A frame of one 16 x 16 block that stays as it is, many times over.
    bytes_t video = {0x84, 0x10, 255, 255, 255, 255, 30, 0, 0x01, 0x10, 8, 0, 0, 0, 0, 0, 16, 0, 16, 0, 8, 0, 4, 0};
    // Enough frames that the film is still playing after both steps of 100 milliseconds below.
    for (int frame = 0; frame < 30; frame++)
        appendBytes(video, bytes_t{0x11, 0x10, 2, 0, 0, 0, 0, 0, 0, 0});
    // The file lies under video/, while CinPlay is given the bare name.
    engine.putFile("video/still.roq", video);
    const int handle = call(BOTH(CinPlay), {"still.roq", 0, 0, 64, 48, CIN_SILENT});
    ASSERT_GE(handle, 0);
    for (int step = 0; step < 2; step++) {
        // Time only moves when the test moves it, so the film advances by a known amount at each
        // step.
        scripted.now += 100;
        EXPECT_EQ(call(BOTH(CinRun), {handle}), CIN_PLAYING);
    }
    call(BOTH(CinExtents), {handle, 1, 2, 3, 4});
    rendererApi.Draw_StretchRaw = [](int x, int y, int w, int h, int, int, const uint8_t*, int, bool) {
        spied << x << y << w << h;
    };
    call(BOTH(CinDraw), {handle});
    EXPECT_EQ(spied.str(), "1234");
    EXPECT_EQ(call(BOTH(CinStop), {handle}), CIN_ENDED);
}

TEST_F(ModuleCalls, TheUserInterfacesOwn)
{
    probeUI.call(UISYS_CvarCreate, {"zoom", "2", CVF_KEEP});
    probeUI.call(UISYS_CvarSetValue, {"zoom", 0.25f});
    EXPECT_EQ(std::bit_cast<float>(probeUI.call(UISYS_CvarValue, {"zoom"})), 0.25f);
    // Goes back to the 2 it was created with, as the info string shows. That string gathers only
    // cvars with the flag asked for, so zoom stands there alone.
    probeUI.call(UISYS_CvarReset, {"zoom"});
    EXPECT_EQ(probeUI.callForText(UISYS_CvarInfoString, {CVF_KEEP}), "\\zoom\\2");
    EXPECT_EQ(probeUI.callForText(UISYS_FileList, {"maps", ".bsp"}), "probe.bsp");

    EXPECT_EQ(probeUI.callForText(UISYS_Clipboard), "");
    scripted.clipboard = "copied";
    EXPECT_EQ(probeUI.callForText(UISYS_Clipboard), "copied");

    probeUI.call(UISYS_KeySetBinding, {KEY_F1, "vote yes"});
    EXPECT_EQ(probeUI.callForText(UISYS_KeyName, {KEY_F1}), "F1");
    EXPECT_EQ(probeUI.callForText(UISYS_KeyBinding, {KEY_F1}), "vote yes");
    // A key number out of range gives an empty text.
    EXPECT_EQ(probeUI.callForText(UISYS_KeyBinding, {-5}), "");
    // The binding is found regardless of case. No text at all gives -1, which is no key.
    EXPECT_EQ(probeCGame.call(CGSYS_KeyForBinding, {"VOTE YES"}), KEY_F1);
    EXPECT_EQ(probeCGame.call(CGSYS_KeyForBinding, {nullptr}), -1);
    probeUI.call(UISYS_KeyInsertModeSet, {1});
    EXPECT_EQ(probeUI.call(UISYS_KeyInsertModeGet), 1);
    scripted.queueEvent(CE_KEY, 'w', 1);
    // Set in the server's world, so it has to reach the client in a snapshot during the frames
    // that follow before ClientState can report it.
    client->server->world.player.clientNum = 9;
    client->frames(2);
    probeUI.call(UISYS_KeyReleaseAll);
    EXPECT_FALSE(Key_IsPressed('w'));

    auto* const info = probeUI.make<uiConnInfo_t>();
    probeUI.call(UISYS_ClientState, {info});
    EXPECT_EQ(std::tuple(info->state, info->clientNum, std::string(info->targetServer)),
              std::tuple(CONN_ACTIVE, 9, scriptedServer_t::ADDRESS));
    // Index 1023 is the last valid one: it is empty, so the buffer is cleared, yet the answer is
    // 0. For 1024 and -1 the answer is also 0, but the buffer is not written at all.
    for (const auto& [index, text] :
         {std::pair{0, "\\mapname\\probe"}, {1023, ""}, {1024, "(untouched)"}, {-1, "(untouched)"}}) {
        EXPECT_EQ(probeUI.callForText(UISYS_ConfigString, {index}), text);
        EXPECT_EQ(probeUI.memory().callResult, index == 0);
    }
}

TEST_F(ModuleCalls, ACommandThatWouldDestroyTheCallerWaits)
{
    // EXEC_NOW runs within the call and EXEC_APPEND in the next frame, as the place where each
    // text is printed shows.
    EXPECT_EQ(printedBy([] { probeUI.call(UISYS_CommandExecute, {EXEC_NOW, "echo now"}); }), "now \n");
    probeUI.call(UISYS_CommandExecute, {EXEC_APPEND, "echo later\n"});
    EXPECT_EQ(client->frames(), "later \n");

    // Commands that tear down the module that is still running must wait until it has returned.
    // They are recognised in capitals and after a leading space too.
    for (const char* text : {"VID_RESTART", " disconnect", "map probe"}) {
        EXPECT_EQ(printedBy([&] { probeUI.call(UISYS_CommandExecute, {EXEC_NOW, text}); }), "");
        // An immediate execution of nothing must not set off the command that is waiting either.
        EXPECT_EQ(printedBy([&] { probeUI.call(UISYS_CommandExecute, {EXEC_NOW, ""}); }), "");
        // The renderer's shutdown appears only in these frames, which proves that the command was
        // put off and not lost.
        EXPECT_THAT(client->frames(3), testing::AllOf(HasSubstr("RE_Shutdown"), Not(HasSubstr("ERROR"))));
    }
}

TEST_F(ModuleCalls, TheClientGamesOwn)
{
    Cmd_ParseArgs("one \"t wo\" three");
    // Joined from argument 1 on, without the command's name and without the quotes.
    EXPECT_EQ(probeCGame.callForText(CGSYS_ArgsJoined), "t wo three");
    probeCGame.call(CGSYS_CommandAdd, {"scores"});
    EXPECT_EQ(engine.run("cmdlist scores"), "scores\n1 commands\n");
    // Makes the module claim the command as its own. It is therefore not passed on to the server,
    // whose list of commands below has no "scores".
    probeCGame.memory().answers[CGENTRY_ConsoleCommand] = 1;
    engine.run("scores");
    probeCGame.call(CGSYS_CommandRemove, {"scores"});
    // The module can take away its own command but not the engine's quit, and adding it in
    // capitals makes no second entry.
    probeCGame.call(CGSYS_CommandRemove, {"quit"});
    probeCGame.call(CGSYS_CommandAdd, {"QUIT"});
    EXPECT_EQ(engine.run("cmdlist quit"), "quit\n1 commands\n");
    probeCGame.call(CGSYS_CommandText, {"cmdlist scores\n"});
    probeCGame.call(CGSYS_ClientCommand, {"team red"});
    // The weapon goes out with the next moves, where the server finds it. The sensitivity stays in
    // the client.
    probeCGame.call(CGSYS_UserCmdValue, {7, 0.5f});
    EXPECT_EQ(client->frames(3), "0 commands\n");
    EXPECT_THAT(client->server->clientCommands, ElementsAre(StartsWith("cp "), "team red"));
    EXPECT_EQ(client->server->moves.back().weaponNum, 7);
    EXPECT_EQ(cl.moduleSensitivity, 0.5f);

    auto* const words = probeCGame.make<std::array<int32_t, 2>>();
    // The server's outSequence is the number its next message will take, so the latest snapshot
    // has the one before.
    probeCGame.call(CGSYS_LatestSnapshot, {&(*words)[0], &(*words)[1]});
    EXPECT_THAT(*words, ElementsAre(client->server->channel.outSequence - 1, client->server->world.time));

    auto* const vector = probeCGame.make(vec3f_t{0.5f, 1.5f, -2.7f});
    probeCGame.call(CGSYS_SnapVector, {vector});
    // Rounded to the nearest whole number, with halves going to the even one: 0.5 becomes 0 and
    // 1.5 becomes 2. Cutting off the fraction would give 0, 1 and -2.
    EXPECT_EQ(*vector, (vec3f_t{0, 2, -3}));
    EXPECT_FLOAT_EQ(std::bit_cast<float>(probeCGame.call(CGSYS_Acos, {0.f})), MATH_PI / 2);

    probeModule_t& module = probeCGame;
    void* const record = recordTagged(module, 7);
    EXPECT_FORWARDED(RE_LoadWorldMap, module.call(CGSYS_RendLoadWorld, {"w"}), " w");
    EXPECT_FORWARDED(RE_RegisterShaderMipmapped, module.call(CGSYS_RendRegisterShader, {"s"}), " s");
    // Here the module chooses the number of polygons, and its 2 arrives in place of the fixed 1 of
    // RendAddPoly.
    EXPECT_FORWARDED(RE_AddPolyToScene, module.call(CGSYS_RendAddPolys, {5, 3, record, 2}), " 5 3 7 2");
    EXPECT_FORWARDED(RE_AddAdditiveDynamicLight, module.call(CGSYS_RendAddAdditiveLight, {tag(1), 2.f, 3.f, 4.f, 5.f}),
                     " 1 2 3 4 5");
    EXPECT_FORWARDED(RE_SampleLightAtPoint, module.call(CGSYS_RendLightForPoint, {tag(1), tag(2), tag(3), tag(4)}),
                     " 1 2 3 4");
    // A count and an address from the module reach the renderer as one span, so the lengths 4, 20
    // and 6 are noted instead of the contents.
    EXPECT_FORWARDED(RE_ProjectMarkFragments,
                     module.call(CGSYS_RendMarkFragments, {4, record, tag(2), 20, record, 6, record}),
                     " [4] 2 [20] [6]");
    EXPECT_FORWARDED(RE_NextEntityToken, module.call(CGSYS_RendEntityToken, {record, 30}), " [30]");
    EXPECT_FORWARDED(RE_PointsInSamePVS, module.call(CGSYS_RendInPvs, {tag(1), tag(2)}), " 1 2");
}

TEST_F(ModuleCalls, TheClientGameCollides)
{
    probeCGame.call(CGSYS_ClipLoadMap, {"maps/probe.bsp"});
    EXPECT_EQ(probeCGame.call(CGSYS_ClipInlineCount), 2);
    const int door = probeCGame.call(CGSYS_ClipInlineModel, {1});
    const vec3f_t raised = {0, 0, 100}, none = {}, low = {-10, -10, -10}, high = {10, 10, 10};
    // Ten units inside the pillar from its lowest corner on every axis, asked of model 0, the
    // world.
    EXPECT_EQ(probeCGame.call(CGSYS_ClipPointContents, {PILLAR.mins + high, 0}), CONTENTS_SOLID);
    EXPECT_EQ(probeCGame.call(CGSYS_ClipPointContents, {vec3f_t{0, 0, 200}, door}), 0);
    // The same point that was outside the door lies inside it once the door is raised by 100.
    EXPECT_EQ(probeCGame.call(CGSYS_ClipPointContentsMoved, {vec3f_t{0, 0, 200}, door, raised, none}), CONTENTS_SOLID);
    EXPECT_EQ(probeCGame.call(CGSYS_ClipTempBox, {low, high}), TEMP_BOX_HANDLE);
    EXPECT_EQ(probeCGame.call(CGSYS_ClipTempCapsule, {low, high}), TEMP_CAPSULE_HANDLE);

    // Along x into the door. Turned by 45 degrees, it is met earlier by a corner than by a curve.
    auto* const result = probeCGame.make<traceResult_t>();
    // Moves a box or capsule reaching 10 to each side from x = -100 to 100 and gives the x where
    // it stops. Rounding hides the small gap that a trace keeps before a surface.
    const auto stopsAt = [&](int number, float z, const vec3f_t& origin = {}, const vec3f_t& angles = {}) {
        probeCGame.call(
            number, {result, vec3f_t{-100, 0, z}, vec3f_t{100, 0, z}, low, high, door, CONTENTS_SOLID, origin, angles});
        return std::round(result->endPos.x);
    };
    // The door's face is at -8, and the shape reaches 10 ahead of its centre, hence -18.
    EXPECT_EQ(stopsAt(CGSYS_ClipBoxTrace, 50), -18);
    EXPECT_EQ(stopsAt(CGSYS_ClipCapsuleTrace, 50), -18);
    // The raised door leaves the way free at a height of 50, so the trace runs to its end at 100.
    // At 200 it is met as before.
    EXPECT_EQ(stopsAt(CGSYS_ClipBoxTraceMoved, 50, raised), 100);
    EXPECT_EQ(stopsAt(CGSYS_ClipBoxTraceMoved, 200, raised), -18);
    // The face is 8 from the door's middle and the radius is 10. Along x, at 45 degrees, that
    // makes 18 * 1.414, about 25.5, and the gap carries the rounded stop to -26.
    EXPECT_EQ(stopsAt(CGSYS_ClipCapsuleTraceMoved, 200, raised, {0, 45, 0}), -26);
    // Without a box the trace is that of a point, which stops at the face itself.
    probeCGame.call(CGSYS_ClipBoxTrace, {result, IN_WEST_ROOM, IN_EAST_ROOM, nullptr, nullptr, door, CONTENTS_SOLID});
    EXPECT_EQ(std::round(result->endPos.x), -8);

    // While a local server runs, both share the loaded map, so the module may not load another
    // over it.
    client->startLocalGame();
    EXPECT_THAT(dropText([] { probeCGame.call(CGSYS_ClipLoadMap, {"maps/other.bsp"}); }), HasSubstr("local server"));
}

TEST_F(ModuleCalls, TheClientGamePlacesSounds)
{
    const int hum = probeCGame.call(CGSYS_SoundRegister, {"sound/hum.wav"});
    const vec3f_t left = {0, 100, 0}, right = {0, -100, 0}, still = {};
    // Puts the listener at the origin with unturned axes, facing along x, so that positive y is on
    // the left. The hum is a constant positive value, so the greater sample is the louder side.
    const auto heard = [&] {
        probeCGame.call(CGSYS_SoundRespatialize, {0, still, probeCGame.make(Axis_Identity()), 0});
        const auto [onLeft, onRight] = loudness();
        return onLeft > onRight ? "left" : onRight > onLeft ? "right" : "neither";
    };

    probeCGame.call(CGSYS_SoundAddLoop, {5, left, still, hum});
    EXPECT_STREQ(heard(), "left");
    probeCGame.call(CGSYS_SoundAddRealLoop, {6, right, still, hum});
    // Removes the loop of entity 5 only. The one added as a real loop outlasts it and needs
    // SoundStopLoop.
    probeCGame.call(CGSYS_SoundClearLoops, {0});
    EXPECT_STREQ(heard(), "right");
    probeCGame.call(CGSYS_SoundStopLoop, {6});
    EXPECT_STREQ(heard(), "neither");

    probeCGame.call(CGSYS_SoundEntityPosition, {7, right});
    // Without a position the sound comes from where entity 7 was last placed. With one, as for
    // entity 8 below, that position counts.
    probeCGame.call(CGSYS_SoundStart, {nullptr, 7, 1, hum});
    EXPECT_STREQ(heard(), "right");
    S_HaltAllSounds();
    probeCGame.call(CGSYS_SoundStart, {left, 8, 1, hum});
    EXPECT_STREQ(heard(), "left");
}
