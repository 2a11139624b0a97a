// The platform layer on a real desktop: real keys and pointer, software GL, and sound into a file.
#include "tests/system/desktop.h"
#include "tests/system/recording.h"

#include <cstring>
#include <gmock/gmock.h>
#include <regex>
#include <thread>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {

// A fixture for tests that drive the program through a real window. Each test gets a fresh root
// and a fresh desktop, and as members both outlive the drivers and servers that a test body
// declares, which use them to the end.
struct Desktop : testing::Test {
    gameRoot_t root;
    desktop_t desktop;

    // Of the console window, at a place in its client area.
    void click(const std::string& window, int x, int y) const
    {
        // The move and the click go in one call, since the click lands wherever the pointer then
        // is.
        desktop.xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1");
    }

    // Asks the way a user does, with the window manager's shortcut, so the program gets a request
    // to close and is not killed.
    void closeWindow(const std::string& window) const
    {
        // The keys go to whichever window is active, so --sync waits for this one to become active
        // first.
        desktop.xdotool("windowactivate --sync " + window + " key alt+F4");
    }
};

using WineDesktop = Desktop;

// The parameter is the value of in_mouse with which the driver starts.
struct Input : Desktop, testing::WithParamInterface<int> {};

} // namespace

// What the driver's state has to be, word for word, once it has settled. The part about the frame
// is the same in both, so a frame that is not drawn fails a test as surely as a wrong window mode.
constexpr char WINDOWED[] = "windowed active, display 1024, frame ff0000 0000ff";
constexpr char FULLSCREEN[] = "fullscreen active, display 1024, frame ff0000 0000ff";

// The events in a piece of the driver's log. How motion is divided among frames is chance, so it is summed.
static std::string eventsIn(const std::string& log)
{
    // The lines "event +97", "event move 10 -20", "event -97" and "event move 20 0" give
    // "+97,-97,move 30 -20". The sum of the motion comes last wherever it fell among the keys, and
    // motion that cancels out leaves nothing.
    std::string events;
    int x = 0, y = 0;
    // The branch for motion stands first, as the general one would match those lines too; only it
    // fills the second and third groups.
    const std::regex line("event (move (\\S+) (\\S+)|.*)\n");
    for (std::sregex_iterator match(log.begin(), log.end(), line), end; match != end; ++match) {
        if ((*match)[2].matched) {
            x += std::stoi((*match)[2]);
            y += std::stoi((*match)[3]);
        } else {
            events += (*match)[1].str() + ",";
        }
    }
    return events + (x || y ? "move " + std::to_string(x) + " " + std::to_string(y) : "");
}

// Both layers, and all three ways of reading the mouse, are held to the one list.
TEST_P(Input, OneScriptGivesTheSameEvents)
{
    // The mouse setting stands before +vid_restart, so that it is there when the window opens.
    platformDriver_t driver(root, {"+set", "in_mouse", std::to_string(GetParam()), "+vid_restart"},
                            desktop.environment());
    ASSERT_EQ(driver.stateOnceSettled(WINDOWED), WINDOWED) << driver.log();

    // Until the window has the focus and the pointer, and the first jump of that is over.
    const auto perform = [&](const std::string& script) {
        // F12 marks the end of the script: its release, -156, comes after everything that the
        // script caused. The loop collects output until that shows, at most 200 times, and one
        // more run picks up what is left. Both events of the marker are then cut out, so "+97,char
        // 97,-97,+156,-156," becomes "+97,char 97,-97,".
        desktop.xdotool(script + " sleep 0.05 key F12");
        std::string log;
        for (int tries = 0; tries < 200 && log.find("event -156") == log.npos; ++tries)
            log += driver.run("");
        return std::regex_replace(eventsIn(log + driver.run("")), std::regex("[+-]156,"), "");
    };
    // A step of one must come back as exactly that, with no key and no other motion beside it.
    // Until it does, the steps below would be judged on events that they did not cause.
    ASSERT_TRUE(eventually([&] { return perform("mousemove_relative 1 1") == "move 1 1"; })) << driver.log();

    // Each script stands beside everything that it must cause, in order: + for a press, - for a
    // release, and char for the text that a press types. The numbers 11 and 80 are key codes of
    // the X server, for the 2 above the letters and the 8 of the keypad. With Shift the first
    // still reports its plain key, 50, but types 64, an @. Control and v type 22, the letter's 118
    // less 96. A notch of the wheel is a press and a release at once.
    const std::pair<const char*, const char*> steps[] = {
        {"key a", "+97,char 97,-97,"},
        {"keydown Shift_L key 11 keyup Shift_L", "+138,+50,char 64,-50,-138,"},
        {"keydown Control_L key v keyup Control_L", "+137,+118,char 22,-118,-137,"},
        {"key BackSpace Return KP_Enter", "+127,char 8,-127,+13,char 13,-13,+169,char 13,-169,"},
        {"key Up 80 Delete KP_Divide Pause F11",
         "+132,-132,+161,-161,+140,-140,+172,char 47,-172,+131,-131,+155,-155,"},
        {"key Alt_L Tab Escape Super_L", "+136,-136,+9,-9,+27,-27,+233,-233,"},
        {"click 1 click 3 click 2", "+178,-178,+179,-179,+180,-180,"},
        {"click 4 click 4 click 5", "+184,-184,+184,-184,+183,-183,"},
        {"mousemove_relative -- 30 -20", "move 30 -20"},
    };
    // The steps share one driver, so a key that stayed down or an event that came late would show
    // up in the next step too.
    for (const auto& [script, events] : steps)
        EXPECT_EQ(perform(script), events) << script;
    // The list is the same for each mode, so if the driver gave up the one that was asked for,
    // only the log would tell.
    EXPECT_THAT(driver.log(), Not(HasSubstr("Falling back")));
}

