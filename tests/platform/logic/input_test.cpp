/*
 * Feeds simulated keyboard, mouse, joystick and MIDI input to the platform code and compares the
 * key and motion events that come out. Polled devices are read by IN_Frame, while window messages
 * and MIDI data enter through their own calls; both end in one queue, which takeEvents returns as
 * text such as "+178" for a press and "-178" for a release. The mouse needs a window, so its tests
 * run GLimp_Init and then a frame before they expect motion. Changes to machine, neighbours and
 * cvars stay in force for the later steps of a test.
 */
#include "client/key_codes.h"
#include "platform/input/input.h"
#include "tests/platform/logic/common.h"

static eventTexts_t frameEvents()
{
    IN_Frame();
    return takeEvents();
}

// With the window open and the mouse taken.
static void startPlaying(std::string_view commandLine)
{
    startPlatform(commandLine);
    GLimp_Init();
    // The first frame with a window can still be busy with the mouse init that startup delayed;
    // the second runs with the mouse set up.
    IN_Frame();
    IN_Frame();
}

TEST(Keyboard, MapsScanCodesByPlaceAndExtension)
{
    // Keypad and separate cursor keys share scan codes, and only the extended flag tells them
    // apart: 71 gives 160 plain and 143 extended. A code above 127, like 128 + 30, gives 0 instead
    // of wrapping round to 30.
    const struct {
        int scanCode, plain, extended;
    } cases[] = {
        {1, 27, 27},      {11, '0', 0},   {14, 127, 0},   {25, 'p', 0},   {28, 13, 169},  {29, 137, 137},
        {41, '`', 0},     {53, '/', 172}, {55, '*', 0},   {58, 129, 129}, {68, 154, 154}, {69, 131, 175},
        {70, 0, 0},       {71, 160, 143}, {72, 161, 132}, {73, 162, 142}, {74, 173, 173}, {75, 163, 134},
        {76, 164, 164},   {77, 165, 135}, {78, 174, 174}, {79, 166, 144}, {80, 167, 133}, {81, 168, 141},
        {82, 170, 139},   {83, 171, 140}, {87, 155, 155}, {88, 156, 156}, {93, 234, 234}, {127, 0, 0},
        {128 + 30, 0, 0},
    };
    for (const auto& [scanCode, plain, extended] : cases) {
        EXPECT_EQ(Sys_ScanCodeToKey(scanCode, false), plain) << scanCode;
        EXPECT_EQ(Sys_ScanCodeToKey(scanCode, true), extended) << scanCode;
    }
}

TEST(Keyboard, KeepsShortcutsFromTheSystemByPolicy)
{
    startPlaying("");
    // Policy 0 blocks the shortcuts and 1 lets them through. Policies 2 and 3 depend on the
    // situation: fullscreen with the console open is free under 2 but blocked under 3.
    const struct {
        const char *policy, *fullscreen;
        int catcher;
        bool blocked;
    } cases[] = {
        {"0", "0", CATCH_CONSOLE, true},  {"1", "1", 0, false},
        {"2", "1", CATCH_CONSOLE, false}, {"3", "0", 0, false},
        {"2", "0", CATCH_UI, true},       {"3", "1", CATCH_CONSOLE, true},
    };
    for (const auto& [policy, fullscreen, catcher, blocked] : cases) {
        Cvar_SetForced("in_keyboardShortcuts", policy);
        Cvar_SetForced("r_fullscreen", fullscreen);
        neighbours.catcherBits = catcher;
        IN_Frame();
        EXPECT_EQ(machine.keyHook, blocked) << policy;
        EXPECT_EQ(machine.altTabBlocked, blocked) << policy;
    }

    // No frame runs while a message box has the focus.
    machine.setFocus(false);
    EXPECT_FALSE(machine.keyHook || machine.altTabBlocked || machine.confinedTo);
    // The last row asked for blocking, so this frame would take the hook again if it ignored the
    // missing focus.
    IN_Frame();
    EXPECT_FALSE(machine.keyHook);

    machine.setFocus(true);
    neighbours.catcherBits = 0;
    Cvar_SetForced("in_keyboardShortcuts", "7");
    EXPECT_EQ(printsOf(IN_Frame), "Invalid in_keyboardShortcuts value\n");
    // The bad value is reported once, and the next frame wants to block again. Without the hook it
    // still turns Alt+Tab off, which the teardown has to undo.
    machine.failing = {"keyHook"};
    EXPECT_EQ(printsOf(IN_Frame), "Could not create key hook ( LowLevelKeyboard )\n");
    EXPECT_TRUE(machine.altTabBlocked);
    GLimp_TearDown();
    EXPECT_FALSE(machine.altTabBlocked);
}

