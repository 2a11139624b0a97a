/*
 * Covers the process side of the platform code: main loop, startup checks, CPU class, fatal
 * errors, clipboard, memory and the system console. The simulated machine supplies what the system
 * would answer and records sleeps, console level and timer. Exits and fatal errors come back to
 * the test, as machineExit_t or through fatalErrorOf, so the state left behind can be checked.
 */
#include "core/host.h"
#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/process.h"
#include "tests/platform/logic/common.h"

TEST(MainLoop, HidesTheConsoleAndSleepsAsTheWindowsStateAsks)
{
    const struct {
        bool active, minimized;
        const char *sleepFps, *dedicated;
    } frames[] = {
        {true, false, "10", "0"}, {false, false, "3", "0"},  {false, false, "0", "0"},
        {false, true, "0", "0"},  {false, false, "10", "1"}, {false, false, "50", "0"},
    };
    size_t frame = 0;
    onFrame = [&] {
        // Com_QuitCommand has to leave by an exception here, as the lines below would read past
        // the table.
        if (frame == std::size(frames))
            Com_QuitCommand();
        EXPECT_TRUE(machine.fineTimer);
        const auto& next = frames[frame++];
        winGlobals.appActive = next.active;
        winGlobals.minimized = next.minimized;
        Cvar_SetForced("com_sleepfps", next.sleepFps);
        Cvar_SetForced("dedicated", next.dedicated);
    };
    try {
        Sys_RunProgram("");
    } catch (const machineExit_t& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    // The pause is 1000 / com_sleepfps with a ceiling: 50 gives 20 ms, but 3 would give 333 and is
    // held to 200.
    EXPECT_THAT(machine.sleeps, ElementsAre(100, 200, 100, 20));
    EXPECT_EQ(machine.consoleLevel, CONSOLE_HIDDEN);
    EXPECT_FALSE(machine.fineTimer);
}

TEST(SystemStartup, NamesTheSystemOrRefusesIt)
{
    startPlatform();
    const struct {
        std::optional<osVersion_t> os;
        std::string outcome;
    } cases[] = {
        {{{OS_WINDOWS_NT, 5}}, "winnt"},
        {{{OS_WINDOWS_9X, 4, 1998}}, "win98"},
        {{{OS_WINDOWS_9X, 4, 1997}}, "win95 osr2.x"},
        {{{OS_WINDOWS_9X, 4, 1110}}, "win95"},
        {{{static_cast<osFamily_t>(3), 4}}, "unknown Windows variant"},
        {{{OS_LINUX}}, "linux"},
        {{{OS_WINDOWS_NT, 3}}, "Vorlek requires Windows version 4 or greater"},
        {{{OS_WIN32S, 4}}, "Vorlek doesn't run on Win32s"},
        {std::nullopt, "Couldn't get OS info"},
    };
    for (const auto& [os, outcome] : cases) {
        machine.os = os;
        // An accepted system leaves the error empty, and its name is then read from arch. An
        // unknown family still starts, while a version 3 or Win32s is refused.
        const std::string error = fatalErrorOf(Sys_SystemStartup);
        EXPECT_EQ(error.empty() ? Cvar_TextOf("arch") : error, outcome);
    }
}

TEST(SystemStartup, OverridesWhatAConfigurationClaimedAboutTheProcess)
{
    winGlobals.windowProc = 4096;
    startPlatform("+set win_wndproc 666 +set username root");
    EXPECT_STREQ(Cvar_TextOf("win_wndproc"), "4096");
    EXPECT_TRUE(Cvar_Find("win_wndproc")->flags & CVF_READONLY);
    EXPECT_STREQ(Cvar_TextOf("username"), "ada");
    machine.user = "";
    EXPECT_STREQ(Sys_UserName(), "player");
}

TEST(Cpu, IsClassedByItsFeatureBitsOrByAKeyword)
{
    constexpr uint32_t MMX = 1u << 23, SSE = 1u << 25, AMD = 1u << 31;
    // Static, so that the cpuid lambda can read the row without a capture.
    static struct {
        uint32_t basic, highestExtended, extended;
        int expected;
    } cpu;
    // SSE and the AMD bit count only on top of MMX, so the first row stays at 33. The third has
    // the AMD bit too, but its highest extended leaf is 2, so the bit is ignored and SSE gives 35.
    const decltype(cpu) cases[] = {
        {SSE, 0x80000001, AMD, 33},
        {MMX, 0, 0, 34},
        {MMX | SSE, 2, AMD, 35},
        {MMX | SSE, 0x80000001, AMD, 48},
    };
    for (const auto& row : cases) {
        cpu = row;
        const auto cpuid = [](uint32_t leaf) {
            return cpuidLeaf_t{cpu.highestExtended, 0, 0, leaf == 1 ? cpu.basic : cpu.extended};
        };
        EXPECT_EQ(Sys_DetectCpu(cpuid), row.expected);
    }
    EXPECT_EQ(Sys_DetectCpu(nullptr), 32);

    EXPECT_THAT(startPlatform("+set sys_cpustring MMX"), HasSubstr("...forcing CPU type to MMX\n"));
    EXPECT_EQ(Cvar_IntOf("sys_cpuid"), 34);
    Cvar_SetForced("sys_cpustring", "z80");
    EXPECT_THAT(printsOf(Sys_ClassifyCpu), HasSubstr("WARNING: unknown sys_cpustring 'z80'\n"));
    EXPECT_EQ(Cvar_IntOf("sys_cpuid"), 0);
}

TEST(FatalError, GivesTheDesktopBackBeforeItWaitsAndThenExitsWithOne)
{
    startPlatform("+set r_fullscreen 1 +set dedicated 1");
    GLimp_Init();
    R_BuildColorMappings();
    ASSERT_NE(machine.ramp, straightRamp());
    ASSERT_TRUE(machine.changedMode);
    Sys_UpdateKeyHook(false);
    neighbours.onKeysReleased = [] { ADD_FAILURE() << "the client was called"; };

    bool waited = false;
    machine.whileErrorShows = [&] {
        EXPECT_EQ(machine.ramp, straightRamp());
        EXPECT_FALSE(machine.changedMode || machine.keyHook);
        EXPECT_EQ(machine.shown, SHOW_HIDDEN);
        // On a dedicated server closing normally queues a quit and returns false. After this call
        // with true it ends the wait at once, which matters because no frame runs to execute a
        // queued quit.
        Sys_ShowConsole(CONSOLE_SHOWN, true);
        waited = Sys_ConsoleCloseRequested();
    };
    const std::string text(5000, 'x');
    EXPECT_EQ(fatalErrorOf([&] { Sys_FatalError("%s", text.c_str()); }), text.substr(0, 4095));
    EXPECT_TRUE(waited);
}

TEST(Machine, CutsTheClipboardToALineAndKnowsWhenMemoryIsLow)
{
    startPlatform();
    EXPECT_EQ(Sys_ClipboardText(), nullptr);
    // A line break or backspace ends the text only after another character: "\nabc\ndef" keeps its
    // first break and stops at the second, and a text of breaks alone stays whole.
    const std::pair<std::string, std::string> cases[] = {
        {"abc\r\ndef", "abc"}, {"\nabc\ndef", "\nabc"}, {"a\bb", "a"}, {"\r\n", "\r\n"}, {"", ""},
    };
    for (const auto& [copied, pasted] : cases) {
        machine.clipboard = copied;
        EXPECT_EQ(Sys_ClipboardText().get(), pasted);
    }
    machine.clipboard = std::string(100'000, 'x');
    EXPECT_EQ(std::string_view(Sys_ClipboardText().get()).size(), 65535u);

    // Exactly 96 MB still counts as low, one byte more does not. The 4 GB case would read as 0 if
    // the size were cut to 32 bits.
    machine.memory = 100663296;
    EXPECT_TRUE(Sys_LowMemoryMachine());
    ++machine.memory;
    EXPECT_FALSE(Sys_LowMemoryMachine());
    machine.memory = uint64_t{1} << 32;
    EXPECT_FALSE(Sys_LowMemoryMachine());
}

TEST(SystemConsole, ShowsTextWithoutColourCodesAndWithTheSystemsLineBreaks)
{
    // In "^^1" the first caret starts no code, so it stays and "^1" goes. "\n\r" is one break but
    // "\r\n" is two. Of a long text only the last 16383 characters are kept, which drops "lost".
    const std::pair<std::string, std::string> cases[] = {
        {"^1red^7\n", "red\r\n"}, {"^^1", "^"},         {"end^", "end^"},
        {"a\r\nb", "a\r\n\r\nb"}, {"a\n\rb", "a\r\nb"}, {"lost" + std::string(16383, 'x'), std::string(16383, 'x')},
    };
    std::array<char, CONVERTED_TEXT_SIZE> buffer;
    for (const auto& [printed, shown] : cases)
        EXPECT_EQ(Sys_ConvertConsoleText(printed.c_str(), "\r\n", buffer), shown);
    // Each of the 16383 breaks kept becomes two characters, which gives 32766.
    EXPECT_EQ(Sys_ConvertConsoleText(std::string(20000, '\n').c_str(), "\r\n", buffer).size(), 32766u);
}

TEST(SystemConsole, ClosesAndQuitsByWhoIsUsingIt)
{
    startPlatform("+set viewlog 1");
    Sys_ConsoleActivationChanged(true);
    EXPECT_EQ(Cvar_IntOf("viewlog"), 2);
    Sys_ConsoleActivationChanged(false);
    EXPECT_EQ(Cvar_IntOf("viewlog"), 1);

    EXPECT_FALSE(Sys_ConsoleCloseRequested());
    EXPECT_EQ(machine.consoleLevel, CONSOLE_HIDDEN);
    EXPECT_EQ(Cvar_IntOf("viewlog"), 0);
    EXPECT_THAT(takeEvents(), IsEmpty());

    EXPECT_FALSE(Sys_ConsoleQuitPressed());
    Cvar_SetForced("dedicated", "1");
    EXPECT_FALSE(Sys_ConsoleCloseRequested());
    // One quit comes from the button above and one from closing as a dedicated server; the earlier
    // close in a game only hid the console.
    EXPECT_THAT(takeEvents(), ElementsAre("line quit", "line quit"));
    Sys_ShowConsole(CONSOLE_SHOWN, true);
    EXPECT_TRUE(Sys_ConsoleQuitPressed());

    // Without a console the level is not even checked, so 4 passes unnoticed, while 3 is fatal
    // once there is one.
    machine.hasConsole = false;
    EXPECT_EQ(fatalErrorOf([] { Sys_ShowConsole(4, false); }), "");
    machine.hasConsole = true;
    EXPECT_EQ(fatalErrorOf([] { Sys_ShowConsole(3, false); }), "Invalid visLevel 3 sent to Sys_ShowConsole\n");
}