INSTANTIATE_TEST_SUITE_P(Mouse, Input, testing::Values(-1, 1, 3));

// First one driver walks through the window modes, with the frame checked after each, and then it
// restarts the renderer again and again while its open handles are counted.
TEST_F(Desktop, AFrameSurvivesWindowModesAndRestartsAndNothingLeaks)
{
    platformDriver_t driver(root, {"+vid_restart"}, desktop.environment());
    ASSERT_EQ(driver.stateOnceSettled(WINDOWED), WINDOWED) << driver.log();

    // Each row starts from the state that the row before it left, so their order matters. The
    // second swapMinimized has to bring back full screen, not a window, and swapFullscreen then
    // has to leave it.
    const std::pair<const char*, const char*> modes[] = {
        {"fullscreen", FULLSCREEN},   {"swapMinimized", "minimized inactive"}, {"swapMinimized", FULLSCREEN},
        {"swapFullscreen", WINDOWED}, {"minimized", "minimized inactive"},     {"windowed", WINDOWED},
    };
    // The comparison with WINDOWED goes through a string_view because two plain pointers would be
    // compared by address, not by text.
    for (const auto& [mode, state] : modes) {
        // Under Wine a window manager takes a full-screen window that is smaller than the screen back to normal.
        driver.run(std::string(state == std::string_view(WINDOWED) ? "set r_mode 3" : "set r_mode 6") +
                   "; windowMode " + mode);
        std::this_thread::sleep_for(std::chrono::seconds(1)); // for whatever the window manager has to add
        ASSERT_EQ(driver.stateOnceSettled(state), state) << driver.log();
    }

    // Restarts with two settings in turn and returns the count of handles after the last. Both
    // calls pass an even number, so both counts are taken under the same setting, the one with
    // r_smp 1.
    const auto handlesAfter = [&](int restarts) {
        for (int restart = 0; restart < restarts; ++restart) {
            const std::string settings = restart % 2 ? "set r_smp 1; set r_mode 0" : "set r_smp 0; set r_mode 2";
            EXPECT_THAT(driver.run(settings + "; vid_restart; state"), HasSubstr("frame ff0000 0000ff")) << restart;
        }
        const std::string printed = driver.run("handles");
        return std::stoi(printed.substr(printed.find("handles: ") + 9));
    };
    // The first two restarts go through both settings once, so that whatever is opened once and
    // kept is already in the first count. Of the 20 that follow, even a leak in every second one
    // would add 10 handles, well over the 4 that are allowed.
    const int before = handlesAfter(2);
    EXPECT_LT(handlesAfter(20), before + 5);
    driver.run("quit");
    EXPECT_EQ(driver.exitCode(), 0) << driver.errors();
}