TEST(Mouse, UsesTheMethodAskedForOrFallsBackToTheCursor)
{
    EXPECT_THAT(startPlatform(), HasSubstr("No window for DirectInput mouse init, delaying\n"));
    EXPECT_EQ(printsOf(IN_Frame), "");
    GLimp_Init();
    EXPECT_EQ(printsOf(IN_Frame), "Proceeding with delayed mouse init\n");

    // The cursor method measures from the window's centre, here 420,340, so a cursor at 423,338
    // gives 3 -2. Method 3 queues nothing here, because raw input is not polled by the frame.
    const eventTexts_t byCursor = {"move 3 -2"}, byDevice = {"move 7 8"};
    const struct {
        const char *method, *failing, *printed;
        eventTexts_t events;
        bool wheelByDevice;
    } cases[] = {
        {"1", "", "", byDevice, true},
        {"1", "mouseDevice", "Falling back to Win32 mouse support...\n", byCursor, false},
        {"3", "", "", {}, false},
        {"3", "rawMouse", "Falling back to Win32 mouse support...\n", byCursor, false},
        {"-1", "", "Skipping check for DirectInput and Raw Input\n", byCursor, false},
        {"0", "", "Mouse control not active.\n", {}, false},
    };
    for (const auto& [method, failing, printed, events, wheelByDevice] : cases) {
        SCOPED_TRACE(std::string(method) + failing);
        machine.failing = {failing};
        Cvar_SetChecked("in_mouse", method);
        EXPECT_THAT(printsOf(IN_Restart_f), HasSubstr(printed));
        IN_Frame();
        machine.cursor = {423, 338};
        machine.deviceMotion = {7, 8};
        EXPECT_EQ(frameEvents(), events);
        // The first read must use the motion up, for the cursor by putting it back to the centre;
        // otherwise the same move would be queued again.
        EXPECT_THAT(frameEvents(), IsEmpty());
        EXPECT_EQ(IN_WheelComesByDevice(), wheelByDevice);
        EXPECT_EQ(IN_RawMouseInUse(), machine.rawMouse);
        machine.deviceMotion = {};
    }
    EXPECT_FALSE(machine.confinedTo || machine.rawMouse || machine.mouseDevice);
}

TEST(Mouse, GivesUpADeviceThatCannotBeHadAgainAndNeverTriesOneOnNT4)
{
    startPlaying("");
    IN_DeactivateMouse();
    // Neither getting the old device back nor making a new one works, so in_mouse itself changes
    // to -1, the cursor method.
    machine.failing = {"acquire", "mouseDevice"};
    IN_Frame();
    EXPECT_EQ(Cvar_IntOf("in_mouse"), -1);

    Cvar_SetForced("in_mouse", "3");
    winGlobals.osVersion = {OS_WINDOWS_NT, 4};
    EXPECT_THAT(printsOf(IN_Restart_f), HasSubstr("Disallowing DirectInput on NT 4.0\n"));
    EXPECT_FALSE(machine.rawMouse);
}

TEST(Mouse, IsHeldInsideTheVisiblePartOfTheWindowWhileTheGameWantsIt)
{
    machine.windowRect = {-100, 500, 540, 980};
    startPlaying("");
    // The window hangs over the left and bottom edges, so the area is cut to 0 and 767. The cursor
    // goes to its middle: 540 / 2 = 270 and (500 + 767) / 2 = 633.
    EXPECT_EQ(machine.confinedTo, (screenRect_t{0, 500, 540, 767}));
    EXPECT_EQ(machine.cursor, (screenPoint_t{270, 633}));

    const auto held = [] { return IN_Frame(), machine.confinedTo && machine.mouseAcquired; };
    neighbours.catcherBits = CATCH_CONSOLE;
    EXPECT_FALSE(held());
    IN_Restart_f();
    IN_Frame();
    EXPECT_FALSE(machine.mouseAcquired);
    // The console frees the mouse only in a window: this driver name or r_fullscreen keeps it
    // held. Losing the focus frees it in either case.
    Cvar_SetForced("r_glDriver", "3dfxvgl");
    EXPECT_TRUE(held());
    Cvar_SetForced("r_glDriver", "opengl32");
    Cvar_SetForced("r_fullscreen", "1");
    EXPECT_TRUE(held());
    machine.setFocus(false);
    EXPECT_FALSE(held());

    // A window that moves or is replaced between two frames is not left with the old area.
    machine.setFocus(true);
    for (const auto change : {+[] { GLimp_SetWindowMode(WINMODE_FULLSCREEN); }, +[] { restartGL(); }}) {
        EXPECT_TRUE(held());
        change();
        // Makes the new area differ from the old one, so that a stale confinement shows.
        machine.windowRect.right -= 10;
        EXPECT_TRUE(held());
        EXPECT_EQ(machine.confinedTo->right, machine.windowRect.right);
    }
}

