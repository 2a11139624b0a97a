// The buttons that the "+" and "-" commands hold and release, and how much of a frame each was down.
#pragma once

#include <cstdint>

// The first of these are the bits of a user command.
enum buttonId_t : int {
    BUTTON_BIT_COUNT = 15,
    BUTTON_MOVE_UP = BUTTON_BIT_COUNT,
    BUTTON_MOVE_DOWN,
    BUTTON_LEFT,
    BUTTON_RIGHT,
    BUTTON_FORWARD,
    BUTTON_BACK,
    BUTTON_LOOK_UP,
    BUTTON_LOOK_DOWN,
    BUTTON_STRAFE,
    BUTTON_MOVE_LEFT,
    BUTTON_MOVE_RIGHT,
    BUTTON_SPEED,
    BUTTON_COUNT,
};

struct inputButton_t {
    int32_t holders[2]; // key numbers; 0 is none, and -1 a command that was typed
    int32_t pressTime;  // 0 when unknown
    int32_t heldMsec;   // of the presses that have ended since the last user command
    bool isDown;
    bool pressedSinceRead;
};

struct inputState_t {
    inputButton_t buttons[BUTTON_COUNT];
    bool mouseLook;         // "+mlook" is held
    int32_t frameMsecInput; // between the last two user commands, 1 to 200
    int32_t lastCommandTime;
};

inline inputState_t inputState;

// The share of the time since the last user command for which the button was down, 0 to 1. Reading uses it up.
float IN_ButtonFraction(buttonId_t id);
