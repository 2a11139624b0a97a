// The states that the game module creates for its bots, and names by handles from 1 up.
#pragma once

#include "botlib/memory.h"
#include "botlib/services.h"

#include <array>

constexpr int MAX_STATE_HANDLES = 64;

// State::KIND names the states in messages.
template <typename State>
class handleTable_t {
public:
    // The lowest free handle, with a fresh state; 0 when there is none.
    int create()
    {
        const auto free = std::ranges::find(states, botPtr_t<State>());
        if (free == states.end())
            return 0;
        *free = BotMem_New<State>();
        return static_cast<int>(free - states.begin()) + 1;
    }

    // Null, with a message, for a handle that names no state.
    State* find(int handle) const
    {
        if (handle < 1 || handle > MAX_STATE_HANDLES) {
            BotLibPrint(BOTPRINT_FATAL, "%s handle %d out of range\n", State::KIND, handle);
            return nullptr;
        }
        State* state = states[static_cast<size_t>(handle - 1)].get();
        if (!state)
            BotLibPrint(BOTPRINT_FATAL, "invalid %s %d\n", State::KIND, handle);
        return state;
    }

    void destroy(int handle)
    {
        if (find(handle))
            states[static_cast<size_t>(handle - 1)].reset();
    }

    void clear() { states = {}; }

private:
    std::array<botPtr_t<State>, MAX_STATE_HANDLES> states;
};
