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
    static bool inRange(int handle) { return handle >= 1 && handle <= MAX_STATE_HANDLES; }
    bool isFull() const { return std::ranges::find(states, botPtr_t<State>()) == states.end(); }

    // The lowest free handle, with a fresh state or the one given; 0 when there is none.
    int create(botPtr_t<State> state = BotMem_New<State>())
    {
        const auto free = std::ranges::find(states, botPtr_t<State>());
        if (free == states.end())
            return 0;
        *free = std::move(state);
        return static_cast<int>(free - states.begin()) + 1;
    }

    // Null for a handle that names no state; the second also reports that.
    State* peek(int handle) const { return inRange(handle) ? states[static_cast<size_t>(handle - 1)].get() : nullptr; }
    State* find(int handle) const
    {
        if (!inRange(handle))
            BotLibPrint(BOTPRINT_FATAL, "%s handle %d out of range\n", State::KIND, handle);
        else if (!peek(handle))
            BotLibPrint(BOTPRINT_FATAL, "invalid %s %d\n", State::KIND, handle);
        return peek(handle);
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
