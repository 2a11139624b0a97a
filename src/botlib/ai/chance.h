// Picking one of several by chance.
#pragma once

#include "core/random.h"

#include <algorithm>
#include <cstddef>

// From 0 to count - 1; the count is not 0.
inline size_t BotRandomIndex(size_t count)
{
    return std::min(static_cast<size_t>(com_random.nextFraction() * static_cast<float>(count)), count - 1);
}

// From -1 to 1, both included.
inline float BotRandomSpread()
{
    return 2 * (com_random.nextFraction() - 0.5f);
}