TEST(Mouse, QueuesButtonEdgesAndWheelNotches)
{
    startPlaying("+set in_mouse -1");
    // Bits 0 to 2 are keys 178 to 180, and only changes count: the second 1 adds nothing, and 6
    // releases 178 before it presses the other two.
    for (const uint32_t buttons : {1, 1, 6, 0})
        IN_MouseButtonEvents(buttons);
    EXPECT_THAT(takeEvents(), ElementsAre("+178", "-178", "+179", "+180", "-179", "-180"));

    IN_WheelNotches(2);
    IN_WheelNotches(0);
    IN_WheelNotches(-1);
    EXPECT_THAT(takeEvents(), ElementsAre("+184", "-184", "+184", "-184", "+183", "-183"));
    // Each notch is now a single edge, press and release by turns: 2 gives a full click, and -1
    // only a press.
    Cvar_SetForced("in_logitechbug", "1");
    IN_WheelNotches(2);
    IN_WheelNotches(-1);
    EXPECT_THAT(takeEvents(), ElementsAre("+184", "-184", "+183"));
}

// The device has the buttons while the game holds the mouse, and the window's messages, which some systems send all the
// same, have them before and after.
TEST(Mouse, KeepsTheButtonsInStepWhenTheDeviceLetsGo)
{
    startPlaying("");
    const auto byWindow = [](uint32_t buttons) {
        IN_MouseButtonEvents(buttons);
        return takeEvents();
    };
    const auto withConsole = [](bool open) {
        neighbours.catcherBits = open ? CATCH_CONSOLE : 0;
        return frameEvents();
    };

    machine.deviceButtons = {{0, true}};
    EXPECT_THAT(frameEvents(), ElementsAre("+178"));
    EXPECT_THAT(byWindow(1), IsEmpty());
    // Letting go queues no release, since the button is still down. The window's repeated 1 is
    // then no news, and its 0 brings the release.
    EXPECT_THAT(withConsole(true), IsEmpty());
    EXPECT_THAT(byWindow(1), IsEmpty());
    EXPECT_THAT(byWindow(0), ElementsAre("-178"));

    EXPECT_THAT(byWindow(2), ElementsAre("+179"));
    // Pressed by message but released by the device: both sources share one button state, so the
    // later message can press 179 again.
    machine.deviceButtons = {{1, false}};
    EXPECT_THAT(withConsole(false), ElementsAre("-179"));
    EXPECT_THAT(withConsole(true), IsEmpty());
    EXPECT_THAT(byWindow(2), ElementsAre("+179"));
}

