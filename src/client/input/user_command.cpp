// One user command a frame, from the buttons, the mouse and the joystick.
#include "client/client.h"
#include "client/cvars.h"
#include "client/input/buttons.h"
#include "client/input/input.h"
#include "client/input/keys.h"
#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"

#include <utility>

// Three of the buttons' bits have a second meaning.
constexpr int32_t BIT_KEYS_CAUGHT = 1 << 1;
constexpr int32_t BIT_WALKING = 1 << 4;
constexpr int32_t BIT_ANY_KEY = 1 << 11;

constexpr float WALK_SPEED = 64;
constexpr float RUN_SPEED = 127;
constexpr float MAX_PITCH_STEP = 90;
constexpr int32_t MAX_INPUT_MSEC = 200;

enum joystickAxis_t { AXIS_SIDE, AXIS_FORWARD, AXIS_UP };
enum debugMove_t { GRAPH_YAW = 1, GRAPH_PITCH };

// The UI has precedence over the client game, and the view gets the motion only when neither
// catches the mouse. There the events add up until CL_MoveByMouse takes the sum for the next
// command.
void CL_MouseMoveEvent(int dx, int dy, int32_t)
{
    if (cls.catcherBits & CATCH_UI) {
        CL_CallUI(UIENTRY_MouseEvent, dx, dy);
    } else if (cls.catcherBits & CATCH_CGAME) {
        CL_CallCGame(CGENTRY_MouseEvent, dx, dy);
    } else {
        cl.mouseMotionX[cl.mouseIndex] = Math_WrapAdd(cl.mouseMotionX[cl.mouseIndex], dx);
        cl.mouseMotionY[cl.mouseIndex] = Math_WrapAdd(cl.mouseMotionY[cl.mouseIndex], dy);
    }
}

void CL_JoystickEvent(int axis, int position, int32_t)
{
    if (axis < 0 || axis >= JOYSTICK_AXIS_COUNT)
        Com_RaiseError(ERRLVL_DROP, "CL_JoystickEvent: bad axis %i", axis);
    // A position replaces the last one and is not cleared by reading, so a stick that is held
    // still keeps acting on each command.
    cl.joystickAxes[axis] = position;
}

static bool isDown(buttonId_t id)
{
    return inputState.buttons[id].isDown;
}

// The speed key reverses the run setting. With run at 1, the key up gives running and the key down
// gives walking; with run at 0 it is the other way round.
static bool isWalking()
{
    return clientCvars.run->integer == int{isDown(BUTTON_SPEED)};
}

// Times a rate in degrees a second, this gives the frame's turn.
static float turnSeconds()
{
    const float seconds = static_cast<float>(cls.frameMsec) * 0.001f;
    return isDown(BUTTON_SPEED) ? seconds * clientCvars.angleSpeedKey->value : seconds;
}

// Keys, mouse and joystick all add to the same field, so the sum is limited before it goes back
// into eight bits: 127 plus 64 stays 127 and does not wrap to a negative move.
static void addMove(int8_t& move, float amount)
{
    move = Math_ClampToChar(Math_FloatToInt(std::clamp<float>(move + amount, INT8_MIN, INT8_MAX)));
}

// Two opposite buttons held for the same part of the frame cancel out.
static float opposed(float speed, buttonId_t positive, buttonId_t negative)
{
    return speed * IN_ButtonFraction(positive) - speed * IN_ButtonFraction(negative);
}

// Left and right turn the view only while strafe is up; with it down, CL_MoveByKeys uses the same
// two buttons for sideways movement. Yaw grows towards the left, pitch downwards.
static void CL_TurnByKeys()
{
    if (!isDown(BUTTON_STRAFE))
        cl.aimAngles[YAW] += opposed(turnSeconds() * clientCvars.yawSpeed->value, BUTTON_LEFT, BUTTON_RIGHT);
    cl.aimAngles[PITCH] += opposed(turnSeconds() * clientCvars.pitchSpeed->value, BUTTON_LOOK_DOWN, BUTTON_LOOK_UP);
}

static void CL_CollectButtons(inputCmd_t& cmd)
{
    for (int bit = 0; bit < BUTTON_BIT_COUNT; bit++) {
        inputButton_t& button = inputState.buttons[bit];
        // The exchange has to come first in the condition: behind isDown it would be skipped for a
        // held button, and the old press would count again after the release. A tap that began and
        // ended between two commands still sets its bit once.
        if (std::exchange(button.pressedSinceRead, false) || button.isDown)
            cmd.buttonBits |= 1 << bit;
    }
    if (cls.catcherBits)
        cmd.buttonBits |= BIT_KEYS_CAUGHT;
    else if (Key_AnyPressed())
        cmd.buttonBits |= BIT_ANY_KEY;
}

// Runs after CL_CollectButtons, because the walking bit is set or cleared here whatever that
// function left in it.
static void CL_MoveByKeys(inputCmd_t& cmd)
{
    cmd.buttonBits = isWalking() ? cmd.buttonBits | BIT_WALKING : cmd.buttonBits & ~BIT_WALKING;

    const float speed = isWalking() ? WALK_SPEED : RUN_SPEED;
    const float strafing = isDown(BUTTON_STRAFE) ? opposed(speed, BUTTON_RIGHT, BUTTON_LEFT) : 0;
    addMove(cmd.moveRight, opposed(speed, BUTTON_MOVE_RIGHT, BUTTON_MOVE_LEFT) + strafing);
    addMove(cmd.moveForward, opposed(speed, BUTTON_FORWARD, BUTTON_BACK));
    addMove(cmd.moveUp, opposed(speed, BUTTON_MOVE_UP, BUTTON_MOVE_DOWN));
}

