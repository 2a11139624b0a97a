// A joystick's buttons, first four axes and hat become keys; a fifth and sixth axis move the mouse.
#include "platform/input/input.h"

#include "client/key_codes.h"
#include "core/numeric.h"
#include "core/print.h"
#include "platform/input/backend.h"

#include <algorithm>
#include <iterator>
#include <optional>

// Both ends count. The limit keeps a device with more buttons from running on into the key codes
// after KEY_JOY32.
constexpr int MAX_BUTTONS = KEY_JOY32 - KEY_JOY1 + 1;

// The direction bits: a negative and a positive one for each key axis, four spare, and one for each hat angle.
constexpr int KEY_AXES = 4;
// The key axes take bits 0 to 7, two for each, and bits 8 to 11 stay clear.
constexpr int FIRST_HAT_BIT = 12;
constexpr int DIRECTION_BITS = 16;
// Forward, back, right and left, in hundredths of a degree. The order matters, because a place in
// this list is added to FIRST_HAT_BIT.
constexpr uint32_t HAT_ANGLES[] = {0, 18000, 9000, 27000};

// The two sets of bits are those of the last good read, against which the next one is compared.
static struct {
    bool available;
    int device;
    joystickCaps_t caps;
    uint32_t buttons, directions;
} joystick;

// X and Y are the arrows; the other directions share the keys of the buttons from the sixteenth up.
static int directionKey(int bit)
{
    constexpr int ARROWS[] = {KEY_LEFTARROW, KEY_RIGHTARROW, KEY_UPARROW, KEY_DOWNARROW};
    constexpr int KEY_JOY16 = KEY_JOY1 + 15;
    // Bit 4, the first after the arrows, gives KEY_JOY16 itself, and the hat's bits 12 to 15 give
    // KEY_JOY16 + 8 to KEY_JOY16 + 11.
    return bit < std::ssize(ARROWS) ? ARROWS[bit] : KEY_JOY16 + bit - static_cast<int>(std::size(ARROWS));
}

static std::optional<int> findJoystick()
{
    const int count = IN_JoystickCount();
    if (count <= 0) {
        Com_Print("joystick not found -- driver not present\n");
        return std::nullopt;
    }
    // When every probe fails, the message shows the error of the last device tried.
    unsigned error = 0;
    for (int device = 0; device < count; ++device) {
        error = IN_ProbeJoystick(device);
        if (error == 0)
            return device;
    }
    Com_Print("joystick not found -- no valid joysticks (%x)\n", error);
    return std::nullopt;
}

static void printCaps(const joystickCaps_t& caps)
{
    Com_Print("Joystick found.\n");
    Com_Print("Pname: %s\n", caps.productName);
    Com_Print("OemVxD: %s\n", caps.oemDriver);
    Com_Print("RegKey: %s\n", caps.registryKey);
    Com_Print("Numbuttons: %i / %i\n", caps.buttons, caps.maxButtons);
    Com_Print("Axis: %i / %i\n", caps.axes, caps.maxAxes);
    Com_Print("Caps: 0x%x\n", caps.capabilities);
    Com_Print("%s", caps.capabilities & JOYSTICK_HAS_HAT ? "HASPOV\n" : "no POV\n");
}

void IN_JoystickStartup()
{
    // Start from nothing, so that each early return below leaves the joystick unavailable and
    // IN_JoystickFrame idle.
    joystick = {};
    if (inputCvars.joystick->integer == 0) {
        Com_Print("Joystick is not active.\n");
        return;
    }
    const std::optional<int> device = findJoystick();
    if (!device)
        return;
    if (const unsigned error = IN_ReadJoystickCaps(*device, joystick.caps)) {
        Com_Print("joystick not found -- invalid joystick capabilities (%x)\n", error);
        return;
    }
    printCaps(joystick.caps);
    joystick.device = *device;
    joystick.available = true;
}

static float IN_JoystickAxisValue(int position)
{
    // Position 0 gives -1, 32768 gives 0 and 65535 falls just short of 1.
    return std::clamp(static_cast<float>(position - AXIS_CENTER) / AXIS_CENTER, -1.0f, 1.0f);
}

static uint32_t directionBits(const joystickState_t& state)
{
    // With the default of 0.15 an axis must be more than 4915 steps from the centre: 27852 sets
    // the negative bit, 37684 the positive one, and anything between sets neither.
    const float threshold = inputCvars.joyThreshold->value;
    uint32_t bits = 0;
    for (int axis = 0; axis < std::min(joystick.caps.axes, KEY_AXES); ++axis) {
        const float value = IN_JoystickAxisValue(state.axes[axis]);
        if (value < -threshold)
            bits |= 1u << (2 * axis);
        else if (value > threshold)
            bits |= 1u << (2 * axis + 1);
    }

    // Only an exact angle counts. 9000 is at index 2 and sets bit 14, while a diagonal such as
    // 4500, or HAT_CENTERED, sets no bit and so releases the hat key that was down.
    const uint32_t* angle = std::ranges::find(HAT_ANGLES, state.hat);
    if ((joystick.caps.capabilities & JOYSTICK_HAS_HAT) && angle != std::end(HAT_ANGLES))
        bits |= 1u << (FIRST_HAT_BIT + (angle - HAT_ANGLES));
    return bits;
}

static int ballMotion(int position)
{
    // The distance from the centre is the motion of each frame, so an axis held off centre keeps
    // the mouse moving. At the default scale of 0.02, position 33768 gives 1000 * 0.02 = 20.
    return Math_FloatToInt(static_cast<float>(position - AXIS_CENTER) * inputCvars.joyBallScale->value);
}

void IN_JoystickFrame()
{
    joystickState_t state{};
    // A failed read queues nothing and leaves the remembered bits alone.
    if (!joystick.available || IN_ReadJoystick(joystick.device, state) != 0)
        return;

    const auto& [x, y, z, r, u, v] = state.axes;
    if (inputCvars.debugJoystick->integer != 0) {
        Com_Print("%8x %5i %5.2f %5.2f %5.2f %5.2f %6i %6i\n", state.buttons, static_cast<int>(state.hat),
                  IN_JoystickAxisValue(x), IN_JoystickAxisValue(y), IN_JoystickAxisValue(z), IN_JoystickAxisValue(r),
                  u - AXIS_CENTER, v - AXIS_CENTER);
    }

    IN_QueChangedKeys(joystick.buttons, state.buttons, std::min(joystick.caps.buttons, MAX_BUTTONS),
                      [](int bit) { return KEY_JOY1 + bit; });
    IN_QueChangedKeys(joystick.directions, directionBits(state), DIRECTION_BITS, directionKey);
    // The motion needs U and V, the last two of the six, so a device with fewer axes never moves
    // the mouse.
    if (joystick.caps.axes >= std::ssize(state.axes))
        IN_QueMouseMotion(winGlobals.messageTime, {ballMotion(u), ballMotion(v)});
}