TEST(Joystick, TurnsButtonsAxesAndHatIntoKeys)
{
    machine.joystickErrors = {0xA7, 0};
    EXPECT_THAT(startPlatform("+set in_joystick 1"),
                HasSubstr("Numbuttons: 40 / 40\nAxis: 6 / 6\nCaps: 0x10\nHASPOV\n"));
    constexpr int C = AXIS_CENTER;
    // Axes act as keys beyond 0.15 of their range: 4915 / 32768 is just under and releases 134,
    // while 4916 is just over and keeps 133 down. The hat has keys for the straight directions,
    // and 4500, a diagonal, releases 208 without a new press. The last two axes move the mouse,
    // where 149 off centre gives 2 and 49 nothing.
    const struct {
        joystickState_t state;
        eventTexts_t events;
    } frames[] = {
        {{{C, C, C, C, C, C}, 0x80000001, HAT_CENTERED}, {"+185", "+216"}},
        {{{0, 65535, C, C, C, C}, 1, HAT_CENTERED}, {"-216", "+134", "+133"}},
        {{{C - 4915, C + 4916, 0, 65535, C, C}, 0, 0}, {"-185", "-134", "+200", "+203", "+208"}},
        {{{C, C, C, C, C, C}, 0, 4500}, {"-133", "-200", "-203", "-208"}},
        {{{C, C, C, C, C + 149, C - 149}, 0, 27000}, {"+211", "move 2 -2"}},
        {{{C, C, C, C, C + 49, C}, 0, 9000}, {"+210", "-211"}},
    };
    for (const auto& [state, events] : frames) {
        machine.joystick = state;
        EXPECT_EQ(frameEvents(), events);
    }

    machine.joystickCaps = {.buttons = 1, .axes = 2};
    IN_Restart_f();
    // Button 2, axes 3 to 6 and the hat all read as used, but the capabilities do not include
    // them, so they make no keys. The debug line still prints the raw values.
    machine.joystick = {{0, C, 0, 0, 0, 0}, 3, 0};
    EXPECT_THAT(frameEvents(), ElementsAre("+185", "+134"));
    Cvar_SetForced("in_debugjoystick", "1");
    EXPECT_EQ(printsOf(IN_Frame), "       3     0 -1.00  0.00 -1.00 -1.00 -32768 -32768\n");
    machine.joystick = {};
    // A failed read queues nothing, not even the release of 185, which is still down.
    machine.joystickErrors = {0xA7, 0xA7};
    EXPECT_THAT(frameEvents(), IsEmpty());
}

TEST(Joystick, SaysWhyThereIsNone)
{
    EXPECT_THAT(startPlatform(), HasSubstr("Joystick is not active.\n"));
    Cvar_SetChecked("in_joystick", "1");
    // With a button down, a joystick that was wrongly taken as active would queue an event.
    machine.joystick.buttons = 1;
    machine.failing = {"joystickCaps"};
    const std::pair<std::vector<unsigned>, const char*> cases[] = {
        {{}, "driver not present\n"},
        {{6, 0xA7}, "no valid joysticks (a7)\n"},
        {{0}, "invalid joystick capabilities (a5)\n"},
    };
    for (const auto& [errors, reason] : cases) {
        machine.joystickErrors = errors;
        EXPECT_THAT(printsOf(IN_Restart_f), HasSubstr(reason));
        EXPECT_THAT(frameEvents(), IsEmpty());
    }
}

TEST(Midi, TurnsTheNotesOfOneChannelIntoKeys)
{
    startPlatform("+set in_midi 1");
    // The low byte is status and channel, then come note and velocity. Notes 0x3C to 0x62 become
    // keys 217 to 255, and a note-on with velocity 0 counts as a release. Notes outside that
    // range, another channel or another status are dropped.
    const std::pair<uint32_t, eventTexts_t> cases[] = {
        {0x40'3C'90, {"+217"}}, {0x40'3C'80, {"-217"}}, {0x00'4C'90, {"-233"}}, {0x40'62'90, {"+255"}},
        {0x40'3B'90, {}},       {0x40'63'90, {}},       {0x40'3C'91, {}},       {0x40'3C'B0, {}},
    };
    for (const auto& [message, events] : cases) {
        IN_MidiMessage(message);
        EXPECT_EQ(takeEvents(), events) << std::hex << message;
    }
    Cvar_SetForced("in_midichannel", "2");
    IN_Frame();
    IN_MidiMessage(0x40'3C'91);
    EXPECT_THAT(takeEvents(), ElementsAre("+217"));
    IN_Shutdown();
    EXPECT_FALSE(machine.midiOpen);
}

TEST(Midi, ListsEightDevicesAtMostAndNamesOneThatFails)
{
    machine.midiDevices = 20;
    machine.failing = {"midi"};
    EXPECT_THAT(startPlatform("+set in_midi 1 +set in_mididevice 1"),
                HasSubstr("could not open MIDI device 1: 'piano 1'\n"));
    const std::string info = printsOf([] { Cmd_RunLine("midiinfo"); });
    EXPECT_THAT(info, HasSubstr("number of devices:  8\n...device  0:       piano 0\n...manufacturer ID: 0xab\n"));
    EXPECT_THAT(info, HasSubstr("\n\n***device  1:"));

    // Both numbers lie just outside the eight listed devices, so the message has an empty name
    // instead of reading beyond the list.
    for (const char* device : {"-1", "8"}) {
        Cvar_SetForced("in_mididevice", device);
        EXPECT_THAT(printsOf(IN_Restart_f), HasSubstr(std::string(device) + ": ''\n"));
    }
}