// Also clears the accumulator that the next command will use.
static float takeMouseMotion(int32_t (&accumulators)[2])
{
    const auto current = static_cast<float>(accumulators[cl.mouseIndex]);
    const auto previous = static_cast<float>(std::exchange(accumulators[cl.mouseIndex ^ 1], 0));
    return clientCvars.mouseFilter->integer ? (current + previous) * 0.5f : current;
}

static void CL_MoveByMouse(inputCmd_t& cmd)
{
    float x = takeMouseMotion(cl.mouseMotionX);
    float y = takeMouseMotion(cl.mouseMotionY);
    // Switched only after both axes are read, as takeMouseMotion depends on the index. New motion
    // now goes into the accumulators that were just cleared.
    cl.mouseIndex ^= 1;

    // The speed is in mouse counts a millisecond, and CL_AddUserCommand keeps the divisor at 1 or
    // more. A move of 30 by 40 in 10 ms is a rate of 5; with a sensitivity of 4, an acceleration
    // of 0.1 and a module factor of 1, the motion is multiplied by 4.5.
    const float rate = std::sqrt(x * x + y * y) / static_cast<float>(inputState.frameMsecInput);
    const float factor = (clientCvars.sensitivity->value + rate * clientCvars.mouseAccel->value) * cl.moduleSensitivity;
    if (rate != 0 && clientCvars.showMouseRate->integer)
        Com_Print("%f : %f\n", rate, factor);
    x *= factor;
    y *= factor;
    if (x == 0 && y == 0)
        return;

    if (isDown(BUTTON_STRAFE))
        addMove(cmd.moveRight, clientCvars.mouseSide->value * x);
    else
        cl.aimAngles[YAW] -= clientCvars.mouseYaw->value * x;

    // Strafe wins over mouse look: while it is held, vertical motion moves the player forward or
    // back and leaves the pitch alone.
    if ((inputState.mouseLook || clientCvars.freeLook->integer) && !isDown(BUTTON_STRAFE))
        cl.aimAngles[PITCH] += clientCvars.mousePitch->value * y;
    else
        addMove(cmd.moveForward, -clientCvars.mouseForward->value * y);
}

// A stick gives a position and not a distance, so its turns are scaled by the frame's time, unlike
// the mouse's. Only mouseLook chooses pitch here; freeLook has no say.
static void CL_MoveByJoystick(inputCmd_t& cmd)
{
    const auto position = [](joystickAxis_t axis) { return static_cast<float>(cl.joystickAxes[axis]); };

    if (isDown(BUTTON_STRAFE))
        addMove(cmd.moveRight, position(AXIS_SIDE));
    else
        cl.aimAngles[YAW] += turnSeconds() * clientCvars.yawSpeed->value * position(AXIS_SIDE);

    if (inputState.mouseLook)
        cl.aimAngles[PITCH] += turnSeconds() * clientCvars.pitchSpeed->value * position(AXIS_FORWARD);
    else
        addMove(cmd.moveForward, position(AXIS_FORWARD));

    addMove(cmd.moveUp, position(AXIS_UP));
}

// The angles grow without bound, so whole turns go before the conversion.
static int32_t angleToShort(float degrees)
{
    constexpr float UNITS_PER_TURN = 65536;
    // 90 degrees become 16384. For -90 the remainder is -16384, which the mask turns into 49152,
    // the same direction as 270 degrees.
    return Math_FloatToInt(std::fmod(degrees * UNITS_PER_TURN / 360, UNITS_PER_TURN)) & 0xFFFF;
}

static void CL_StampCommand(inputCmd_t& cmd)
{
    // The value comes from the module through setUserCmdValue, and only its low eight bits are
    // kept.
    cmd.weaponNum = static_cast<uint8_t>(cl.moduleCmdValue);
    cmd.cmdTime = cl.serverTime;
    for (const int axis : {PITCH, YAW, ROLL})
        cmd.angleShorts[axis] = angleToShort(cl.aimAngles[axis]);
}

static inputCmd_t CL_BuildCommand()
{
    const vec3f_t before = cl.aimAngles;
    inputCmd_t cmd{};
    CL_TurnByKeys();
    CL_CollectButtons(cmd);
    CL_MoveByKeys(cmd);
    CL_MoveByMouse(cmd);
    CL_MoveByJoystick(cmd);
    // Limits what keys, mouse and joystick did together, so it follows all three and precedes the
    // stamping. A command that began at a pitch of 10 ends between -80 and 100.
    cl.aimAngles[PITCH] =
        std::clamp(cl.aimAngles[PITCH], before[PITCH] - MAX_PITCH_STEP, before[PITCH] + MAX_PITCH_STEP);
    CL_StampCommand(cmd);

    if (const int shown = cl_debugMove->integer; shown == GRAPH_YAW || shown == GRAPH_PITCH)
        SCR_DebugGraph(Math_FloatAbs((cl.aimAngles - before)[shown == GRAPH_YAW ? YAW : PITCH]), 0);
    return cmd;
}

void CL_AddUserCommand()
{
    if (cls.state < CONN_PRIMED)
        return;

    const int32_t msec = Math_WrapSub(com_frameTime, std::exchange(inputState.lastCommandTime, com_frameTime));
    // Zero becomes 1 because CL_MoveByMouse divides by this. A negative span, from a clock that
    // went back, counts as the longest one, and a long pause is cut to 200 ms.
    inputState.frameMsecInput = msec < 0 ? MAX_INPUT_MSEC : std::clamp(msec, 1, MAX_INPUT_MSEC);

    // The count is raised first, so the newest command lies under cmdCount itself, where
    // writeUserCommands and CL_GetUserCmd look for it.
    cl.cmdCount = Math_WrapAdd(cl.cmdCount, 1);
    cl.cmdRing[cl.cmdCount] = CL_BuildCommand();
}
