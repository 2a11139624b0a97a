// What a bot has, as numbers that only the game module and the weight files give a meaning to.
#pragma once

#include <cstdint>
#include <span>

struct botInventory_t {
    std::span<const int32_t> entries;

    // Weight files may name any entry; one that does not exist is 0.
    int32_t operator[](int32_t index) const
    {
        return index >= 0 && index < std::ssize(entries) ? entries[static_cast<size_t>(index)] : 0;
    }
};
