/*
 * Feeds SDL input to the engine and compares the events it queues, written as text. One test
 * drives a virtual joystick through whole frames, the other hands a single text event straight to
 * the handler. The joystick has to be attached before the platform starts, since the start-up
 * output is expected to describe it.
 */
#include "platform/input/input.h"
#include "platform/linux/linux_layer.h"
#include "platform/services/module_library.h"
#include "tests/platform/support/fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

bool (*sys_confirmWarning)(const char*, const char*);

TEST(SDLInput, AJoystickReadsAsOnWindows)
{
    // Without this hint SDL drops joystick input while no window of the program has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(Sys_StartSDL(SDL_INIT_JOYSTICK));
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 3, 1);
    if (device > 0)
        GTEST_SKIP() << "the engine would take the real joystick that is plugged in";
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    EXPECT_THAT(startPlatform("+set in_joystick 1"),
                testing::HasSubstr("Numbuttons: 3 / 32\nAxis: 6 / 6\nCaps: 0x10\n"));
    const auto frame = [] { return SDL_JoystickUpdate(), IN_Frame(), takeEvents(); };
    EXPECT_THAT(frame(), testing::IsEmpty());

    SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
    SDL_JoystickSetVirtualAxis(joystick, 5, 10025);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFT);
    EXPECT_THAT(frame(), ElementsAre("+187", "+134", "+211", "move 0 200"));
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFTUP);
    // The held button and axis send nothing new, whereas the movement is repeated in each frame.
    EXPECT_THAT(frame(), ElementsAre("-211", "move 0 200"));
    SDL_JoystickDetachVirtual(device);
    EXPECT_THAT(frame(), testing::IsEmpty());
}

TEST(SDLInput, TextBeyondTheFirst256CharactersIsDropped)
{
    startPlatform();
    // The bytes spell a, U+00E9, U+20AC, U+0101 and z. U+00E9 is 233 and passes; U+0101 is 257,
    // just past the limit.
    IN_HandleEvent({.text = {.type = SDL_TEXTINPUT, .text = "a\xC3\xA9\xE2\x82\xAC\xC4\x81z"}});
    EXPECT_THAT(takeEvents(), ElementsAre("char 97", "char 233", "char 122"));
}