// Here the changes come from outside, through the window manager, and the driver has to notice
// them by itself.
TEST_F(Desktop, TheUserMovesMinimisesRestoresAndClosesTheWindow)
{
    platformDriver_t driver(root, {"+set", "in_keyboardShortcuts", "1", "+console", "+vid_restart"},
                            desktop.environment());
    ASSERT_EQ(driver.stateOnceSettled(WINDOWED), WINDOWED) << driver.log();
    const std::string window = desktop.engineWindow();

    // Each try moves the window to another place, 201, then 202, up to 249 and round again from
    // 200, so that a try after a lost one is still a real move. The pattern takes 190 to 299,
    // which leaves room for the window's frame.
    EXPECT_TRUE(eventually([&, x = 200]() mutable {
        desktop.xdotool("windowmove " + window + " " + std::to_string(200 + ++x % 50) + " 100 sleep 0.1");
        return std::regex_search(driver.run("vid_xpos"), std::regex("is:\"(19|2\\d)\\d"));
    })) << driver.log();

    // The minimised state is awaited before the window is activated again; otherwise the second
    // check could pass on the state from before.
    desktop.xdotool("windowminimize " + window);
    ASSERT_EQ(driver.stateOnceSettled("minimized inactive"), "minimized inactive");
    desktop.xdotool("windowactivate " + window);
    ASSERT_EQ(driver.stateOnceSettled(WINDOWED), WINDOWED);
    // On a busy machine the window manager may let a shortcut through to the game before it has taken it.
    for (int attempt = 0; attempt < 5 && driver.running(); ++attempt) {
        closeWindow(window);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    EXPECT_EQ(driver.exitCode(), 0) << driver.log();
}

// Plays a sawtooth into a file and checks its shape there. A gap, a repeat or a jump where the
// sound buffer wraps round would change the length of a tooth or bend its slope.
TEST_F(Desktop, AToneCrossesTheBuffersEndWithoutAGap)
{
    const recording_t recording;
    platformDriver_t driver(root, {"+vid_restart"}, desktop.environment(recording.environment()));
    ASSERT_THAT(driver.run("tone"), HasSubstr("tone played"));

    // Each tooth climbs to 16000 in 1000 frames, and the buffer holds a little over 16 of them.
    const std::vector<float> wave = recording.leftChannel();
    // A fall is a step down through 8000 of more than 1000 within one frame. The climb gains only
    // about 16 a frame, and small ripples near 8000 stay below the limit, so each tooth counts
    // once.
    std::vector<size_t> falls;
    for (size_t at = 1; at < wave.size(); ++at) {
        if (wave[at - 1] >= 8000 && wave[at] < 8000 && wave[at - 1] - wave[at] > 1000)
            falls.push_back(at);
    }
    // Sixty falls enclose 59 teeth, and at a little over 16 to the buffer these cross its end at
    // least three times.
    ASSERT_GE(falls.size(), 60u);
    // Measured, not taken as 1000, since the recording may have a rate of its own.
    const float length = static_cast<float>(falls[1] - falls[0]);
    // Each tooth must be as long as the first to within one frame. Between its falls the wave must
    // follow a straight line from 0 to 16000, so 8000 halfway, to within 100; the first and last
    // twentieth are left out.
    for (size_t tooth = 0; tooth + 1 < 60; ++tooth) {
        ASSERT_NEAR(static_cast<float>(falls[tooth + 1] - falls[tooth]), length, 1) << tooth;
        // Resampling rings around each fall.
        for (float step = length / 20; step < length * 19 / 20; ++step)
            ASSERT_NEAR(wave[falls[tooth] + static_cast<size_t>(step)], 16000 * step / length, 100)
                << tooth << " " << step;
    }
}

// Works the server's console window with the mouse and the keyboard alone. The places are fixed
// points in its client area.
TEST_F(WineDesktop, TheConsoleWindowRunsTypedLinesAndItsButtonsWork)
{
    platformDriver_t driver(root, {"+set", "dedicated", "1"}, desktop.environment());
    const std::string window = desktop.engineWindow();
    // The buttons wait for the end of the startup, whose output would otherwise follow the
    // clearing and end up in the copy.
    ASSERT_TRUE(driver.logs("Total startup time"));

    click(window, 120, 437); // clear
    // Puts the focus on the input line, so that the keys type "echo ^1red" there.
    click(window, 200, 410);
    desktop.xdotool("key e c h o space asciicircum 1 r e d Return");
    ASSERT_TRUE(driver.logs("event line echo"));

    click(window, 40, 437); // copy
    // The copied text must begin with the typed line, which shows that the clearing worked, and
    // the colour code ^1 must be gone from it.
    EXPECT_TRUE(eventually([&] { return driver.run("clipboard").find("clipboard: ]echo red\n") != std::string::npos; }))
        << driver.log();
    click(window, 500, 437); // quit
    EXPECT_EQ(driver.exitCode(), 0);
}

TEST_F(WineDesktop, AFatalErrorIsShownUntilItsWindowIsClosed)
{
    program_t server(root, {"+set", "dedicated", "1", "+set", "developer", "1", "+error"}, desktop.environment());
    ASSERT_TRUE(server.logs("Testing fatal error"));
    const std::string window = desktop.engineWindow();
    // Long enough for a program that does not wait for the user to have ended, which the next
    // check would then notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(server.running());
    closeWindow(window);
    // Closing the window ends the program, but the exit code still tells of the error.
    EXPECT_EQ(server.exitCode(), 1);
}

// With no window to show the error in, nobody could close it, so the program has to end by itself.
// If it waited, exitCode() would run out of patience and give -1.
TEST_F(WineDesktop, AFatalErrorWithoutADisplayEndsAtOnce)
{
    // environmentFor() finds an entry for DISPLAY here and so does not add the test's own display.
    program_t server(root, {"+set", "dedicated", "1", "+set", "developer", "1", "+error"},
                     desktop.environment({"DISPLAY="}));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_THAT(server.log(), HasSubstr("Testing fatal error"));
}

// Runs the program on a fake driver that takes its card's properties and its failures from the
// file "fake", and writes each call, with the thread that made it, to "fake.calls".
TEST_F(WineDesktop, AStandaloneDriverIsCalledDirectlyAndNeverAfterItsUnloading)
{
    // The second format is the one with more bits, and the log below has to name it as number 2.
    const std::string card = "renderer Voodoo3\nextensions WGL_3DFX_gamma_control\nformat 16 16 0\nformat 32 24 8\n";
    root.putFile("fake", card);
    platformDriver_t driver(root, {"+set", "r_smp", "1"},
                            desktop.environment({"FAKE_GL_SCRIPT=" + (root.path() / "fake").string()}));

    const std::string start = driver.run("set r_glDriver FakeGL; vid_restart; state");
    EXPECT_THAT(start, HasSubstr("...PIXELFORMAT 2 selected\n"));
    EXPECT_THAT(start, HasSubstr("...using WGL_3DFX_gamma_control\n"));
    // With r_smp 1 the drawing belongs to another thread than the setting of the ramp, and the
    // calls have to show both.
    EXPECT_THAT(root.fileText("fake.calls"),
                ContainsRegex("main setRamp game\n.*other glClear\n.*other wglSwapBuffers\n"));

    // Each failure gives way to the system's library, which then draws the frame.
    const std::pair<std::string, const char*> failures[] = {
        {"wglDescribePixelFormat", "...-1 PFDs found\n"},
        {"wglSetPixelFormat", "...vkwglSetPixelFormat failed\n"},
        {"wglCreateContext", "...failed hard\n"},
        {"wglMakeCurrent", "...failed hard\n"},
    };
    // Each round makes one function fail and names the driver again, as the round before ended on
    // the system's library. The record must end with the unloading although a frame was drawn
    // after it, so no call went to the driver once it was gone.
    for (const auto& [function, printed] : failures) {
        root.putFile("fake", card + "fail " + function + "\n");
        const std::string log = driver.run("set r_glDriver fakegl; vid_restart; state");
        EXPECT_THAT(log, HasSubstr(printed)) << function;
        EXPECT_THAT(log, HasSubstr("frame ff0000 0000ff")) << function;
        EXPECT_THAT(root.fileText("fake.calls"), testing::EndsWith("main unload\n")) << function;
    }
    // The order of the shutdown: the desktop's ramp comes back while the driver is still loaded,
    // then the context is let go and deleted, and the unloading comes last.
    EXPECT_THAT(root.fileText("fake.calls"),
                HasSubstr("main setRamp desktop\nmain wglMakeCurrent\nmain wglDeleteContext\nmain unload\n"));
    // A library that can be loaded but offers no gl functions has to be turned down with a
    // warning.
    EXPECT_THAT(driver.run("set r_glDriver version; vid_restart"), HasSubstr("...WARNING: the library has no gl"));
}

// Sound and MIDI both fail here. Each has to say so, in the order of the pattern, and the window
// must still come up and draw its frame.
TEST_F(Desktop, MissingDevicesAreReportedAndSurvived)
{
    platformDriver_t driver(
        root, {"+set", "in_midi", "1", "+set", "in_mididevice", "77", "+vid_restart"},
        desktop.environment({"SDL_AUDIODRIVER=none", "ALSA_CONFIG_PATH=/dev/null", "PULSE_SERVER=none"}));
    EXPECT_THAT(driver.run("tone"),
                ContainsRegex("WARNING: could not open MIDI device 77.*Initializing [^\n]*\nfailed"));
    EXPECT_EQ(driver.stateOnceSettled(WINDOWED), WINDOWED);
}
